// The shared palette and its conversion to host pixels.
#include "video/video.h"

HostPaletteEntry HostPalette[256];
std::uint32_t HostPixelTable[256];
std::uint8_t FrameBuffer[kFrameWidth * kFrameHeight];
bool columns256 = false;

void ConvertPalette(int force) {
  const unsigned depth = directx.pixelDepth;
  if (depth > 32) return;
  for (int i = 0; i < 256; ++i) {
    const HostPaletteEntry& entry = HostPalette[i];
    if (!force && entry.mark != 1) continue;
    const std::uint32_t r = entry.red, g = entry.green, b = entry.blue;
    if (depth < 16) {
      HostPixelTable[i] = r * 128 + g * 4 + (b >> 3);  // 5-5-5
    } else if (depth == 16) {
      HostPixelTable[i] = r * 256 + g * 8 + (b >> 3);  // 5-6-5
    } else {
      HostPixelTable[i] = r * 65536 + g * 256 + b;
    }
  }
}
