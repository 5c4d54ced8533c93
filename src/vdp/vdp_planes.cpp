// Scrolling planes A and B on one line. The scroll and name-table position
// are found once per line (once per column with per-column vertical scroll);
// the 41 entries are then walked with a wrapping offset and kept, so that the
// plane's two layers (low and high priority) do not look them up twice.
#include "vdp/vdp_tiles.h"

namespace vdp_internal {

namespace {

constexpr std::uint64_t kAllColumns = (std::uint64_t{1} << kPlaneColumns) - 1;

std::uint32_t HorizontalScroll(const Vdp& vdp, std::uint32_t line, int plane) {
  const VdpState& s = vdp.state;
  std::uint32_t tableLine;
  switch (s.registers[11] & 3) {
    case 0:
      tableLine = 0;
      break;
    case 1:
      return 0;
    case 2:
      tableLine = line & 0xFF8;
      break;
    default:
      tableLine = line;
      break;
  }
  return VramWord(vdp, s.hscrollBase + tableLine * 4 + static_cast<std::uint32_t>(plane) * 2);
}

}  // namespace

void PreparePlaneLine(const LineContext& c, int plane, PlaneLine& out) {
  const Vdp& vdp = *c.vdp;
  const VdpState& s = vdp.state;
  const std::uint32_t size = s.registers[16];
  const std::uint32_t base = plane ? s.planeBBase : s.planeABase;
  const std::uint32_t width = ((size & 3) + 1) * 32;
  // Applied as written also for the 96-entry size, which is no power of two.
  const std::uint32_t heightMask = (((size >> 4) & 3) + 1) * 32 - 1;
  const std::uint32_t offsetMask = 2 * width - 1;
  // The vertical scroll counts picture rows: 11 bits in the double-height mode.
  // (Copied out of the context: the stores below could alias it.)
  const std::uint32_t rowBits = c.shape.rowBits;
  const std::uint32_t lastRow = c.shape.lastRow;
  const std::uint32_t pictureRow = c.y;
  const std::uint32_t scrollMask = rowBits == 4 ? 0x7FF : 0x3FF;
  const std::uint32_t x = (0u - HorizontalScroll(vdp, c.line, plane)) & 0x3FF;
  std::uint32_t offset = ((x >> 3) * 2) & offsetMask;
  out.destination = c.row - (x & 7);

  std::uint64_t high = 0;
  if (!(s.registers[11] & 4)) {
    // The whole-screen scroll as fetched at the line's start.
    const std::uint32_t y = (s.lineVscroll[plane] & scrollMask) + pictureRow;
    const std::uint32_t rowStart = base + width * ((y >> rowBits) & heightMask) * 2;
    const auto patternRow = static_cast<std::uint8_t>(y & lastRow);
    for (int column = 0; column < kPlaneColumns; ++column) {
      const std::uint16_t entry = VramWord(vdp, rowStart + offset);
      out.entries[column] = entry;
      out.rows[column] = patternRow;
      high |= static_cast<std::uint64_t>(entry >> 15) << column;
      offset = (offset + 2) & offsetMask;
    }
  } else {
    // VSRAM words 2k and 2k + 1 scroll two-cell column k of planes A and B;
    // the partly shown 41st column takes the whole-plane word.
    for (int column = 0; column < kPlaneColumns; ++column) {
      const int word = column < 40 ? (column >> 1) * 2 + plane : plane;
      const std::uint32_t y = (vdp.vsram[word] & scrollMask) + pictureRow;
      const std::uint32_t rowStart = base + width * ((y >> rowBits) & heightMask) * 2;
      const std::uint16_t entry = VramWord(vdp, rowStart + offset);
      out.entries[column] = entry;
      out.rows[column] = static_cast<std::uint8_t>(y & lastRow);
      high |= static_cast<std::uint64_t>(entry >> 15) << column;
      offset = (offset + 2) & offsetMask;
    }
  }
  out.highColumns = high;
}

// A high-priority tile of plane B is drawn again, transparently, above
// everything of low priority; its own pixels then win wherever they are not
// 0. Here it only needs the backdrop under it.
void DrawPlaneOpaque(const LineContext& c, const PlaneLine& plane) {
  const std::uint16_t* const vram = c.vdp->vram;
  const TileShape shape = c.shape;
  const std::uint64_t backdrop = c.backdrop;
  std::uint8_t* destination = plane.destination;
  for (int column = 0; column < kPlaneColumns; ++column, destination += 8) {
    const std::uint32_t entry = plane.entries[column];
    if (entry & 0x8000)
      Store8(destination, backdrop);
    else
      DrawTileRowOpaque(vram, shape, backdrop, plane.rows[column], entry, destination);
  }
}

void DrawPlanePriority(const LineContext& c, const PlaneLine& plane, std::uint32_t priority, WindowSpan window) {
  const std::uint16_t* const vram = c.vdp->vram;
  const TileShape shape = c.shape;
  std::uint8_t* const destination = plane.destination;
  std::uint64_t columns = priority ? plane.highColumns : ~plane.highColumns & kAllColumns;
  // Under the window: the columns wholly inside it are left out, the (at
  // most two) that straddle its edges are drawn with their outside pixels only.
  std::uint64_t straddling = 0;
  const int first = static_cast<int>(destination - c.row);  // picture column of column 0's pixel 0
  if (window.left < window.right) {
    const int from = window.left - first, to = window.right - first;  // pixels from column 0's pixel 0
    const int inside = (to >> 3) - ((from + 7) >> 3);
    if (inside > 0) columns &= ~(((std::uint64_t{1} << inside) - 1) << ((from + 7) >> 3));
    if (from & 7) straddling |= std::uint64_t{1} << (from >> 3);
    if ((to & 7) && (to >> 3) < kPlaneColumns) straddling |= std::uint64_t{1} << (to >> 3);
    straddling &= columns;
    columns &= ~straddling;
  }
  while (columns) {
    const int column = __builtin_ctzll(columns);
    columns &= columns - 1;
    DrawTileRow(vram, shape, plane.rows[column], plane.entries[column], destination + column * 8);
  }
  while (straddling) {
    const int column = __builtin_ctzll(straddling);
    straddling &= straddling - 1;
    const int x = first + column * 8;
    std::uint64_t allowed = ~std::uint64_t{0};
    for (int i = 0; i < 8; ++i) {
      if (x + i >= window.left && x + i < window.right) allowed &= ~(std::uint64_t{0xFF} << (8 * i));
    }
    DrawTileRow(vram, shape, plane.rows[column], plane.entries[column], destination + column * 8, allowed);
  }
}

}  // namespace vdp_internal
