// Sprites: the per-line list built by walking the link chain from sprite 0,
// and its drawing in reverse so that sprites earlier in the chain end on top.
#include "vdp/vdp_tiles.h"

namespace vdp_internal {

namespace {

constexpr int kMaxChainSteps = 256;

// The four words of a sprite attribute entry; the table wraps at 64 KB.
struct SpriteEntry {
  std::uint32_t yWord, sizeLink, pattern, xWord;
};

SpriteEntry ReadSprite(std::uint32_t index) {
  const std::uint32_t address = (vdp.state.spriteTableBase + index * 8) & 0xFFF8;
  const std::uint16_t* w = vdp.vram + (address >> 1);
  return {w[0], w[1], w[2], w[3]};
}

int SpriteTop(std::uint32_t yWord, bool tall) {
  const std::uint32_t y = tall ? (yWord & 0x3FE) >> 1 : yWord & 0x1FF;
  return static_cast<int>(y) - 128;
}

// The walk runs for every line over the whole chain, so it reads only the
// two words it needs and tests "covers the line" as one unsigned compare.
template <bool kTall>
void WalkSpriteChain(std::uint32_t line) {
  VdpState& s = vdp.state;
  const std::uint32_t budget = (s.registers[12] & 1) ? 320 : 256;
  const std::uint32_t table = s.spriteTableBase;
  const std::uint32_t screenLine = line + 128;
  std::uint32_t sum = 0;
  std::uint32_t stored = 0;
  std::uint32_t index = 0;
  for (int step = 0; step < kMaxChainSteps; ++step) {
    const std::uint16_t* w = vdp.vram + (((table + index * 8) & 0xFFF8) >> 1);
    const std::uint32_t sizeLink = w[1];
    const std::uint32_t rawY = kTall ? (w[0] & 0x3FE) >> 1 : w[0] & 0x1FF;
    const std::uint32_t height = ((sizeLink >> 8) & 3) * 8 + 8;
    if (screenLine - rawY < height) {
      sum += ((sizeLink >> 10) & 3) * 8 + 8;
      if (sum > budget || (w[3] & 0x1FF) == 0) break;
      // Every sprite is at least 8 pixels wide, so the budget keeps this
      // within 40 entries.
      s.lineSprites[stored++] = index;
    }
    index = sizeLink & 0xFF;
    if (index == 0) break;
  }
  s.lineSpriteCount = stored;
}

}  // namespace

// A line holds sprites up to a budget of pixels: the first sprite that would
// exceed it, or one at raw X 0, ends the list for this line.
void BuildLineSprites(std::uint32_t line) {
  if (TallTiles())
    WalkSpriteChain<true>(line);
  else
    WalkSpriteChain<false>(line);
}

void DrawLineSprites(const LineContext& c, std::uint32_t priority) {
  const VdpState& s = vdp.state;
  const std::uint32_t wanted = priority ? 0x8000 : 0;
  const TileShape shape = c.shape;
  const bool tall = shape.rowShift == 3;
  const int line = static_cast<int>(c.line);
  std::uint8_t* const lineStart = c.row;
  for (std::uint32_t i = s.lineSpriteCount; i-- > 0;) {
    const SpriteEntry e = ReadSprite(s.lineSprites[i]);
    if ((e.pattern & 0x8000) != wanted) continue;
    const int x = static_cast<int>(e.xWord & 0x1FF) - 128;
    const int r = line - SpriteTop(e.yWord, tall);
    if (r < 0) continue;
    const std::uint32_t size = e.sizeLink >> 8;
    const int hs = static_cast<int>((size >> 2) & 3);
    const int vs = static_cast<int>(size & 3);
    const int lastX = x + hs * 8;
    if (lastX <= -8 || x >= 320 || r > vs * 8 + 7) continue;
    // Cells run down the columns: the cell row picks the first tile, each
    // column further on is vs + 1 tiles later. The sums are on the whole word,
    // so a carry out of the pattern index reaches the flag bits.
    const std::uint32_t cellRow = static_cast<std::uint32_t>(r >> 3);
    std::uint32_t tile = (e.pattern & 0x1000) ? e.pattern + (static_cast<std::uint32_t>(vs) - cellRow)
                                              : e.pattern + cellRow;
    tile &= 0xFFFF;
    const int step = (tile & 0x800) ? -8 : 8;
    int p = step > 0 ? x : lastX;
    const std::uint32_t row = static_cast<std::uint32_t>(r) & 7;
    for (int n = 0; n <= hs; ++n, p += step) {
      if (p > -8 && p < 320) DrawSpriteTileRow(shape, tile, row, lineStart + p);
      tile = (tile + static_cast<std::uint32_t>(vs) + 1) & 0xFFFF;
    }
  }
}

}  // namespace vdp_internal
