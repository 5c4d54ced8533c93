// The shared palette and its conversion to host pixels.
#include "video/video.h"

// Keeps a 256-entry palette and the host pixel values made from it; ConvertPalette packs each
// entry's red, green and blue into one value, choosing the packing by the directx.pixelDepth in
// force when it runs.
HostPaletteEntry HostPalette[256];
std::uint32_t HostPixelTable[256];
std::uint8_t FrameBuffer[kFrameWidth * kFrameHeight];
bool columns256 = false;
int presentRows = kPictureRows;
const std::uint32_t* const* presentRowPixels = nullptr;

std::uint32_t HostPixelValue(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  const unsigned depth = directx.pixelDepth;
  if (depth < 16) return r * 128 + g * 4 + (b >> 3);  // 5-5-5
  if (depth == 16) return r * 256 + g * 8 + (b >> 3);  // 5-6-5
  return r * 65536 + g * 256 + b;
}

void ConvertPalette(int force) {
  if (directx.pixelDepth > 32) return;
  for (int i = 0; i < 256; ++i) {
    const HostPaletteEntry& entry = HostPalette[i];
    // Without force, only entries marked 1 are redone; the rest keep their earlier values.
    if (!force && entry.mark != 1) continue;
    HostPixelTable[i] = HostPixelValue(entry.red, entry.green, entry.blue);
  }
}
