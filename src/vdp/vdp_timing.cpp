// Line timing: the beam's place, the HV counter and blanking flags that follow
// it, the H-interrupt line counter, the V-interrupt, and the interrupt level
// the chip holds on the 68000's lines until the 68000 acknowledges it.
//
// A line here starts where the V counter steps, shortly before the
// horizontal blanking: the blanking (with the H-interrupt) comes first, then
// the line's picture, which the frame loop draws at the end of the line's
// CPU time. So what the 68000 changes in the blanking shows on the same line.
#include <array>

#include "vdp/vdp.h"
#include "vdp/vdp_memory.h"

namespace {

// 68000 cycles per line (3420 master clocks / 7), in whole cycles.
constexpr std::uint32_t kLineCycles = 489;
constexpr std::uint32_t kHPositions = 512;

// The H counter's published sequence over one line, as it reads from the
// step of the V counter on: 32-cell mode 0x85-0x93, 0xE9-0xFF, 0x00-0x84
// (171 positions of two pixels); 40-cell mode 0xA5-0xB6, 0xE4-0xFF,
// 0x00-0xA4 (211 positions). The positions are spread evenly over the
// line's CPU cycles.
struct HTable {
  std::array<std::uint8_t, kHPositions> value;
  std::array<std::uint8_t, kHPositions> blank;  // 1 inside the horizontal blanking
};

constexpr HTable MakeHTable(bool wide) {
  HTable t{};
  std::uint8_t sequence[256] = {};
  int n = 0;
  const int start = wide ? 0xA5 : 0x85, last = wide ? 0xB6 : 0x93, resume = wide ? 0xE4 : 0xE9;
  for (int h = start; h <= last; ++h) sequence[n++] = static_cast<std::uint8_t>(h);
  for (int h = resume; h <= 0xFF; ++h) sequence[n++] = static_cast<std::uint8_t>(h);
  for (int h = 0; h < start; ++h) sequence[n++] = static_cast<std::uint8_t>(h);
  // The blanking flag is up from 0xB3 (0x93 in 32-cell mode) through the
  // jump to 0x05 of the next line.
  const int blankFrom = wide ? 0xB3 : 0x93, blankTo = wide ? 0x06 : 0x05;
  for (std::uint32_t c = 0; c < kHPositions; ++c) {
    const std::uint32_t i = c < kLineCycles ? c * static_cast<std::uint32_t>(n) / kLineCycles : n - 1;
    const int h = sequence[i];
    t.value[c] = static_cast<std::uint8_t>(h);
    t.blank[c] = (h >= blankFrom || h < blankTo) ? 1 : 0;
  }
  return t;
}

constexpr HTable kHTable32 = MakeHTable(false);
constexpr HTable kHTable40 = MakeHTable(true);

const HTable& CurrentHTable(const Vdp& vdp) { return vdp_internal::Wide(vdp) ? kHTable40 : kHTable32; }

// CPU cycles since the line began (the CPU may have run past its end by an
// instruction; it then reads as the line's last position).
std::uint32_t LinePosition(const Vdp& vdp) {
  const VdpState& s = vdp.state;
  if (!vdp.hooks.mainCycles) return 0;
  const std::uint32_t position = vdp.hooks.mainCycles(vdp.hooks.context) - s.lineStartCycle;
  return position < kHPositions ? position : kHPositions - 1;
}

// The V counter's byte: lines 0-234 count up, then the counter jumps back
// to 0xE5 for the last 27 lines. In the interlaced modes bit 0 shows bit 8:
// the double-height mode counts field lines.
std::uint32_t VCounter(const Vdp& vdp) {
  const VdpState& s = vdp.state;
  std::uint32_t v = s.line <= 0xEA ? s.line : s.line - 6;
  switch (s.registers[12] & 0x06) {
    case 0x02:
      return (v & 0xFE) | ((v >> 8) & 1);
    case 0x06:
      v <<= 1;
      return (v & 0xFE) | ((v >> 8) & 1);
    default:
      return v & 0xFF;
  }
}

}  // namespace

namespace vdp_internal {

void UpdateInterruptLevel(Vdp& vdp) {
  VdpState& s = vdp.state;
  int level = 0;
  if ((s.status & kVdpStatusVInt) && (s.registers[1] & 0x20))
    level = kVdpLevelVertical;
  else if (s.hintPending && (s.registers[0] & 0x10))
    level = kVdpLevelHorizontal;
  if (level == s.interruptLevel) return;
  s.interruptLevel = level;
  if (vdp.hooks.setInterruptLevel) vdp.hooks.setInterruptLevel(vdp.hooks.context, level);
}

}  // namespace vdp_internal

using vdp_internal::UpdateInterruptLevel;

void VdpSetLine(Vdp& vdp, std::uint32_t line) {
  VdpState& s = vdp.state;
  s.line = line;
  s.lineStartCycle = vdp.hooks.mainCycles ? vdp.hooks.mainCycles(vdp.hooks.context) : 0;
  s.lineVscroll[0] = vdp.vsram[0];
  s.lineVscroll[1] = vdp.vsram[1];
  // The counter steps on lines 0-224 and is loaded from register 10 on the
  // others; when it runs out an H-interrupt becomes pending (whether or not
  // it is enabled) and the counter is loaded again.
  bool changed = false;
  if (line <= kVdpActiveLines) {
    if (--s.hintCounter < 0) {
      s.hintCounter = static_cast<std::int32_t>(s.registers[10]);
      s.hintPending = 1;
      changed = true;
    }
  } else {
    s.hintCounter = static_cast<std::int32_t>(s.registers[10]);
  }
  // The V-interrupt becomes pending at the start of the vertical blanking,
  // enabled or not.
  if (line == kVdpActiveLines) {
    s.status |= kVdpStatusVInt;
    changed = true;
  }
  if (changed) UpdateInterruptLevel(vdp);
}

void VdpEndFrame(Vdp& vdp) { vdp.state.status ^= kVdpStatusOddFrame; }

// The 68000's acknowledge clears whichever interrupt the chip asserts at that
// moment, which need not be the one the 68000 decided to take.
void VdpAcknowledgeInterrupt(Vdp& vdp) {
  VdpState& s = vdp.state;
  if (s.interruptLevel == kVdpLevelVertical)
    s.status &= ~kVdpStatusVInt;
  else if (s.interruptLevel == kVdpLevelHorizontal)
    s.hintPending = 0;
  UpdateInterruptLevel(vdp);
}

std::uint16_t VdpReadHvCounter(Vdp& vdp) {
  VdpState& s = vdp.state;
  s.hv = VCounter(vdp) << 8 | CurrentHTable(vdp).value[LinePosition(vdp)];
  return static_cast<std::uint16_t>(s.hv);
}

// A status read ends a half-written command and clears the sprite flags.
std::uint16_t VdpReadStatus(Vdp& vdp) {
  VdpState& s = vdp.state;
  s.pending = 0;
  std::uint32_t value = s.status & ~kVdpStatusOddFrame;
  if ((s.status & kVdpStatusOddFrame) && (s.registers[12] & 0x02)) value |= kVdpStatusOddFrame;
  if (s.line >= kVdpActiveLines || !(s.registers[1] & 0x40)) value |= kVdpStatusVBlank;
  if (CurrentHTable(vdp).blank[LinePosition(vdp)]) value |= kVdpStatusHBlank;
  s.status &= ~(kVdpStatusCollision | kVdpStatusOverflow);
  return static_cast<std::uint16_t>(value);
}
