// Sprites: the line list with its limits, link order, clipping and flips.
#include <algorithm>

#include "vdp_fixture.h"

namespace {

using Sprites = VdpRenderTest;
using Bytes = std::vector<std::uint8_t>;

TEST_F(Sprites, SpriteAndPixelLimitsOfALine) {
  struct Case {
    std::uint32_t reg12, cells, placed;  // sprites of `cells` x 1 cells side by side
    std::uint32_t listed;                // sprites found on the line
    int drawnPixels;                     // columns drawn from X = 0
    bool overflow;
  };
  const Case cases[] = {
      {0x81, 2, 21, 20, 320, true},  {0x00, 2, 17, 16, 256, true},  {0x81, 1, 24, 20, 160, true},
      {0x00, 1, 16, 16, 128, false}, {0x81, 4, 11, 11, 320, true},  {0x81, 4, 10, 10, 320, false},
      {0x00, 3, 11, 11, 256, true},
  };
  for (const Case& c : cases) {
    SetUp();
    Reg(12, c.reg12);
    for (std::uint32_t t = 1; t <= 4; ++t) SetSolidTile(t, 5);
    for (std::uint32_t i = 0; i < c.placed; ++i)
      SetSprite(i, 128 + 10, (c.cells - 1) << 2, i + 1 < c.placed ? i + 1 : 0, 1, 128 + (i * c.cells * 8) % 320);
    VdpReadWord(vdp, 0xC00004);
    VdpRenderLine(vdp, 10);
    EXPECT_EQ(vdp.state.lineSpriteCount, c.listed) << c.reg12 << " " << c.cells;
    const int drawn = static_cast<int>(std::count(Line(10), Line(10) + 320, 5));
    EXPECT_EQ(drawn, c.drawnPixels) << c.reg12 << " " << c.cells;
    EXPECT_EQ((VdpReadWord(vdp, 0xC00004) & kVdpStatusOverflow) != 0, c.overflow) << c.reg12 << " " << c.cells;
  }
}

TEST_F(Sprites, ASpriteAtXZeroMasksTheRestOfItsLine) {
  for (std::uint32_t t = 1; t <= 5; ++t) SetSolidTile(t, t);
  SetSprite(0, 128 + 0, 0x1, 1, 1, 128);       // 1 x 2 cells (tiles 1, 2): lines 0-15
  SetSprite(1, 128 + 0, 0x0, 2, 3, 0);         // raw X 0: lines 0-7
  SetSprite(2, 128 + 0, 0x1, 0, 4, 128 + 32);  // tiles 4, 5: lines 0-15
  VdpRenderLine(vdp, 4);
  EXPECT_EQ(Line(4)[0], 1);
  EXPECT_EQ(Line(4)[32], 0);
  VdpRenderLine(vdp, 12);  // the mask does not cover this line
  EXPECT_EQ(Line(12)[0], 2);
  EXPECT_EQ(Line(12)[32], 5);
  // As the line's first sprite it masks nothing...
  SetSprite(0, 128 + 100, 0x1, 1, 1, 128);
  VdpRenderLine(vdp, 4);
  EXPECT_EQ(Line(4)[32], 4);
  // ... unless the line before ran out of sprite pixels.
  for (std::uint32_t i = 3; i < 14; ++i) SetSprite(i, 128 + 3, 0xC, i + 1 < 14 ? i + 1 : 0, 1, 128 + 8);
  SetSprite(2, 128 + 0, 0x1, 3, 4, 128 + 32);
  VdpRenderLine(vdp, 3);
  VdpRenderLine(vdp, 4);
  EXPECT_EQ(Line(4)[32], 0);
}

TEST_F(Sprites, CollisionOfTwoOpaquePixels) {
  SetTileRow(1, 0, 0x10000000);
  SetTileRow(2, 0, 0x01000000);
  SetSprite(0, 128, 0, 1, 1, 128);
  SetSprite(1, 128, 0, 0, 2, 128);  // opaque where sprite 0 is not
  VdpRenderLine(vdp, 0);
  EXPECT_EQ(VdpReadWord(vdp, 0xC00004) & kVdpStatusCollision, 0);
  SetSprite(1, 128, 0, 0, 1, 128 + 0);
  VdpRenderLine(vdp, 0);
  EXPECT_EQ(VdpReadWord(vdp, 0xC00004) & kVdpStatusCollision, kVdpStatusCollision);
  EXPECT_EQ(VdpReadWord(vdp, 0xC00004) & kVdpStatusCollision, 0);  // cleared by the read
}

TEST_F(Sprites, ScanReadsYSizeAndLinkFromTheCache) {
  SetSolidTile(1, 1);
  SetSolidTile(2, 2);
  // Sprite 0 written through the port: the cache takes its first two words.
  Reg(15, 2);
  VramWriteAt(kSprites);
  for (std::uint16_t w : {128 + 20, 0x0000, 0x0001, 128 + 8}) VdpWriteWord(vdp, 0xC00000, w);
  // Changed behind the cache's back, Y does not move the sprite...
  SetVramWord(kSprites, 128 + 50);
  VdpRenderLine(vdp, 20);
  EXPECT_EQ(Line(20)[8], 1);
  // ... while the pattern and X are read from VRAM.
  SetVramWord(kSprites + 4, 0x0002);
  SetVramWord(kSprites + 6, 128 + 16);
  VdpRenderLine(vdp, 20);
  EXPECT_EQ(Line(20)[16], 2);
  // A table moved elsewhere keeps the cached words until they are written.
  constexpr std::uint32_t kOther = 0xE000;
  SetVramWord(kOther, 128 + 60);
  SetVramWord(kOther + 4, 0x0001);
  SetVramWord(kOther + 6, 128 + 24);
  Reg(5, kOther / 512);
  VdpRenderLine(vdp, 20);
  EXPECT_EQ(Line(20)[24], 1);
  VramWriteAt(kOther);
  VdpWriteWord(vdp, 0xC00000, 128 + 60);
  VdpRenderLine(vdp, 20);
  EXPECT_EQ(Line(20)[24], 0);
  VdpRenderLine(vdp, 60);
  EXPECT_EQ(Line(60)[24], 1);
}

TEST_F(Sprites, TheCacheFollowsTheTableAddressMaskOfTheScreenWidth) {
  // Register 5 = 0x69: 0xD200 in the 32-cell mode, 0xD000 in the 40-cell mode.
  struct Case {
    std::uint32_t reg12, table;
  };
  for (const Case c : {Case{0x81, 0xD000}, Case{0x00, 0xD200}}) {
    SetUp();
    Reg(12, c.reg12);
    Reg(5, 0x69);
    EXPECT_EQ(vdp.state.spriteTableBase, c.table);
    VramWriteAt(c.table + 8);  // sprite 1's Y
    VdpWriteWord(vdp, 0xC00000, 0x1234);
    EXPECT_EQ(vdp.spriteCache[1][0], 0x1234);
  }
}

TEST_F(Sprites, EarlierInTheChainIsInFront) {
  SetSolidTile(1, 1);
  SetSolidTile(2, 2);
  SetTileRow(3, 0, 0x30000000);
  // Chain 0 -> 5 -> 3: sprite 5 comes first, so it is drawn over sprite 3.
  SetSprite(0, 128 + 0, 0, 5, 0, 128 + 100);  // empty pattern, off to the side
  SetSprite(5, 128 + 0, 0, 3, 3, 128 + 4);
  SetSprite(3, 128 + 0, 0, 0, 2, 128);
  VdpRenderLine(vdp, 0);
  // Sprite 5 covers columns 4-11 but only its pixel 0 is opaque.
  EXPECT_EQ(Pixels(0, 0, 8), (Bytes{2, 2, 2, 2, 3, 2, 2, 2}));
  // The sprites are layered among themselves first: the earlier sprite's
  // pixel stands even over a later sprite of priority.
  SetVramWord(kSprites + 3 * 8 + 4, 0x8001);
  VdpRenderLine(vdp, 0);
  EXPECT_EQ(Pixels(0, 0, 8), (Bytes{1, 1, 1, 1, 3, 1, 1, 1}));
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
    VdpRenderLine(vdp, 0);
    EXPECT_EQ(Line(0)[0], c.atColumn0) << c.rawX;
    // The hidden pixels stay out of the frame buffer.
    EXPECT_EQ(Line(0)[-1], kSentinel) << c.rawX;
  }
}

TEST_F(Sprites, ClippingAtTheRightEdgeInBothWidths) {
  SetSolidTile(1, 6);
  for (const std::uint32_t reg12 : {0x81u, 0x00u}) {
    Reg(12, reg12);
    std::memset(vdp.frameBuffer, kSentinel, sizeof vdp.frameBuffer);
    SetSprite(0, 128, 0xC, 0, 1, 128 + 312);  // 4 cells wide from X = 312
    VdpRenderLine(vdp, 0);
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
    VdpRenderLine(vdp, c.line);
    const std::uint8_t* l = Line(c.line);
    EXPECT_EQ((Bytes{l[0], l[1], l[8], l[9]}), c.atColumns) << std::hex << c.flags << " line " << c.line;
  }
  // Horizontal flip: the cell columns swap and each row is mirrored.
  SetSprite(0, 128, 0x5, 0, 8 | 0x0800, 128);
  VdpRenderLine(vdp, 0);
  EXPECT_EQ(Line(0)[7], 3);
  EXPECT_EQ(Line(0)[15], 1);
  EXPECT_EQ(Line(0)[6], 0);
}

TEST_F(Sprites, VerticalPositionBitsByMode) {
  // Nine bits of Y from 128 above the top; ten from 256 above in the
  // double-height mode, with cells of 16 field rows.
  SetTileRow(1, 0, 0x77777777);
  SetSprite(0, 0x200 + 128 + 10, 0, 0, 1, 128);
  VdpRenderLine(vdp, 10);
  EXPECT_EQ(Pixels(10, 0, 8), Bytes(8, 7));
  Reg(12, 0x87);
  SetTileRow(2, 1, 0x66666666);  // tile 1 of 64 bytes, row 1
  SetSprite(0, 0x400 + 256 + 20, 0, 0, 1, 128);
  VdpRenderLine(vdp, 9);  // rows 18 and 19
  EXPECT_EQ(vdp.state.lineSpriteCount, 0u);
  VdpRenderLine(vdp, 10);  // rows 20 and 21
  EXPECT_EQ(Pixels(21, 0, 8), Bytes(8, 6));
  VdpRenderLine(vdp, 17);  // rows 34 and 35: the cell's 16 rows end at 35
  EXPECT_EQ(vdp.state.lineSpriteCount, 1u);
  VdpRenderLine(vdp, 18);
  EXPECT_EQ(vdp.state.lineSpriteCount, 0u);
}

TEST_F(Sprites, ChainsEndAtTheTablesEnd) {
  // A cycle of sprites that never cover the line: the walk gives up after
  // the table's 80 entries.
  SetSprite(0, 0, 0, 1, 0, 0);
  SetSprite(1, 0, 0, 2, 0, 0);
  SetSprite(2, 0, 0, 1, 0, 0);
  VdpRenderLine(vdp, 0);
  EXPECT_EQ(vdp.state.lineSpriteCount, 0u);
  // A cycle that covers the line stops at the line's 20 sprites.
  SetSprite(1, 128, 0, 2, 0, 128);
  SetSprite(2, 128, 0, 1, 0, 128);
  VdpRenderLine(vdp, 0);
  EXPECT_EQ(vdp.state.lineSpriteCount, 20u);
  // Links past the table (80 entries in the 40-cell mode, 64 in the 32-cell
  // mode) end the chain.
  SetSolidTile(1, 9);
  SetSprite(0, 128 + 3, 0, 70, 0, 0);
  SetSprite(70, 128 + 3, 0, 90, 1, 128 + 40);
  VdpRenderLine(vdp, 3);
  EXPECT_EQ(vdp.state.lineSpriteCount, 2u);
  EXPECT_EQ(Line(3)[40], 9);
  Reg(12, 0x00);
  VdpRenderLine(vdp, 3);
  EXPECT_EQ(vdp.state.lineSpriteCount, 1u);
}

}  // namespace
