// Colours: CRAM turned into colour tables, one for every stretch of rows
// drawn with the same CRAM, so that colours changed between lines (raster
// effects, water lines) show from the next line on. A table is made only
// when CRAM changed since the last one (and at the frame's first drawn line);
// each holds the 64 colours at normal intensity, then shadowed, then
// highlighted, as 0x00RRGGBB.
#include <array>
#include <cstring>

#include "vdp/vdp_memory.h"
#include "vdp/vdp_tiles.h"

namespace {

constexpr std::uint32_t Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return r << 16 | g << 8 | b; }

// The 512 colours at the three intensities. A colour component (0-7) at
// normal intensity is twice its level of a 14-step scale; shadowed it is the
// level itself, highlighted the level plus half the scale.
struct ColourPixels {
  std::array<std::array<std::uint32_t, 512>, 3> intensity{};
  constexpr ColourPixels() {
    for (std::uint32_t c = 0; c < 512; ++c) {
      const std::uint32_t r = c & 7, g = (c >> 3) & 7, b = (c >> 6) & 7;
      intensity[0][c] = Rgb(r * 32, g * 32, b * 32);
      intensity[1][c] = Rgb(r * 16, g * 16, b * 16);
      intensity[2][c] = Rgb(r * 16 + 112, g * 16 + 112, b * 16 + 112);
    }
  }
};
constexpr ColourPixels kColours;

// The 9-bit colour (BBBGGGRRR) of a CRAM word (0000BBB0GGG0RRR0).
constexpr std::uint32_t ColourOf(std::uint32_t word) {
  return ((word >> 1) & 7) | ((word >> 2) & 0x38) | ((word >> 3) & 0x1C0);
}

void MakeTable(const Vdp& vdp, std::uint32_t* table) {
  for (std::uint32_t i = 0; i < kCramWords; ++i) {
    const std::uint32_t colour = ColourOf(vdp.cram[i]);
    table[i] = kColours.intensity[0][colour];
    table[kVdpShadowBase + i] = kColours.intensity[1][colour];
    table[kVdpHighlightBase + i] = kColours.intensity[2][colour];
  }
}

}  // namespace

namespace vdp_internal {

void UseLinePalette(Vdp& vdp, std::uint32_t pictureRow) {
  VdpState& s = vdp.state;
  VdpPalettes& palettes = vdp.palettes;
  if (s.cramChanged || palettes.made == 0) {
    // Past the last table (more changes than lines) the last one is remade.
    if (palettes.made < kVdpPaletteTables) ++palettes.made;
    MakeTable(vdp, palettes.tables[palettes.made - 1]);
    s.cramChanged = 0;
  }
  palettes.rowTable[pictureRow] = static_cast<std::uint16_t>(palettes.made - 1);
}

}  // namespace vdp_internal

void VdpBeginFrame(Vdp& vdp) { vdp.palettes.made = 0; }

const std::uint32_t* VdpRowColours(const Vdp& vdp, int pictureRow) {
  return vdp.palettes.tables[vdp.palettes.rowTable[pictureRow]];
}

std::uint32_t VdpCramColour(std::uint16_t word) { return kColours.intensity[0][ColourOf(word)]; }

namespace {

// One row of colour indices through its table, eight pixels a step (rows are
// 256 or 320 pixels long).
void ConvertRow(const std::uint8_t* __restrict source, const std::uint32_t* __restrict table,
                std::uint32_t* __restrict out, int columns) {
  for (int x = 0; x < columns; x += 8) {
    std::uint64_t indices;
    std::memcpy(&indices, source + x, 8);
    for (int i = 0; i < 8; ++i, indices >>= 8) out[x + i] = table[indices & 0xFF];
  }
}

}  // namespace

void VdpPicture(const Vdp& vdp, std::uint32_t* out, int pitch) {
  const int rows = VdpPictureRows(vdp);
  const int columns = VdpPictureColumns(vdp);
  const std::uint8_t* source = vdp.frameBuffer + kVdpPictureOrigin;
  for (int y = 0; y < rows; ++y, source += kVdpBufferWidth, out += pitch) {
    ConvertRow(source, VdpRowColours(vdp, y), out, columns);
  }
}
