// Time in the frame loop. Each processor runs until it has caught up with a
// point of the frame counted in master clocks; what it runs past that point
// (its last instruction, a fraction of a cycle) is carried into its next
// slice, so over a frame each one gets exactly its clock's share.
#include <algorithm>

#include "genesis/frame_clock.h"

using namespace genesis_clock;

namespace {

// Cycles of a processor with the divider that bring clock up to target.
std::uint32_t CyclesUntil(std::int32_t clock, std::int32_t target, std::uint32_t divider) {
  return (static_cast<std::uint32_t>(target - clock) + divider - 1) / divider;
}

}  // namespace

void FrameClockStartRun(GenesisConsole& console) { console.time = GenesisTime{}; }

void RunMainUntil(GenesisConsole& console, std::int32_t target) {
  GenesisTime& t = console.time;
  if (t.mainClock >= target) return;
  // The interpreter's running count of cycles tells what the slice used.
  M68k& cpu = *console.main;
  const M68kContext& context = *m68k_live_context(cpu);
  t.mainSliceStart = context.cycle_total;
  t.running = ClockOwner::kMain;
  m68k_run(cpu, CyclesUntil(t.mainClock, target, kM68kDivider));
  t.running = ClockOwner::kNone;
  t.mainClock += static_cast<std::int32_t>((context.cycle_total - t.mainSliceStart) * kM68kDivider);
  // A processor that could not run (no code where it stands) still lets
  // time pass.
  t.mainClock = std::max(t.mainClock, target);
}

bool Z80Runs(const GenesisConsole& console) { return !console.z80BusGranted && !console.z80Reset; }

void RunZ80Until(GenesisConsole& console, std::int32_t target) {
  GenesisTime& t = console.time;
  if (t.z80Clock >= target) return;
  if (!Z80Runs(console)) {
    t.z80Clock = target;  // held: time passes without it
    return;
  }
  t.running = ClockOwner::kZ80;
  const int used = z80_run(console.z80, static_cast<int>(CyclesUntil(t.z80Clock, target, kZ80Divider)));
  t.running = ClockOwner::kNone;
  t.z80Clock = std::max(t.z80Clock + used * static_cast<std::int32_t>(kZ80Divider), target);
}

void FrameClockEndFrame(GenesisConsole& console) {
  GenesisTime& t = console.time;
  t.frameStart += kMasterPerFrame;
  t.mainClock -= static_cast<std::int32_t>(kMasterPerFrame);
  t.z80Clock -= static_cast<std::int32_t>(kMasterPerFrame);
  t.lineStart = 0;
}

std::uint32_t GenesisFrameTime(const GenesisConsole& console) {
  const GenesisTime& t = console.time;
  std::int64_t now = t.lineStart;
  if (t.running == ClockOwner::kMain) {
    now = t.mainClock +
          static_cast<std::int64_t>(m68k_read_cycles(*console.main) - t.mainSliceStart) * kM68kDivider;
  } else if (t.running == ClockOwner::kZ80) {
    now = t.z80Clock + static_cast<std::int64_t>(z80_cycles_done(console.z80)) * kZ80Divider;
  }
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(now, 0, kMasterPerFrame));
}

std::uint64_t GenesisTimeNow(const GenesisConsole& console) { return console.time.frameStart + GenesisFrameTime(console); }

void GenesisSoundToNow(GenesisConsole& console) {
  GenesisSoundCatchUp(console.sound, GenesisFrameTime(console), kMasterPerFrame);
}
