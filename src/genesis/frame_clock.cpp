// Time in the frame loop. Each processor runs until it has caught up with a
// point of the frame counted in master clocks; what it runs past that point
// (its last instruction, a fraction of a cycle) is carried into its next
// slice, so over a frame each one gets exactly its clock's share.
#include <algorithm>

#include "cpu/m68k/m68k.h"
#include "cpu/z80/z80.h"
#include "genesis/frame_clock.h"
#include "genesis/genesis_clock.h"
#include "sound/sound.h"

using namespace genesis_clock;

namespace {

// Cycles of a processor with the divider that bring clock up to target.
std::uint32_t CyclesUntil(std::int32_t clock, std::int32_t target, std::uint32_t divider) {
  return (static_cast<std::uint32_t>(target - clock) + divider - 1) / divider;
}

}  // namespace

void FrameClockStartRun() { genesis.time = GenesisTime{}; }

void RunMainUntil(std::int32_t target) {
  GenesisTime& t = genesis.time;
  if (t.mainClock >= target) return;
  // The interpreter's running count of cycles tells what the slice used.
  static const M68kContext* const context = m68k_live_context(m68kMain);
  t.mainSliceStart = context->cycle_total;
  t.running = ClockOwner::kMain;
  m68k_run(m68kMain, CyclesUntil(t.mainClock, target, kM68kDivider));
  t.running = ClockOwner::kNone;
  t.mainClock += static_cast<std::int32_t>((context->cycle_total - t.mainSliceStart) * kM68kDivider);
  // A processor that could not run (no code where it stands) still lets
  // time pass.
  t.mainClock = std::max(t.mainClock, target);
}

bool Z80Runs() { return !genesis.z80BusGranted && !genesis.z80Reset; }

void RunZ80Until(std::int32_t target) {
  GenesisTime& t = genesis.time;
  if (t.z80Clock >= target) return;
  if (!Z80Runs()) {
    t.z80Clock = target;  // held: time passes without it
    return;
  }
  t.running = ClockOwner::kZ80;
  const int used = z80_run(genesis.z80, static_cast<int>(CyclesUntil(t.z80Clock, target, kZ80Divider)));
  t.running = ClockOwner::kNone;
  t.z80Clock = std::max(t.z80Clock + used * static_cast<std::int32_t>(kZ80Divider), target);
}

void FrameClockEndFrame() {
  GenesisTime& t = genesis.time;
  t.frameStart += kMasterPerFrame;
  t.mainClock -= static_cast<std::int32_t>(kMasterPerFrame);
  t.z80Clock -= static_cast<std::int32_t>(kMasterPerFrame);
  t.lineStart = 0;
}

std::uint32_t GenesisFrameTime() {
  const GenesisTime& t = genesis.time;
  std::int64_t now = t.lineStart;
  if (t.running == ClockOwner::kMain) {
    now = t.mainClock + static_cast<std::int64_t>(m68k_read_cycles(m68kMain) - t.mainSliceStart) * kM68kDivider;
  } else if (t.running == ClockOwner::kZ80) {
    now = t.z80Clock + static_cast<std::int64_t>(z80_cycles_done(genesis.z80)) * kZ80Divider;
  }
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(now, 0, kMasterPerFrame));
}

std::uint64_t GenesisTimeNow() { return genesis.time.frameStart + GenesisFrameTime(); }

void GenesisSoundToNow() { GenesisSoundCatchUp(GenesisFrameTime(), kMasterPerFrame); }
