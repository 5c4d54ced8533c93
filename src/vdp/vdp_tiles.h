// The renderer's shared pieces: what every layer of one line needs, and the
// three tile-row drawers. A drawer handles the eight pixels of one pattern
// row at once: the row is fetched as two host words, its nibbles are spread
// into the eight bytes of a 64-bit value (reversed for the unflipped order),
// and transparency becomes a byte mask, so no pixel takes a branch.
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

inline bool TallTiles() { return (vdp.state.registers[12] & 0x06) != 0; }

// Where pattern rows lie: tiles of 32 bytes with rows 4 apart, or of 64 bytes
// with rows 8 apart in the 16-row mode. A vertically flipped row counts back
// from row 7 in steps of 4 in both modes.
struct TileShape {
  std::uint32_t tileShift;  // 5 or 6
  std::uint32_t rowShift;   // 2 or 3
};

inline TileShape CurrentTileShape() { return TallTiles() ? TileShape{6, 3} : TileShape{5, 2}; }

struct LineContext {
  std::uint32_t line;
  std::uint8_t* row;  // frame-buffer byte of picture column 0 on this line
  TileShape shape;
  std::uint64_t backdrop;  // the backdrop index in every byte
};

// VRAM word at a byte address; wraps at 64 KB.
inline std::uint16_t VramWord(std::uint32_t address) { return vdp.vram[(address & 0xFFFF) >> 1]; }

// Pattern row `row` (0-7) of the tile a name-table entry or sprite pattern
// word names, pixel 0 in the top nibble.
inline std::uint32_t PatternRow(std::uint32_t entry, std::uint32_t row, TileShape shape) {
  const std::uint32_t offset = (entry & 0x1000) ? (7 - row) * 4 : row << shape.rowShift;
  const std::uint32_t address = (((entry & 0x7FF) << shape.tileShift) + offset) & 0xFFFC;
  const std::uint16_t* words = vdp.vram + (address >> 1);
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

// 0xFF in every byte whose pixel is not 0.
inline std::uint64_t OpaqueBytes(std::uint64_t pixels) {
  const std::uint64_t top = (pixels + 0x7F * kEveryByte) & (0x80 * kEveryByte);
  return (top >> 7) * 0xFF;
}

inline std::uint64_t PaletteBytes(std::uint32_t entry) { return ((entry >> 13) & 3) * 16 * kEveryByte; }

inline std::uint64_t Load8(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

inline void Store8(std::uint8_t* p, std::uint64_t v) { std::memcpy(p, &v, 8); }

// Colour 0 leaves the frame buffer as it was.
inline void DrawTileRow(TileShape shape, std::uint32_t row, std::uint32_t entry, std::uint8_t* destination) {
  const std::uint32_t pattern = PatternRow(entry, row, shape);
  if (pattern == 0) return;
  const std::uint64_t pixels = RowPixels(pattern, entry);
  const std::uint64_t opaque = OpaqueBytes(pixels);
  const std::uint64_t colours = pixels | PaletteBytes(entry);
  Store8(destination, (Load8(destination) & ~opaque) | (colours & opaque));
}

// Sprites draw like plane tiles, their pattern word in place of the entry.
inline void DrawSpriteTileRow(TileShape shape, std::uint32_t patternWord, std::uint32_t row,
                              std::uint8_t* destination) {
  DrawTileRow(shape, row, patternWord, destination);
}

// Colour 0 becomes the backdrop index (without the tile's palette line).
inline void DrawTileRowOpaque(TileShape shape, std::uint64_t backdrop, std::uint32_t row, std::uint32_t entry,
                              std::uint8_t* destination) {
  const std::uint32_t pattern = PatternRow(entry, row, shape);
  if (pattern == 0) {
    Store8(destination, backdrop);
    return;
  }
  const std::uint64_t pixels = RowPixels(pattern, entry);
  const std::uint64_t opaque = OpaqueBytes(pixels);
  const std::uint64_t colours = pixels | PaletteBytes(entry);
  Store8(destination, (colours & opaque) | (backdrop & ~opaque));
}

// One plane's 41 entries on one line, looked up once and drawn by two layers.
struct PlaneLine {
  std::uint16_t entries[kPlaneColumns];
  std::uint8_t rows[kPlaneColumns];  // pattern row of each column
  std::uint8_t* destination;         // leftmost pixel of column 0
  std::uint64_t highColumns;         // bit c: column c's entry has priority
};

void PreparePlaneLine(const LineContext& c, int plane, PlaneLine& out);
// Plane B's first layer: every tile, colour 0 as the backdrop.
void DrawPlaneOpaque(const LineContext& c, const PlaneLine& plane);
// The tiles of one priority, drawn transparently.
void DrawPlanePriority(const LineContext& c, const PlaneLine& plane, std::uint32_t priority);
void DrawWindowLine(const LineContext& c, std::uint32_t priority);
void BuildLineSprites(std::uint32_t line);
void DrawLineSprites(const LineContext& c, std::uint32_t priority);

}  // namespace vdp_internal
