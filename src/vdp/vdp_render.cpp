// One line of the picture, drawn as eight layers from back to front.
#include "vdp/vdp_tiles.h"

using namespace vdp_internal;

void VdpRenderLine(std::uint32_t line) {
  if (line >= kVdpActiveLines) return;
  const VdpState& s = vdp.state;
  // With the display off the line keeps whatever the buffer held.
  if (!(s.registers[1] & 0x40)) return;
  LineContext c;
  c.line = line;
  c.row = vdp.frameBuffer + kVdpPictureOrigin + line * kVdpBufferWidth;
  c.tall = TallTiles();
  c.backdrop = (s.registers[7] & 0x3F) * kEveryByte;
  BuildLineSprites(line);
  DrawPlaneLine(c, 1, PlanePass::kEveryTileOpaque);
  DrawPlaneLine(c, 0, PlanePass::kLowPriority);
  DrawWindowLine(c, 0);
  DrawLineSprites(c, 0);
  DrawPlaneLine(c, 1, PlanePass::kHighPriority);
  DrawPlaneLine(c, 0, PlanePass::kHighPriority);
  DrawWindowLine(c, 1);
  DrawLineSprites(c, 1);
}
