// The renderer's shared pieces: what every layer of one line needs, and the
// tile-row drawers. A drawer handles the eight pixels of one pattern row at
// once: the row is fetched as two host words, its nibbles are spread into the
// eight bytes of a 64-bit value (reversed for the unflipped order), and
// transparency becomes a byte mask, so no pixel takes a branch.
//
// Drawers take everything by value: the frame-buffer stores may alias any
// memory, so values read through references would be fetched again after
// every tile.
#pragma once

#include <cstdint>
#include <cstring>

#include "vdp/vdp.h"

namespace vdp_internal {

constexpr std::uint64_t kEveryByte = 0x0101010101010101ull;
constexpr int kPlaneColumns = 41;  // 40 cells plus the one a fine scroll brings in
constexpr int kLinePixels = 320;
// Line buffers of the layers: 8 bytes of margin on both sides take the spill
// of cells that start left of column 0 or end right of column 319.
constexpr int kLayerMargin = 8;
constexpr int kLayerBytes = kLayerMargin + kLinePixels + 2 * kLayerMargin;

// The double-height interlaced mode: 16-row tiles and a picture of 448 rows.
inline bool DoubleHeight(const Vdp& vdp) { return (vdp.state.registers[12] & 0x06) == 0x06; }

// Where pattern rows lie: tiles of 8 rows (32 bytes) or, in the
// double-height mode, of 16 rows (64 bytes); rows are 4 bytes apart.
struct TileShape {
  std::uint32_t tileShift;  // 5 or 6
  std::uint32_t lastRow;    // 7 or 15
  std::uint32_t rowBits;    // 3 or 4: picture rows per cell row as a shift
};

inline TileShape CurrentTileShape(const Vdp& vdp) { return DoubleHeight(vdp) ? TileShape{6, 15, 4} : TileShape{5, 7, 3}; }

struct LineContext {
  Vdp* vdp;            // the chip drawing
  std::uint32_t line;  // the frame's line, 0-223: the horizontal scroll table's line
  std::uint32_t y;     // the picture row: the line, or 2 x line + field in the double-height mode
  std::uint8_t* row;   // frame-buffer byte of picture column 0 on this row
  TileShape shape;
  std::uint64_t backdrop;  // the backdrop index in every byte
};

// VRAM word at a byte address; wraps at 64 KB.
inline std::uint16_t VramWord(const Vdp& vdp, std::uint32_t address) { return vdp.vram[(address & 0xFFFF) >> 1]; }

// Pattern row `row` of the tile a name-table entry or sprite pattern word
// names, pixel 0 in the top nibble.
inline std::uint32_t PatternRow(const std::uint16_t* vram, std::uint32_t entry, std::uint32_t row, TileShape shape) {
  const std::uint32_t r = (entry & 0x1000) ? shape.lastRow - row : row;
  const std::uint32_t address = (((entry & 0x7FF) << shape.tileShift) + r * 4) & 0xFFFC;
  const std::uint16_t* words = vram + (address >> 1);
  return static_cast<std::uint32_t>(words[0]) << 16 | words[1];
}

// Pixel i of the row in byte i (the byte at destination + i): nibble k
// counted from the bottom lands in byte k, which is the horizontally flipped
// order; the byte swap turns it into the normal one.
inline std::uint64_t RowPixels(std::uint32_t row, std::uint32_t entry) {
  std::uint64_t v = row;
  v = (v | v << 16) & 0x0000FFFF0000FFFFull;
  v = (v | v << 8) & 0x00FF00FF00FF00FFull;
  v = (v | v << 4) & 0x0F0F0F0F0F0F0F0Full;
  return (entry & 0x800) ? v : __builtin_bswap64(v);
}

// 0xFF in every byte whose pixel (0-15) is not 0.
inline std::uint64_t OpaqueBytes(std::uint64_t pixels) {
  const std::uint64_t top = (pixels + 0x7F * kEveryByte) & (0x80 * kEveryByte);
  return (top >> 7) * 0xFF;
}

// 0xFF in every byte whose low four bits (the colour) are not 0.
inline std::uint64_t ColourBytes(std::uint64_t bytes) { return OpaqueBytes(bytes & 0x0F * kEveryByte); }

// 0xFF in every byte with bit 7 set.
inline std::uint64_t HighBytes(std::uint64_t bytes) { return ((bytes >> 7) & kEveryByte) * 0xFF; }

inline std::uint64_t PaletteBytes(std::uint32_t entry) { return ((entry >> 13) & 3) * 16 * kEveryByte; }

inline std::uint64_t Load8(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

inline void Store8(std::uint8_t* p, std::uint64_t v) { std::memcpy(p, &v, 8); }

// Colour 0 leaves the frame buffer as it was; so do the bytes `allowed`
// leaves out.
inline void DrawTileRow(const std::uint16_t* vram, TileShape shape, std::uint32_t row, std::uint32_t entry,
                        std::uint8_t* destination, std::uint64_t allowed = ~std::uint64_t{0}) {
  const std::uint32_t pattern = PatternRow(vram, entry, row, shape);
  if (pattern == 0) return;
  const std::uint64_t pixels = RowPixels(pattern, entry);
  const std::uint64_t opaque = OpaqueBytes(pixels) & allowed;
  const std::uint64_t colours = pixels | PaletteBytes(entry);
  Store8(destination, (Load8(destination) & ~opaque) | (colours & opaque));
}

// Colour 0 becomes the backdrop index (without the tile's palette line).
inline void DrawTileRowOpaque(const std::uint16_t* vram, TileShape shape, std::uint64_t backdrop, std::uint32_t row,
                              std::uint32_t entry, std::uint8_t* destination) {
  const std::uint32_t pattern = PatternRow(vram, entry, row, shape);
  if (pattern == 0) {
    Store8(destination, backdrop);
    return;
  }
  const std::uint64_t pixels = RowPixels(pattern, entry);
  const std::uint64_t opaque = OpaqueBytes(pixels);
  const std::uint64_t colours = pixels | PaletteBytes(entry);
  Store8(destination, (colours & opaque) | (backdrop & ~opaque));
}

// For the shadow/highlight mode's layer buffers: every byte is written, colour
// 0 included, with the tile's priority in bit 7.
inline void DrawTileRowLayer(const std::uint16_t* vram, TileShape shape, std::uint32_t row, std::uint32_t entry,
                             std::uint8_t* destination, std::uint64_t allowed = ~std::uint64_t{0}) {
  const std::uint32_t pattern = PatternRow(vram, entry, row, shape);
  const std::uint64_t bytes = (pattern ? RowPixels(pattern, entry) : 0) | PaletteBytes(entry) |
                              ((entry & 0x8000) ? 0x80 * kEveryByte : 0);
  Store8(destination, (Load8(destination) & ~allowed) | (bytes & allowed));
}

// One plane's 41 entries on one line, looked up once and drawn by two layers.
struct PlaneLine {
  std::uint16_t entries[kPlaneColumns];
  std::uint8_t rows[kPlaneColumns];  // pattern row of each column
  std::uint8_t* destination;         // leftmost pixel of column 0
  std::uint64_t highColumns;         // bit c: column c's entry has priority
};

// The window's part of one line: pixel columns [left, right) (empty when
// left == right).
struct WindowSpan {
  int left, right;
};

void PreparePlaneLine(const LineContext& c, int plane, PlaneLine& out);
// Plane B's first layer: every tile, colour 0 as the backdrop.
void DrawPlaneOpaque(const LineContext& c, const PlaneLine& plane);
// The tiles of one priority, drawn transparently, leaving out the window's
// columns (plane A does not show where the window is).
void DrawPlanePriority(const LineContext& c, const PlaneLine& plane, std::uint32_t priority, WindowSpan window);
WindowSpan WindowOnLine(const LineContext& c);
void DrawWindowLine(const LineContext& c, std::uint32_t priority, WindowSpan window);

// Sprites of one line, composited as the chip does: each pixel takes the
// first sprite in the list that is not transparent there. Byte layout: bit 7
// set where a sprite pixel is, bit 6 its priority, bits 5-0 its colour index;
// 0 where no sprite is.
constexpr std::uint8_t kSpritePixel = 0x80;
constexpr std::uint8_t kSpritePriority = 0x40;
struct SpriteLine {
  std::uint8_t pixels[kLayerBytes];  // column x at kLayerMargin + x
  int left, right;                   // columns touched (right exclusive); left >= right: none
  bool low, high;                    // pixels of either priority were drawn
};
void BuildLineSprites(const LineContext& c);
void DrawSpriteLine(const LineContext& c, SpriteLine& out);
// The sprite pixels of one priority onto the frame-buffer row.
void ComposeSprites(const LineContext& c, const SpriteLine& sprites, std::uint32_t priority);
// The whole line in the shadow/highlight mode.
void RenderShadowHighlightLine(const LineContext& c, const PlaneLine& planeA, const PlaneLine& planeB,
                               WindowSpan window, const SpriteLine& sprites);

// The palette the next drawn row uses, made anew when CRAM changed; the
// table of the row just drawn is recorded for the picture.
void UseLinePalette(Vdp& vdp, std::uint32_t pictureRow);

}  // namespace vdp_internal
