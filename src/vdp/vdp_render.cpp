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
  c.shape = CurrentTileShape();
  c.backdrop = (s.registers[7] & 0x3F) * kEveryByte;
  BuildLineSprites(line);
  PlaneLine planeA, planeB;
  PreparePlaneLine(c, 0, planeA);
  PreparePlaneLine(c, 1, planeB);

  DrawPlaneOpaque(c, planeB);
  DrawPlanePriority(c, planeA, 0);
  DrawWindowLine(c, 0);
  DrawLineSprites(c, 0);
  DrawPlanePriority(c, planeB, 1);
  DrawPlanePriority(c, planeA, 1);
  DrawWindowLine(c, 1);
  DrawLineSprites(c, 1);
}
