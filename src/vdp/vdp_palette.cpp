// CRAM to the shared host palette, once per presented frame.
#include "vdp/vdp.h"
#include "video/video.h"

void VdpConvertPalette() {
  for (std::uint32_t i = 0; i < kCramWords; ++i) {
    const std::uint32_t w = vdp.cram[i];
    const auto red = static_cast<std::uint8_t>(((w >> 1) & 7) * 32);
    const auto green = static_cast<std::uint8_t>(((w >> 5) & 7) * 32);
    const auto blue = static_cast<std::uint8_t>(((w >> 9) & 7) * 32);
    HostPaletteEntry& entry = HostPalette[i];
    if (entry.red != red || entry.green != green || entry.blue != blue) {
      entry.red = red;
      entry.green = green;
      entry.blue = blue;
      entry.mark = 1;
    }
  }
}
