// Video output: the presentation object over the host's display, the shared
// palette conventions and the frame blitters.
#pragma once

#include <cstdint>

// One entry of the palette the video chips share: components 0-255 (low three
// bits clear) and a mark that a chip sets whenever it (re)defines the entry.
struct HostPaletteEntry {
  std::uint8_t red, green, blue, mark;
};
extern HostPaletteEntry HostPalette[256];
// Host pixel values for the display's depth, derived from HostPalette.
extern std::uint32_t HostPixelTable[256];

// Sets the display up for the main window in the shape the options choose;
// 1 when ready, 0 after a reported failure.
int VideoSetUp();
void VideoShutdown();
// Fills the host pixel table from the host palette (every entry when force is set).
void ConvertPalette(int force);
