// The console's clocks. Everything on the board runs from one crystal, the
// master clock; each processor's share of a line and of a frame is derived
// from it here and nowhere else.
#pragma once

#include <cstdint>

#include "sound/sound.h"

namespace genesis_clock {

constexpr std::uint32_t kMasterHz = 53693175;  // NTSC consoles
constexpr std::uint32_t kM68kDivider = 7;      // 7.67 MHz
constexpr std::uint32_t kZ80Divider = 15;      // 3.58 MHz
constexpr std::uint32_t kMasterPerLine = 3420;
constexpr std::uint32_t kLinesPerFrame = 262;
constexpr std::uint32_t kMasterPerFrame = kMasterPerLine * kLinesPerFrame;

// The FM chip takes the 68000's clock and the PSG the Z80's.
static_assert(kFmClockGenesis == kMasterHz / kM68kDivider);
static_assert(kPsgClockGenesis == kMasterHz / kZ80Divider);

// The pad's 6-button cycle counter forgets TH edges after about 1.5 ms.
constexpr std::uint32_t kPadCounterTimeout = kMasterHz / 1000 * 3 / 2;

}  // namespace genesis_clock
