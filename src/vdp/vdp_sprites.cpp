// Sprites of one line: the list found by walking the link chain from sprite
// 0 through the sprite cache, then the sprites' cells composited into a line
// of their own, first sprite in front, within the line's sprite and pixel
// limits. The status register hears of too many sprites and of two sprite
// pixels meeting.
#include <algorithm>
#include <cstring>

#include "vdp/vdp_memory.h"
#include "vdp/vdp_tiles.h"

namespace vdp_internal {

namespace {

// What one screen width allows: sprites in the table, sprites on a line,
// sprite pixels on a line.
struct SpriteLimits {
  std::uint32_t total, perLine, dots;
};

SpriteLimits CurrentLimits(const Vdp& vdp) { return Wide(vdp) ? SpriteLimits{80, 20, 320} : SpriteLimits{64, 16, 256}; }

// The sprites' vertical position counts picture rows from 128 above the top
// (256 in the double-height mode, with one more bit).
struct SpriteRows {
  std::uint32_t yMask, screenRow, cellBits;
};

SpriteRows CurrentRows(const LineContext& c) {
  return c.shape.rowBits == 4 ? SpriteRows{0x3FF, c.y + 256, 4} : SpriteRows{0x1FF, c.y + 128, 3};
}

// One cell row into the sprite line: only where no earlier sprite has a
// pixel; a pixel over one already there is a collision.
inline bool DrawSpriteCell(const std::uint16_t* vram, TileShape shape, std::uint32_t tile, std::uint32_t row,
                           std::uint8_t* destination) {
  const std::uint32_t pattern = PatternRow(vram, tile, row, shape);
  if (pattern == 0) return false;
  const std::uint64_t pixels = RowPixels(pattern, tile);
  const std::uint64_t opaque = OpaqueBytes(pixels);
  const std::uint64_t colours =
      pixels | PaletteBytes(tile) | (kSpritePixel | ((tile & 0x8000) ? kSpritePriority : 0)) * kEveryByte;
  const std::uint64_t old = Load8(destination);
  const std::uint64_t taken = HighBytes(old);
  Store8(destination, old | (colours & opaque & ~taken));
  return (opaque & taken) != 0;
}

}  // namespace

void BuildLineSprites(const LineContext& c) {
  Vdp& vdp = *c.vdp;
  VdpState& s = vdp.state;
  const SpriteLimits limits = CurrentLimits(vdp);
  const SpriteRows rows = CurrentRows(c);
  std::uint32_t stored = 0;
  std::uint32_t index = 0;
  for (std::uint32_t step = 0; step < limits.total; ++step) {
    const std::uint16_t* cached = vdp.spriteCache[index];
    const std::uint32_t sizeLink = cached[1];
    const std::uint32_t height = (((sizeLink >> 8) & 3) + 1) << rows.cellBits;
    if (rows.screenRow - (cached[0] & rows.yMask) < height) {
      if (stored == limits.perLine) {
        s.status |= kVdpStatusOverflow;
        break;
      }
      s.lineSprites[stored++] = index;
    }
    index = sizeLink & 0x7F;
    if (index == 0 || index >= limits.total) break;
  }
  s.lineSpriteCount = stored;
}

void DrawSpriteLine(const LineContext& c, SpriteLine& out) {
  Vdp& vdp = *c.vdp;
  VdpState& s = vdp.state;
  std::memset(out.pixels, 0, sizeof out.pixels);
  out.left = kLinePixels;
  out.right = 0;
  out.low = out.high = false;
  const SpriteLimits limits = CurrentLimits(vdp);
  const SpriteRows rows = CurrentRows(c);
  const TileShape shape = c.shape;
  std::uint8_t* const line = out.pixels + kLayerMargin;
  std::uint32_t dots = 0;
  bool earlierOnLine = false;
  bool overflow = false;
  bool collision = false;
  for (std::uint32_t i = 0; i < s.lineSpriteCount && !overflow; ++i) {
    const std::uint32_t index = s.lineSprites[i];
    const std::uint32_t entry = s.spriteTableBase + index * 8;
    const std::uint32_t pattern = VramWord(vdp, entry + 4);
    const std::uint32_t rawX = VramWord(vdp, entry + 6) & 0x1FF;
    // A sprite at X = 0 hides the rest of the line's sprites, once a sprite
    // elsewhere has been met on the line (or the line before ran out of
    // sprite pixels).
    if (rawX == 0) {
      if (earlierOnLine || s.dotOverflow) break;
    } else {
      earlierOnLine = true;
    }
    const std::uint32_t size = vdp.spriteCache[index][1] >> 8;
    const std::uint32_t hs = (size >> 2) & 3;
    const std::uint32_t vs = size & 3;
    const std::uint32_t r = rows.screenRow - (vdp.spriteCache[index][0] & rows.yMask);
    const std::uint32_t cellRow = r >> rows.cellBits;
    // Cells run down the columns: the cell row picks the first tile, each
    // column further on is vs + 1 tiles later. The sums are on the whole word,
    // so a carry out of the pattern index reaches the flag bits.
    const std::uint32_t first = ((pattern & 0x1000) ? pattern + (vs - cellRow) : pattern + cellRow) & 0xFFFF;
    const bool flipped = (pattern & 0x800) != 0;
    const int x = static_cast<int>(rawX) - 128;
    // The line's sprite pixels run out inside this sprite: its cells past
    // the limit are not drawn.
    std::uint32_t cells = hs + 1;
    if (dots + cells * 8 > limits.dots) {
      cells = (limits.dots - dots) / 8;
      overflow = true;
    }
    dots += cells * 8;
    const std::uint32_t row = r & shape.lastRow;
    const std::uint32_t step = vs + 1;
    for (std::uint32_t n = 0; n < cells; ++n) {
      const int p = x + static_cast<int>(n) * 8;
      if (p <= -8 || p >= kLinePixels) continue;
      const std::uint32_t column = flipped ? hs - n : n;
      collision |= DrawSpriteCell(vdp.vram, shape, (first + column * step) & 0xFFFF, row, line + p);
    }
    if (cells == 0 || x + static_cast<int>(cells) * 8 <= -8 || x >= kLinePixels) continue;
    out.left = std::min(out.left, x);
    out.right = std::max(out.right, x + static_cast<int>(cells) * 8);
    if (first & 0x8000)
      out.high = true;
    else
      out.low = true;
  }
  s.dotOverflow = overflow ? 1 : 0;
  if (overflow) s.status |= kVdpStatusOverflow;
  if (collision) s.status |= kVdpStatusCollision;
}

void ComposeSprites(const LineContext& c, const SpriteLine& sprites, std::uint32_t priority) {
  if (!(priority ? sprites.high : sprites.low)) return;
  const int from = std::max(sprites.left, 0);
  const int to = std::min(sprites.right, kLinePixels);
  const std::uint8_t* line = sprites.pixels + kLayerMargin;
  for (int x = from; x < to; x += 8) {
    const std::uint64_t pixels = Load8(line + x);
    if (pixels == 0) continue;
    const std::uint64_t high = ((pixels >> 6) & kEveryByte) * 0xFF;
    const std::uint64_t mask = priority ? high : HighBytes(pixels) & ~high;
    if (mask == 0) continue;
    Store8(c.row + x, (Load8(c.row + x) & ~mask) | (pixels & 0x3F * kEveryByte & mask));
  }
}

}  // namespace vdp_internal
