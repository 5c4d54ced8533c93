// One line of the picture, drawn as layers from back to front; in the
// double-height interlaced mode a line is two picture rows, one of each field.
#include <cstring>

#include "vdp/vdp_memory.h"
#include "vdp/vdp_tiles.h"

using namespace vdp_internal;

namespace {

void RenderRow(Vdp& vdp, std::uint32_t line, std::uint32_t y) {
  VdpState& s = vdp.state;
  LineContext c;
  c.vdp = &vdp;
  c.line = line;
  c.y = y;
  c.row = vdp.frameBuffer + kVdpPictureOrigin + y * kVdpBufferWidth;
  c.shape = CurrentTileShape(vdp);
  c.backdrop = (s.registers[7] & 0x3F) * kEveryByte;
  UseLinePalette(vdp, y);
  // With the display off the line shows the backdrop colour.
  if (!(s.registers[1] & 0x40)) {
    std::memset(c.row, static_cast<int>(s.registers[7] & 0x3F), kLinePixels);
    s.dotOverflow = 0;
    return;
  }
  BuildLineSprites(c);
  PlaneLine planeA, planeB;
  PreparePlaneLine(c, 0, planeA);
  PreparePlaneLine(c, 1, planeB);
  const WindowSpan window = WindowOnLine(c);
  SpriteLine sprites;
  if (s.registers[12] & 0x08) {
    DrawSpriteLine(c, sprites);
    RenderShadowHighlightLine(c, planeA, planeB, window, sprites);
    return;
  }
  if (s.lineSpriteCount) {
    DrawSpriteLine(c, sprites);
  } else {
    sprites.left = sprites.right = 0;
    sprites.low = sprites.high = false;
    s.dotOverflow = 0;
  }
  constexpr WindowSpan kNoWindow = {0, 0};
  DrawPlaneOpaque(c, planeB);
  DrawPlanePriority(c, planeA, 0, window);
  DrawWindowLine(c, 0, window);
  ComposeSprites(c, sprites, 0);
  DrawPlanePriority(c, planeB, 1, kNoWindow);
  DrawPlanePriority(c, planeA, 1, window);
  DrawWindowLine(c, 1, window);
  ComposeSprites(c, sprites, 1);
}

}  // namespace

void VdpRenderLine(Vdp& vdp, std::uint32_t line) {
  if (line >= kVdpActiveLines) return;
  if (DoubleHeight(vdp)) {
    RenderRow(vdp, line, 2 * line);
    RenderRow(vdp, line, 2 * line + 1);
  } else {
    RenderRow(vdp, line, line);
  }
}

int VdpPictureRows(const Vdp& vdp) { return DoubleHeight(vdp) ? kVdpMaxPictureRows : kVdpActiveLines; }

int VdpPictureColumns(const Vdp& vdp) { return Wide(vdp) ? kLinePixels : 256; }
