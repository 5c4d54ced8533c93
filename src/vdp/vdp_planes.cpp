// Scrolling planes A and B on one line. The scroll and name-table position are
// found once per line (once per column with per-column vertical scroll), then
// 41 entries are walked with a wrapping offset: 40 cells plus the one that a
// fine horizontal scroll brings in at the left.
#include "vdp/vdp_tiles.h"

namespace vdp_internal {

namespace {

constexpr int kColumns = 41;

struct PlaneWalk {
  std::uint32_t base;          // name table
  std::uint32_t width;         // entries per row
  std::uint32_t heightMask;    // rows - 1, applied as written also for 96 rows
  std::uint32_t offset;        // byte offset of the first entry in its row
  std::uint32_t offsetMask;    // 2 * width - 1
  std::uint32_t scrollMask;    // vertical scroll bits in use
  std::uint8_t* destination;   // leftmost pixel of column 0
};

std::uint32_t HorizontalScroll(std::uint32_t line, int plane) {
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
  return VramWord(s.hscrollBase + tableLine * 4 + static_cast<std::uint32_t>(plane) * 2);
}

template <PlanePass kPass>
inline void DrawEntry(const LineContext& c, std::uint32_t row, std::uint32_t entry, std::uint8_t* destination) {
  if constexpr (kPass == PlanePass::kEveryTileOpaque) {
    DrawTileRowOpaque(c, row, entry, destination);
  } else {
    constexpr std::uint32_t kPriority = kPass == PlanePass::kHighPriority ? 0x8000 : 0;
    if ((entry & 0x8000) == kPriority) DrawTileRow(c, row, entry, destination);
  }
}

template <PlanePass kPass>
void WalkWholePlane(const LineContext& c, const PlaneWalk& w, std::uint32_t verticalScroll) {
  const std::uint32_t y = (verticalScroll & w.scrollMask) + c.line;
  const std::uint32_t rowStart = w.base + w.width * ((y >> 3) & w.heightMask) * 2;
  const std::uint32_t patternRow = y & 7;
  std::uint32_t offset = w.offset;
  std::uint8_t* destination = w.destination;
  for (int column = 0; column < kColumns; ++column) {
    DrawEntry<kPass>(c, patternRow, VramWord(rowStart + offset), destination);
    offset = (offset + 2) & w.offsetMask;
    destination += 8;
  }
}

// VSRAM words 2k and 2k + 1 scroll two-cell column k of planes A and B; the
// partly shown 41st column takes the whole-plane word.
template <PlanePass kPass>
void WalkPlaneByColumns(const LineContext& c, const PlaneWalk& w, int plane) {
  std::uint32_t offset = w.offset;
  std::uint8_t* destination = w.destination;
  for (int column = 0; column < kColumns; ++column) {
    const int word = column < 40 ? (column >> 1) * 2 + plane : plane;
    const std::uint32_t y = (vdp.vsram[word] & w.scrollMask) + c.line;
    const std::uint32_t rowStart = w.base + w.width * ((y >> 3) & w.heightMask) * 2;
    DrawEntry<kPass>(c, y & 7, VramWord(rowStart + offset), destination);
    offset = (offset + 2) & w.offsetMask;
    destination += 8;
  }
}

template <PlanePass kPass>
void DrawPlane(const LineContext& c, int plane) {
  const VdpState& s = vdp.state;
  const std::uint32_t size = s.registers[16];
  PlaneWalk w;
  w.base = plane ? s.planeBBase : s.planeABase;
  w.width = ((size & 3) + 1) * 32;
  w.heightMask = (((size >> 4) & 3) + 1) * 32 - 1;
  w.offsetMask = 2 * w.width - 1;
  w.scrollMask = c.tall ? 0x7FF : 0x3FF;
  const std::uint32_t x = (0u - HorizontalScroll(c.line, plane)) & 0x3FF;
  w.offset = ((x >> 3) * 2) & w.offsetMask;
  w.destination = c.row - (x & 7);
  if (s.registers[11] & 4)
    WalkPlaneByColumns<kPass>(c, w, plane);
  else
    WalkWholePlane<kPass>(c, w, vdp.vsram[plane]);
}

}  // namespace

void DrawPlaneLine(const LineContext& c, int plane, PlanePass pass) {
  switch (pass) {
    case PlanePass::kEveryTileOpaque:
      DrawPlane<PlanePass::kEveryTileOpaque>(c, plane);
      break;
    case PlanePass::kLowPriority:
      DrawPlane<PlanePass::kLowPriority>(c, plane);
      break;
    case PlanePass::kHighPriority:
      DrawPlane<PlanePass::kHighPriority>(c, plane);
      break;
  }
}

}  // namespace vdp_internal
