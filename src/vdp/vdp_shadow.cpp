// The shadow/highlight mode (register 12 bit 3). Each pixel takes one of
// three intensities besides its colour:
//  - planes and backdrop are shadowed where neither plane's tile at that
//    pixel has priority (transparent pixels count: it is the tile's bit);
//  - a sprite pixel of priority is always at normal intensity, one without
//    takes the shadow of the planes below it;
//  - sprite colours 14 and 15 of palette line 3 are operators and draw
//    nothing: 14 highlights what lies below (a shadowed pixel becomes
//    normal), 15 shadows it.
// The planes, window and sprites are drawn into line buffers of their own
// first, then mixed pixel by pixel.
#include "vdp/vdp_tiles.h"

namespace vdp_internal {

namespace {

constexpr int kNormal = 0, kShadow = 1, kHighlight = 2;
constexpr std::uint8_t kHighlightOperator = 0x3E;
constexpr std::uint8_t kShadowOperator = 0x3F;

void DrawPlaneLayer(const LineContext& c, const PlaneLine& plane, std::uint8_t* layer) {
  const std::uint16_t* const vram = c.vdp->vram;
  std::uint8_t* destination = layer + (plane.destination - c.row);
  for (int column = 0; column < kPlaneColumns; ++column, destination += 8) {
    DrawTileRowLayer(vram, c.shape, plane.rows[column], plane.entries[column], destination);
  }
}

void DrawWindowLayer(const LineContext& c, WindowSpan window, std::uint8_t* layer) {
  if (window.left >= window.right) return;
  const Vdp& vdp = *c.vdp;
  const VdpState& s = vdp.state;
  const std::uint32_t row = c.y >> c.shape.rowBits;
  const std::uint32_t rowStart = s.windowBase + row * ((s.registers[12] & 1) ? 64 : 32) * 2;
  for (int column = window.left / 8; column < window.right / 8; ++column) {
    const std::uint32_t entry = VramWord(vdp, rowStart + static_cast<std::uint32_t>(column) * 2);
    DrawTileRowLayer(vdp.vram, c.shape, c.y & c.shape.lastRow, entry, layer + column * 8);
  }
}

// The planes' pixel in front, by priority: high A, high B, low A, low B,
// then the backdrop. Bytes: priority in bit 7, colour index in bits 5-0.
inline std::uint8_t PlanePixel(std::uint8_t a, std::uint8_t b, std::uint8_t backdrop) {
  if ((a & 0x8F) > 0x80) return a & 0x3F;
  if ((b & 0x8F) > 0x80) return b & 0x3F;
  if (a & 0x0F) return a & 0x3F;
  if (b & 0x0F) return b & 0x3F;
  return backdrop;
}

}  // namespace

void RenderShadowHighlightLine(const LineContext& c, const PlaneLine& planeA, const PlaneLine& planeB,
                               WindowSpan window, const SpriteLine& sprites) {
  std::uint8_t layerA[kLayerBytes];
  std::uint8_t layerB[kLayerBytes];
  DrawPlaneLayer(c, planeB, layerB + kLayerMargin);
  DrawPlaneLayer(c, planeA, layerA + kLayerMargin);
  DrawWindowLayer(c, window, layerA + kLayerMargin);
  const auto backdrop = static_cast<std::uint8_t>(c.backdrop);
  const std::uint8_t* a = layerA + kLayerMargin;
  const std::uint8_t* b = layerB + kLayerMargin;
  const std::uint8_t* s = sprites.pixels + kLayerMargin;
  for (int x = 0; x < kLinePixels; ++x) {
    const std::uint8_t planes = PlanePixel(a[x], b[x], backdrop);
    const bool planesHigh = ((a[x] | b[x]) & 0x80) != 0;
    int intensity = planesHigh ? kNormal : kShadow;
    std::uint8_t colour = planes;
    const std::uint8_t sprite = s[x];
    // The sprite pixel is in front when it has priority or no plane pixel
    // of priority covers it.
    const bool spriteInFront =
        sprite != 0 && ((sprite & kSpritePriority) || !(((a[x] & 0x8F) > 0x80) || ((b[x] & 0x8F) > 0x80)));
    if (spriteInFront) {
      const std::uint8_t index = sprite & 0x3F;
      if (index == kHighlightOperator) {
        intensity = intensity == kShadow ? kNormal : kHighlight;
      } else if (index == kShadowOperator) {
        intensity = kShadow;
      } else {
        colour = index;
        if (sprite & kSpritePriority) intensity = kNormal;
      }
    }
    c.row[x] = static_cast<std::uint8_t>(colour + (intensity == kShadow    ? kVdpShadowBase
                                                  : intensity == kHighlight ? kVdpHighlightBase
                                                                            : 0));
  }
}

}  // namespace vdp_internal
