// Colours: CRAM turned into host pixel tables, one for every stretch of rows
// drawn with the same CRAM, so that colours changed between lines (raster
// effects, water lines) show from the next line on. A table is made only
// when CRAM changed since the last one (and at the frame's first drawn line);
// each holds the 64 colours at normal intensity, then shadowed, then
// highlighted.
#include "vdp/vdp_tiles.h"
#include "video/video.h"

namespace {

constexpr int kTablesPerFrame = kVdpActiveLines + 1;

struct Palettes {
  std::uint32_t tables[kTablesPerFrame][256] = {};
  int made = 0;  // tables made in this frame
  const std::uint32_t* rowTables[kVdpMaxPictureRows];
  // Host pixels of the 512 colours at the three intensities, for one depth.
  std::uint32_t colourPixels[3][512] = {};
  int colourDepth = -1;

  Palettes() {
    for (const std::uint32_t*& table : rowTables) table = tables[0];
  }
};
Palettes palettes;

// A colour component (0-7) at normal intensity is twice its level of a
// 14-step scale; shadowed it is the level itself, highlighted the level plus
// half the scale.
void MakeColourPixels() {
  palettes.colourDepth = directx.pixelDepth;
  for (std::uint32_t c = 0; c < 512; ++c) {
    const std::uint32_t r = c & 7, g = (c >> 3) & 7, b = (c >> 6) & 7;
    palettes.colourPixels[0][c] = HostPixelValue(r * 32, g * 32, b * 32);
    palettes.colourPixels[1][c] = HostPixelValue(r * 16, g * 16, b * 16);
    palettes.colourPixels[2][c] = HostPixelValue(r * 16 + 112, g * 16 + 112, b * 16 + 112);
  }
}

void MakeTable(std::uint32_t* table) {
  if (palettes.colourDepth != directx.pixelDepth) MakeColourPixels();
  for (std::uint32_t i = 0; i < kCramWords; ++i) {
    const std::uint32_t w = vdp.cram[i];
    const std::uint32_t colour = ((w >> 1) & 7) | ((w >> 2) & 0x38) | ((w >> 3) & 0x1C0);
    table[i] = palettes.colourPixels[0][colour];
    table[kVdpShadowBase + i] = palettes.colourPixels[1][colour];
    table[kVdpHighlightBase + i] = palettes.colourPixels[2][colour];
  }
}

}  // namespace

namespace vdp_internal {

void UseLinePalette(std::uint32_t pictureRow) {
  VdpState& s = vdp.state;
  if (s.cramChanged || palettes.made == 0) {
    // Past the last table (more changes than lines) the last one is remade.
    if (palettes.made < kTablesPerFrame) ++palettes.made;
    MakeTable(palettes.tables[palettes.made - 1]);
    s.cramChanged = 0;
  }
  palettes.rowTables[pictureRow] = palettes.tables[palettes.made - 1];
}

}  // namespace vdp_internal

void VdpBeginFrame() { palettes.made = 0; }

const std::uint32_t* const* VdpRowPixelTables() { return palettes.rowTables; }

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
