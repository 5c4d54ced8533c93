// Placeholder until the presentation object lands.
#include "video/video.h"

HostPaletteEntry HostPalette[256];
std::uint32_t HostPixelTable[256];

int VideoSetUp() { return 1; }
void VideoShutdown() {}
void ConvertPalette(int) {}
