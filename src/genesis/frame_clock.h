// The frame loop's time keeping (used by the loop and its tests): points of
// the frame in master clocks, and the processors run up to them.
#pragma once

#include <cstdint>

#include "genesis/genesis.h"
#include "genesis/genesis_clock.h"

// The first frame starts at time 0 with both processors there.
void FrameClockStartRun(GenesisConsole& console);
// The current line; its start is the base of FrameClockLineTime.
inline void FrameClockStartLine(GenesisConsole& console, std::uint32_t line) {
  console.time.lineStart = static_cast<std::int32_t>(line * genesis_clock::kMasterPerLine);
}
// The point masterClocks into the current line.
inline std::int32_t FrameClockLineTime(const GenesisConsole& console, std::uint32_t masterClocks) {
  return console.time.lineStart + static_cast<std::int32_t>(masterClocks);
}
// Runs the 68000 / the Z80 until it has reached target (master clocks from
// the frame's start). A Z80 held by its bus or its reset does not run; its
// time passes all the same.
void RunMainUntil(GenesisConsole& console, std::int32_t target);
void RunZ80Until(GenesisConsole& console, std::int32_t target);
// The Z80 runs and takes interrupts (its bus is its own, its reset released).
bool Z80Runs(const GenesisConsole& console);
// After the frame's last line: the clocks move on to the next frame's start.
void FrameClockEndFrame(GenesisConsole& console);
