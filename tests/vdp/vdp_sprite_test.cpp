// Sprites: the line list with its limits, link order, clipping and flips.
#include "vdp_fixture.h"

namespace {

using Sprites = VdpRenderTest;
using Bytes = std::vector<std::uint8_t>;

TEST_F(Sprites, PixelBudgetLimitsTheLine) {
  SetSolidTile(1, 5);
  SetSolidTile(2, 5);
  struct Case {
    std::uint32_t reg12, listed;
  };
  for (const Case c : {Case{0x81, 20}, Case{0x00, 16}}) {
    Reg(12, c.reg12);
    // 21 sprites of 2 x 1 cells, side by side from X = 0, each on line 10.
    for (std::uint32_t i = 0; i < 21; ++i)
      SetSprite(i, 128 + 10, 0x4, i < 20 ? i + 1 : 0, 1, 128 + (i % 20) * 16);
    SetSprite(20, 128 + 10, 0x4, 0, 0x2001, 128);  // would cover column 0 in palette 1
    std::memset(vdp.frameBuffer, kSentinel, sizeof vdp.frameBuffer);
    VdpRenderLine(10);
    EXPECT_EQ(vdp.state.lineSpriteCount, c.listed);
    EXPECT_EQ(Line(10)[0], 5);
    EXPECT_EQ(Line(10)[c.listed * 16 - 1], 5);
    if (c.listed < 20) {
      EXPECT_EQ(Line(10)[c.listed * 16], 0);
    }
  }
}

TEST_F(Sprites, RawXZeroEndsTheListOnlyWhereItCoversTheLine) {
  for (std::uint32_t t = 1; t <= 5; ++t) SetSolidTile(t, t);
  SetSprite(0, 128 + 0, 0x1, 1, 1, 128);       // 1 x 2 cells (tiles 1, 2): lines 0-15
  SetSprite(1, 128 + 0, 0x0, 2, 3, 0);         // raw X 0: lines 0-7
  SetSprite(2, 128 + 0, 0x1, 0, 4, 128 + 32);  // tiles 4, 5: lines 0-15
  VdpRenderLine(4);
  EXPECT_EQ(vdp.state.lineSpriteCount, 1u);
  EXPECT_EQ(Line(4)[0], 1);
  EXPECT_EQ(Line(4)[32], 0);
  VdpRenderLine(12);
  EXPECT_EQ(vdp.state.lineSpriteCount, 2u);
  EXPECT_EQ(Line(12)[0], 2);
  EXPECT_EQ(Line(12)[32], 5);
}

TEST_F(Sprites, EarlierInTheChainIsInFront) {
  SetSolidTile(1, 1);
  SetSolidTile(2, 2);
  SetTileRow(3, 0, 0x30000000);
  // Chain 0 -> 5 -> 3: sprite 5 comes first, so it is drawn over sprite 3.
  SetSprite(0, 128 + 0, 0, 5, 0, 128 + 100);  // empty pattern, off to the side
  SetSprite(5, 128 + 0, 0, 3, 3, 128 + 4);
  SetSprite(3, 128 + 0, 0, 0, 2, 128);
  VdpRenderLine(0);
  // Sprite 5 covers columns 4-11 but only its pixel 0 is opaque.
  EXPECT_EQ(Pixels(0, 0, 8), (Bytes{2, 2, 2, 2, 3, 2, 2, 2}));
  // A high-priority sprite later in the chain still beats a low one.
  SetVramWord(kSprites + 3 * 8 + 4, 0x8001);
  VdpRenderLine(0);
  EXPECT_EQ(Pixels(0, 0, 8), (Bytes{1, 1, 1, 1, 1, 1, 1, 1}));
}

TEST_F(Sprites, ClippingAtTheLeftEdge) {
  SetTileRow(1, 0, 0x12345678);
  struct Case {
    std::uint32_t rawX;
    std::uint8_t atColumn0;  // 0: the backdrop, the sprite is not drawn
  };
  for (const Case c : {Case{120, 0}, Case{121, 8}, Case{127, 2}}) {
    std::memset(vdp.frameBuffer, kSentinel, sizeof vdp.frameBuffer);
    SetSprite(0, 128, 0, 0, 1, c.rawX);
    VdpRenderLine(0);
    EXPECT_EQ(Line(0)[0], c.atColumn0) << c.rawX;
    // The hidden pixels spill into the margin left of the line, never further.
    EXPECT_EQ(Line(0)[-8], kSentinel) << c.rawX;
    EXPECT_EQ(Line(0)[-1], c.rawX == 120 ? kSentinel : c.atColumn0 - 1) << c.rawX;
  }
}

TEST_F(Sprites, ClippingAtTheRightEdgeInBothWidths) {
  SetSolidTile(1, 6);
  for (const std::uint32_t reg12 : {0x81u, 0x00u}) {
    Reg(12, reg12);
    std::memset(vdp.frameBuffer, kSentinel, sizeof vdp.frameBuffer);
    SetSprite(0, 128, 0xC, 0, 1, 128 + 312);  // 4 cells wide from X = 312
    VdpRenderLine(0);
    EXPECT_EQ(Pixels(0, 312, 8), Bytes(8, 6));
    EXPECT_EQ(Line(0)[320], 0);  // plane B's backdrop: the sprite stopped at 320
    EXPECT_EQ(Line(0)[328], kSentinel);
  }
}

TEST_F(Sprites, CellOrderWithFlips) {
  // A 2 x 2 sprite: tiles 8, 9 in the first column, 10, 11 in the second.
  for (std::uint32_t t = 8; t < 12; ++t)
    for (std::uint32_t r = 0; r < 8; ++r) SetTileRow(t, r, (t - 7) << 28 | r << 24);
  struct Case {
    std::uint32_t flags, line;
    Bytes atColumns;  // pixels 0 and 1 of each cell column (X = 0, 1, 8, 9)
  };
  const Case cases[] = {
      {0x0000, 0, {1, 0, 3, 0}}, {0x0000, 9, {2, 1, 4, 1}},
      {0x1000, 0, {2, 7, 4, 7}},  // vertical flip: second cell row, last pattern row first
      {0x1000, 15, {1, 0, 3, 0}}, {0x0800, 0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    std::memset(vdp.frameBuffer, kSentinel, sizeof vdp.frameBuffer);
    SetSprite(0, 128, 0x5, 0, 8 | c.flags, 128);
    VdpRenderLine(c.line);
    const std::uint8_t* l = Line(c.line);
    EXPECT_EQ((Bytes{l[0], l[1], l[8], l[9]}), c.atColumns) << std::hex << c.flags << " line " << c.line;
  }
  // Horizontal flip: the cell columns swap and each row is mirrored.
  SetSprite(0, 128, 0x5, 0, 8 | 0x0800, 128);
  VdpRenderLine(0);
  EXPECT_EQ(Line(0)[7], 3);
  EXPECT_EQ(Line(0)[15], 1);
  EXPECT_EQ(Line(0)[6], 0);
}

TEST_F(Sprites, SixteenRowModeHalvesY) {
  Reg(12, 0x87);
  SetVramWord(64 * 1 + 0, 0x7777);
  SetVramWord(64 * 1 + 2, 0x7777);
  SetSprite(0, (128 + 10) * 2, 0, 0, 1, 128);
  VdpRenderLine(9);
  EXPECT_EQ(vdp.state.lineSpriteCount, 0u);
  VdpRenderLine(10);
  EXPECT_EQ(vdp.state.lineSpriteCount, 1u);
  EXPECT_EQ(Pixels(10, 0, 8), Bytes(8, 7));
}

TEST_F(Sprites, ChainsAlwaysEndAndTablesWrap) {
  // A cycle of sprites that never cover the line: the walk gives up after 256 steps.
  SetSprite(0, 0, 0, 1, 0, 0);
  SetSprite(1, 0, 0, 2, 0, 0);
  SetSprite(2, 0, 0, 1, 0, 0);
  VdpRenderLine(0);
  EXPECT_EQ(vdp.state.lineSpriteCount, 0u);
  // A cycle that covers the line stops at the pixel budget.
  SetSprite(1, 128, 0, 2, 0, 128);
  SetSprite(2, 128, 0, 1, 0, 128);
  VdpRenderLine(0);
  EXPECT_EQ(vdp.state.lineSpriteCount, 40u);

  // A table at the end of VRAM reaches entry 255 through the wrap.
  Reg(5, 0x7F);  // 0xFE00
  SetSolidTile(1, 9);
  SetVramWord(0xFE00 + 2, 0x00FF);      // sprite 0 links to 255
  const std::uint32_t wrapped = (0xFE00 + 255 * 8) & 0xFFFF;
  SetVramWord(wrapped + 0, 128 + 3);
  SetVramWord(wrapped + 2, 0x0000);
  SetVramWord(wrapped + 4, 0x0001);
  SetVramWord(wrapped + 6, 128 + 40);
  VdpRenderLine(3);
  ASSERT_EQ(vdp.state.lineSpriteCount, 1u);
  EXPECT_EQ(vdp.state.lineSprites[0], 255u);
  EXPECT_EQ(Line(3)[40], 9);
}

}  // namespace
