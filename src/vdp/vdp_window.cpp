// The window: a fixed, unscrolled plane that takes plane A's place inside
// the rectangle set by registers 17 and 18. Where its pixels are transparent,
// what lies below plane A shows through.
#include <algorithm>

#include "vdp/vdp_tiles.h"

namespace vdp_internal {

namespace {

// Register 17 may ask for more columns than a line holds; columns past the
// 40th would land on the next line of the frame buffer.
constexpr std::uint32_t kLastColumn = 39;

bool WindowExists(const Vdp& vdp) {
  const std::uint32_t* r = vdp.state.registers;
  if (r[17] == 0 && r[18] == 0) return false;
  if (r[17] == 0 && (r[18] & 0x1F) >= 28) return false;
  return true;
}

}  // namespace

WindowSpan WindowOnLine(const LineContext& c) {
  const Vdp& vdp = *c.vdp;
  const VdpState& s = vdp.state;
  if (!WindowExists(vdp)) return {0, 0};
  const std::uint32_t row = c.y >> c.shape.rowBits;
  if (row < s.windowTop || row > s.windowBottom) return {0, 0};
  const std::uint32_t last = std::min(s.windowRight, kLastColumn);
  if (s.windowLeft > last) return {0, 0};
  return {static_cast<int>(s.windowLeft * 8), static_cast<int>((last + 1) * 8)};
}

void DrawWindowLine(const LineContext& c, std::uint32_t priority, WindowSpan window) {
  const Vdp& vdp = *c.vdp;
  const VdpState& s = vdp.state;
  if (window.left >= window.right) return;
  const std::uint32_t row = c.y >> c.shape.rowBits;
  const std::uint32_t entriesPerRow = (s.registers[12] & 1) ? 64 : 32;
  const std::uint32_t rowStart = s.windowBase + row * entriesPerRow * 2;
  const std::uint32_t patternRow = c.y & c.shape.lastRow;
  const std::uint32_t wanted = priority ? 0x8000 : 0;
  const TileShape shape = c.shape;
  std::uint8_t* const lineStart = c.row;
  for (auto column = static_cast<std::uint32_t>(window.left / 8); column < static_cast<std::uint32_t>(window.right / 8);
       ++column) {
    const std::uint32_t entry = VramWord(vdp, rowStart + column * 2);
    if ((entry & 0x8000) == wanted) DrawTileRow(vdp.vram, shape, patternRow, entry, lineStart + column * 8);
  }
}

}  // namespace vdp_internal
