// The window: a fixed, unscrolled plane drawn over plane A inside the
// rectangle set by registers 17 and 18. Where its pixels are transparent,
// plane A shows through.
#include <algorithm>

#include "vdp/vdp_tiles.h"

namespace vdp_internal {

namespace {

// Register 17 may ask for more columns than a line holds; columns past the
// 40th would land on the next line of the frame buffer.
constexpr std::uint32_t kLastColumn = 39;

bool WindowExists() {
  const std::uint32_t* r = vdp.state.registers;
  if (r[17] == 0 && r[18] == 0) return false;
  if (r[17] == 0 && (r[18] & 0x1F) >= 28) return false;
  return true;
}

}  // namespace

void DrawWindowLine(const LineContext& c, std::uint32_t priority) {
  const VdpState& s = vdp.state;
  if (!WindowExists()) return;
  const std::uint32_t row = c.line >> 3;
  if (row < s.windowTop || row > s.windowBottom) return;
  const std::uint32_t entriesPerRow = (s.registers[12] & 1) ? 64 : 32;
  const std::uint32_t rowStart = s.windowBase + row * entriesPerRow * 2;
  const std::uint32_t patternRow = c.line & 7;
  const std::uint32_t wanted = priority ? 0x8000 : 0;
  const std::uint32_t last = std::min(s.windowRight, kLastColumn);
  const TileShape shape = c.shape;
  std::uint8_t* const lineStart = c.row;
  for (std::uint32_t column = s.windowLeft; column <= last; ++column) {
    const std::uint32_t entry = VramWord(rowStart + column * 2);
    if ((entry & 0x8000) == wanted) DrawTileRow(shape, patternRow, entry, lineStart + column * 8);
  }
}

}  // namespace vdp_internal
