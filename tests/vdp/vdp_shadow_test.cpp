// The shadow/highlight mode: each pixel's intensity from the planes' tile
// priorities and the sprite over them, with the two operator colours.
#include "vdp_fixture.h"

namespace {

using ShadowHighlight = VdpRenderTest;

constexpr int kShadow = kVdpShadowBase;
constexpr int kHighlight = kVdpHighlightBase;

TEST_F(ShadowHighlight, IntensityOfOnePixel) {
  SetSolidTile(1, 1);   // plane B
  SetSolidTile(2, 2);   // plane A
  SetSolidTile(4, 4);   // sprite colours
  SetSolidTile(5, 14);  // with palette line 3: the highlight operator
  SetSolidTile(6, 15);  // with palette line 3: the shadow operator
  SetSolidTile(7, 13);
  Reg(12, 0x89);
  Reg(7, 0x0A);
  constexpr std::uint32_t kHigh = 0x8000, kLine3 = 0x6000;
  struct Case {
    std::uint32_t b, a, sprite;  // name-table entries and sprite pattern word (0: none)
    int expected;
  };
  const Case cases[] = {
      {1, 0, 0, 1 + kShadow},                    // both planes without priority
      {kHigh | 1, 0, 0, 1},                      // plane B's priority
      {1, kHigh | 3, 0, 1},                      // plane A's transparent tile counts
      {1, 2, 0, 2 + kShadow},
      {1, kHigh | 2, 0, 2},
      {3, 0, 0, 0x0A + kShadow},                 // the backdrop, shadowed
      {kHigh | 3, 0, 0, 0x0A},
      {1, 0, 4, 4 + kShadow},                    // a sprite without priority takes the shadow
      {1, 0, kHigh | 4, 4},                      // with priority it is normal
      {kHigh | 1, 0, 4, 1},                      // behind plane B's pixel
      {1, 0, kLine3 | 5, 1},                     // highlight operator: shadowed becomes normal
      {kHigh | 1, 0, kHigh | kLine3 | 5, 1 + kHighlight},
      {kHigh | 1, 0, kLine3 | 5, 1},             // behind plane B's pixel: no effect
      {1, kHigh | 3, kLine3 | 5, 1 + kHighlight},
      {kHigh | 1, 0, kHigh | kLine3 | 6, 1 + kShadow},  // shadow operator
      {1, 0, kLine3 | 6, 1 + kShadow},
      {3, 0, kLine3 | 5, 0x0A},                  // operators work on the backdrop too
      {1, 0, kLine3 | 7, 0x3D + kShadow},        // colour 13 of line 3 is a colour
  };
  for (const Case& c : cases) {
    SetPlaneEntry(kPlaneB, 32, 0, 0, c.b);
    SetPlaneEntry(kPlaneA, 32, 0, 0, c.a);
    SetSprite(0, c.sprite ? 128 : 0, 0, 0, c.sprite, 128);
    VdpRenderLine(vdp, 0);
    EXPECT_EQ(Line(0)[0], c.expected) << std::hex << c.b << " " << c.a << " " << c.sprite;
  }
}

TEST_F(ShadowHighlight, WindowTakesPlaneAsPlaceInTheLayers) {
  SetSolidTile(1, 1);
  SetSolidTile(2, 2);
  Reg(12, 0x89);
  for (std::uint32_t col = 0; col < 32; ++col) {
    SetPlaneEntry(kPlaneB, 32, col, 0, 1);
    SetPlaneEntry(kPlaneA, 32, col, 0, 0x8002);  // plane A with priority everywhere
  }
  SetVramWord(kWindow, 0x0002);  // the window's first tile: no priority
  Reg(17, 0x01);                 // window columns 0-1
  Reg(18, 0x01);
  VdpRenderLine(vdp, 0);
  EXPECT_EQ(Line(0)[0], 2 + kShadow);  // window tile, no plane priority left there
  EXPECT_EQ(Line(0)[8], 1 + kShadow);  // window tile 0: transparent, plane B shadowed
  EXPECT_EQ(Line(0)[16], 2);           // plane A again, with priority
}

}  // namespace
