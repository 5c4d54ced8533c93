// Planes, window and layer order of the line renderer.
#include <array>

#include "vdp_fixture.h"

namespace {

using Render = VdpRenderTest;
using Bytes = std::vector<std::uint8_t>;

TEST_F(Render, DisplayOffShowsTheBackdrop) {
  Reg(1, 0x04);
  Reg(7, 0x25);
  SetSolidTile(1, 3);
  SetPlaneEntry(kPlaneB, 32, 0, 0, 1);
  SetSprite(0, 128, 0, 0, 1, 128);
  vdp.state.lineSpriteCount = 7;
  VdpRenderLine(vdp, 0);
  EXPECT_EQ(Pixels(0, 0, 320), Bytes(320, 0x25));
  EXPECT_EQ(Line(0)[320], kSentinel);
  EXPECT_EQ(Line(1)[0], kSentinel);
  EXPECT_EQ(vdp.state.lineSpriteCount, 7u);  // no sprites were looked for
}

TEST_F(Render, OnlyActiveLinesAreDrawn) {
  VdpRenderLine(vdp, 224);
  VdpRenderLine(vdp, 0xFFFFFFFF);
  for (std::uint8_t b : vdp.frameBuffer) ASSERT_EQ(b, kSentinel);
}

TEST_F(Render, TransparentPlaneBShowsTheBackdropWithoutPaletteLine) {
  Reg(7, 0xE5);  // only the low six bits count
  for (std::uint32_t c = 0; c < 32; ++c) SetPlaneEntry(kPlaneB, 32, c, 0, 0x6000);
  VdpRenderLine(vdp, 0);
  EXPECT_EQ(Pixels(0, 0, 320), Bytes(320, 0x25));
  EXPECT_EQ(Line(0)[-1], kSentinel);
}

TEST_F(Render, TileRowPixelsFlipsAndPalette) {
  Reg(7, 0x0F);  // colour 0 takes no palette line
  // Row r: pixel 0 = r + 1, then 2..7, then colour 0.
  for (std::uint32_t r = 0; r < 8; ++r) SetTileRow(1, r, (r + 1) << 28 | 0x02345670);
  struct Case {
    std::uint32_t entry, line;
    std::array<std::uint8_t, 8> pixels;
  };
  const Case cases[] = {
      {0x0001, 0, {1, 2, 3, 4, 5, 6, 7, 0x0F}},
      {0x0001, 3, {4, 2, 3, 4, 5, 6, 7, 0x0F}},
      {0x0801, 0, {0x0F, 7, 6, 5, 4, 3, 2, 1}},
      {0x1001, 0, {8, 2, 3, 4, 5, 6, 7, 0x0F}},
      {0x4001, 0, {0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x0F}},
      {0xF801, 1, {0x0F, 0x37, 0x36, 0x35, 0x34, 0x33, 0x32, 0x37}},
  };
  for (const Case& c : cases) {
    SetPlaneEntry(kPlaneB, 32, 0, 0, c.entry);
    VdpRenderLine(vdp, c.line);
    EXPECT_EQ(Pixels(c.line, 0, 8), Bytes(c.pixels.begin(), c.pixels.end())) << std::hex << c.entry;
  }
}

TEST_F(Render, PlaneATransparentPixelsShowPlaneB) {
  SetSolidTile(1, 9);
  SetTileRow(2, 0, 0x10200304);
  SetPlaneEntry(kPlaneB, 32, 0, 0, 0x0001);
  SetPlaneEntry(kPlaneA, 32, 0, 0, 0x2002);
  VdpRenderLine(vdp, 0);
  EXPECT_EQ(Pixels(0, 0, 8), (Bytes{0x11, 9, 0x12, 9, 9, 0x13, 9, 0x14}));
}

// Scrolling, checked against a pixel-by-pixel model of one plane.
class Scroll : public Render {
 protected:
  static std::uint32_t Pixel(std::uint32_t tile, std::uint32_t row, std::uint32_t i) {
    return (tile + row * 3 + i) % 15 + 1;
  }
  static std::uint32_t EntryAt(std::uint32_t column, std::uint32_t row) {
    const std::uint32_t tile = 1 + (column * 7 + row * 5) % 61;
    return tile | (column % 4) << 13;
  }

  // Fills the chosen plane (width x height entries) with distinct tiles and
  // leaves the other plane transparent.
  void FillPlane(int plane, std::uint32_t width, std::uint32_t height) {
    for (std::uint32_t t = 1; t < 62; ++t)
      for (std::uint32_t r = 0; r < 8; ++r) {
        std::uint32_t v = 0;
        for (std::uint32_t i = 0; i < 8; ++i) v = v << 4 | Pixel(t, r, i);
        SetTileRow(t, r, v);
      }
    const std::uint32_t base = plane ? kPlaneB : kPlaneA;
    for (std::uint32_t row = 0; row < height; ++row)
      for (std::uint32_t column = 0; column < width; ++column)
        SetPlaneEntry(base, width, column, row, EntryAt(column, row));
  }

  // What screen pixel X of a line shows with horizontal scroll s and the
  // vertical scroll of each two-cell column.
  static std::uint8_t Expected(std::uint32_t width, std::uint32_t height, std::uint32_t s, std::uint32_t x,
                               std::uint32_t y) {
    const std::uint32_t px = (x - s) % (width * 8);
    const std::uint32_t py = y % (height * 8);
    const std::uint32_t entry = EntryAt(px / 8, py / 8);
    return static_cast<std::uint8_t>((entry >> 13) * 16 + Pixel(entry & 0x7FF, py % 8, px % 8));
  }
};

TEST_F(Scroll, PlanesFollowScrollModes) {
  struct Case {
    int plane;
    std::uint32_t reg11, reg16, line;
    std::uint32_t tableScroll;  // expected horizontal scroll, read from the table by mode
    std::uint32_t vscroll;
  };
  const Case cases[] = {
      {1, 0x00, 0x00, 0, 1, 0},        // mode 0, scroll 1: column 0 shows pixel 7 of the last entry
      {0, 0x00, 0x00, 5, 0x3F8, 3},    // a large scroll, plane A
      {1, 0x01, 0x00, 9, 0, 0},        // mode 1: unscrolled
      {1, 0x02, 0x11, 13, 0x2222, 7},  // mode 2: the band's first line (8), 64 x 64 plane
      {0, 0x03, 0x01, 13, 0x3333, 2},  // mode 3: per line, 64 x 32 plane
      {1, 0x03, 0x30, 200, 0x0123, 0x3F0},
  };
  for (const Case& c : cases) {
    SetUp();
    Reg(11, c.reg11);
    Reg(16, c.reg16);
    const std::uint32_t width = ((c.reg16 & 3) + 1) * 32;
    const std::uint32_t height = (((c.reg16 >> 4) & 3) + 1) * 32;
    FillPlane(c.plane, width, height);
    // Table words: every line of plane A and plane B holds a distinct value;
    // the one the mode selects for this plane is the case's.
    for (std::uint32_t l = 0; l < 224; ++l) {
      SetVramWord(kHScroll + l * 4, 0x100 + l);
      SetVramWord(kHScroll + l * 4 + 2, 0x200 + l);
    }
    const std::uint32_t tableLine = c.reg11 == 0 ? 0 : c.reg11 == 2 ? (c.line & ~7u) : c.line;
    if (c.reg11 != 1) SetVramWord(kHScroll + tableLine * 4 + c.plane * 2, c.tableScroll);
    vdp.vsram[c.plane] = static_cast<std::uint16_t>(c.vscroll);
    vdp.vsram[1 - c.plane] = 0x155;
    VdpSetLine(vdp, c.line);  // fetches the whole-screen scroll
    VdpRenderLine(vdp, c.line);
    for (std::uint32_t x = 0; x < 320; ++x)
      ASSERT_EQ(Line(c.line)[x], Expected(width, height, c.tableScroll & 0x3FF, x, c.vscroll + c.line))
          << "case reg11=" << c.reg11 << " plane " << c.plane << " x " << x;
  }
}

TEST_F(Scroll, LastEntryPixelSevenAtColumnZero) {
  SetTileRow(5, 0, 0x0000000C);
  SetPlaneEntry(kPlaneB, 32, 31, 0, 5);
  SetVramWord(kHScroll + 2, 1);
  VdpRenderLine(vdp, 0);
  EXPECT_EQ(Line(0)[0], 0x0C);
  EXPECT_EQ(Line(0)[-7], 0);  // the entry's first seven pixels spill left
}

TEST_F(Scroll, PerColumnVerticalScroll) {
  Reg(11, 0x04);
  FillPlane(1, 32, 32);
  for (int k = 0; k < 20; ++k) {
    vdp.vsram[2 * k] = 0x3FF;  // plane A's words must not leak into plane B
    vdp.vsram[2 * k + 1] = static_cast<std::uint16_t>(k * 13);
  }
  vdp.vsram[1] = 40;  // column pair 0 and the 41st column
  for (const std::uint32_t scroll : {0u, 3u}) {
    SetVramWord(kHScroll + 2, scroll);
    VdpRenderLine(vdp, 50);
    for (std::uint32_t x = 0; x < 320; ++x) {
      // Screen column c starts at c * 8 - ((-scroll) AND 7); the 41st uses word 1.
      const std::uint32_t c = (x + ((0u - scroll) & 7)) / 8;
      const std::uint32_t v = c < 40 ? vdp.vsram[2 * (c / 2) + 1] : vdp.vsram[1];
      ASSERT_EQ(Line(50)[x], Expected(32, 32, scroll, x, v + 50)) << x << " scroll " << scroll;
    }
  }
}

TEST_F(Render, DoubleHeightDrawsBothFieldRowsWithSixteenRowTiles) {
  Reg(12, 0x87);
  // Tile 1 of 64 bytes, 16 rows 4 bytes apart; vertical flip counts back from 15.
  SetTileRow(2, 2, 0x11111111);   // tile 1, row 2 (64 + 8)
  SetTileRow(2, 3, 0x22222222);   // tile 1, row 3
  SetTileRow(3, 5, 0x44444444);   // tile 1, row 13 (64 + 52)
  SetPlaneEntry(kPlaneB, 32, 0, 0, 0x0001);
  SetPlaneEntry(kPlaneB, 32, 1, 0, 0x1001);
  VdpSetLine(vdp, 1);
  VdpRenderLine(vdp, 1);  // picture rows 2 and 3
  EXPECT_EQ(Pixels(2, 0, 8), Bytes(8, 1));
  EXPECT_EQ(Pixels(3, 0, 8), Bytes(8, 2));
  EXPECT_EQ(Pixels(2, 8, 8), Bytes(8, 4));
  EXPECT_EQ(VdpPictureRows(vdp), 448);
  // The vertical scroll counts field rows: 2 moves the plane up one line.
  vdp.vsram[1] = 2;
  VdpSetLine(vdp, 0);
  VdpRenderLine(vdp, 0);
  EXPECT_EQ(Pixels(0, 0, 8), Bytes(8, 1));
  EXPECT_EQ(Pixels(1, 0, 8), Bytes(8, 2));
  // Pattern index 0x7FF wraps at the end of VRAM instead of reading past it.
  vdp.vsram[1] = 0;
  SetVramWord((0x7FF * 64 + 8) & 0xFFFF, 0x3333);
  SetVramWord((0x7FF * 64 + 10) & 0xFFFF, 0x3333);
  SetPlaneEntry(kPlaneB, 32, 0, 0, 0x07FF);
  VdpSetLine(vdp, 1);
  VdpRenderLine(vdp, 1);
  EXPECT_EQ(Pixels(2, 0, 8), Bytes(8, 3));
  // The single interlaced mode keeps eight-row tiles and 224 rows.
  Reg(12, 0x83);
  EXPECT_EQ(VdpPictureRows(vdp), 224);
}

// One pixel column where every layer is present, in each combination of
// priorities: B = colour 1, A = 2, window = 3, sprite = 4. The window takes
// plane A's place.
TEST_F(Render, LayerOrder) {
  for (std::uint32_t t = 1; t <= 4; ++t) SetSolidTile(t, t);
  struct Case {
    int b, a, window, sprite;  // -1 absent, else the priority bit
    std::uint8_t expected;
  };
  const Case cases[] = {
      {0, 0, -1, -1, 2}, {1, 0, -1, -1, 1}, {1, 1, -1, -1, 2}, {0, -1, -1, 0, 4}, {1, 0, -1, 0, 1},
      {1, 1, -1, 1, 4},  {0, 0, 0, -1, 3},  {0, 1, 0, -1, 3},  {1, 0, 1, -1, 3}, {0, 0, 0, 0, 4},
      {0, 0, 1, 0, 3},   {1, 1, 0, 0, 1},   {0, -1, -1, -1, 1},
  };
  for (const Case& c : cases) {
    SetPlaneEntry(kPlaneB, 32, 0, 0, c.b < 0 ? 0 : 1 | c.b << 15);
    SetPlaneEntry(kPlaneA, 32, 0, 0, c.a < 0 ? 0 : 2 | c.a << 15);
    Reg(17, c.window < 0 ? 0 : 0x01);  // window columns 0-1
    Reg(18, c.window < 0 ? 0 : 0x01);  // window rows 0
    SetVramWord(kWindow, c.window < 0 ? 0 : 3 | c.window << 15);
    SetSprite(0, 128, 0, 0, c.sprite < 0 ? 0 : 4 | c.sprite << 15, 128);
    VdpRenderLine(vdp, 0);
    EXPECT_EQ(Line(0)[0], c.expected) << c.b << c.a << c.window << c.sprite;
  }
}

TEST_F(Render, WindowRectangle) {
  SetSolidTile(3, 3);
  SetSolidTile(2, 2);
  for (std::uint32_t row = 0; row < 28; ++row)
    for (std::uint32_t col = 0; col < 64; ++col) SetVramWord(kWindow + (row * 64 + col) * 2, 3);
  for (std::uint32_t col = 0; col < 32; ++col) SetPlaneEntry(kPlaneA, 32, col, 2, 2);

  // Register 17 = 0, register 18 = 0x02: full width on lines 0-15.
  Reg(17, 0x00);
  Reg(18, 0x02);
  VdpRenderLine(vdp, 15);
  VdpRenderLine(vdp, 16);
  EXPECT_EQ(Pixels(15, 0, 320), Bytes(320, 3));
  EXPECT_EQ(Pixels(16, 0, 320), Bytes(320, 2));

  // 0x1C upwards with register 17 = 0: no window at all.
  Reg(18, 0x1C);
  VdpRenderLine(vdp, 16);
  EXPECT_EQ(Pixels(16, 0, 320), Bytes(320, 2));

  // Right part from column 36, bottom part from row 2.
  Reg(17, 0x92);
  Reg(18, 0x82);
  VdpRenderLine(vdp, 16);
  EXPECT_EQ(Pixels(16, 0, 288), Bytes(288, 2));
  EXPECT_EQ(Pixels(16, 288, 32), Bytes(32, 3));
}

TEST_F(Render, WindowHidesPlaneAEvenWhereItIsTransparent) {
  SetSolidTile(1, 1);
  SetSolidTile(2, 2);
  SetTileRow(3, 0, 0x30000003);  // window tile: only its first and last pixel
  for (std::uint32_t col = 0; col < 32; ++col) {
    SetPlaneEntry(kPlaneB, 32, col, 0, 1);
    SetPlaneEntry(kPlaneA, 32, col, 0, 2);
  }
  for (std::uint32_t col = 0; col < 64; ++col) SetVramWord(kWindow + col * 2, 3);
  Reg(17, 0x82);  // window from column 4 on
  Reg(18, 0x01);
  // Plane A scrolled by 3: its tile straddling the window's edge shows up
  // to column 31 only.
  SetVramWord(kHScroll, 3);
  VdpRenderLine(vdp, 0);
  EXPECT_EQ(Pixels(0, 28, 8), (Bytes{2, 2, 2, 2, 3, 1, 1, 1}));
  EXPECT_EQ(Pixels(0, 36, 4), (Bytes{1, 1, 1, 3}));
  EXPECT_EQ(Pixels(0, 0, 28), Bytes(28, 2));
}

TEST_F(Render, ColoursChangedBetweenLinesShowFromTheNextLine) {
  SetSolidTile(1, 1);
  for (std::uint32_t col = 0; col < 32; ++col) SetPlaneEntry(kPlaneB, 32, col, 0, 1);
  Command(0xC002, 0x0000);  // CRAM entry 1
  VdpWriteWord(vdp, 0xC00000, 0x000E);
  VdpBeginFrame(vdp);
  VdpRenderLine(vdp, 0);
  VdpRenderLine(vdp, 1);
  Command(0xC002, 0x0000);
  VdpWriteWord(vdp, 0xC00000, 0x0E00);
  VdpRenderLine(vdp, 2);
  const std::uint32_t* tables[3] = {VdpRowColours(vdp, 0), VdpRowColours(vdp, 1), VdpRowColours(vdp, 2)};
  EXPECT_EQ(tables[0], tables[1]);  // one table while CRAM stays
  EXPECT_NE(tables[1], tables[2]);
  EXPECT_EQ(tables[1][1], 0xE00000u);  // 0x00RRGGBB
  EXPECT_EQ(tables[2][1], 0x0000E0u);
  // Shadowed and highlighted colours follow the colour.
  EXPECT_EQ(tables[2][kVdpShadowBase + 1], 0x000070u);
  EXPECT_EQ(tables[2][kVdpHighlightBase + 1], 0x7070E0u);
  // The next frame starts with a table of its own.
  VdpBeginFrame(vdp);
  VdpRenderLine(vdp, 0);
  EXPECT_EQ(VdpRowColours(vdp, 0), tables[0]);
  EXPECT_EQ(tables[0][1], 0x0000E0u);
  // The picture's pixels are the colours of their rows' tables.
  std::vector<std::uint32_t> picture(320 * 224);
  VdpPicture(vdp, picture.data(), 320);
  EXPECT_EQ(picture[0], 0x0000E0u);
  EXPECT_EQ(picture[319], 0x0000E0u);
}

TEST_F(Render, WindowRowsHoldSixtyFourOrThirtyTwoEntries) {
  SetSolidTile(3, 3);
  Reg(17, 0x01);  // columns 0-1
  Reg(18, 0x00);
  SetVramWord(kWindow + 64 * 2, 3);  // row 1, column 0 in 40-cell mode
  VdpRenderLine(vdp, 8);
  EXPECT_EQ(Line(8)[0], 3);
  Reg(12, 0x00);
  SetVramWord(kWindow + 32 * 2 + 2, 3);  // row 1, column 1 in 32-cell mode
  VdpRenderLine(vdp, 8);
  EXPECT_EQ(Line(8)[8], 3);
}

TEST_F(Render, WindowStaysOnItsLine) {
  SetSolidTile(3, 3);
  for (std::uint32_t col = 0; col < 64; ++col) SetVramWord(kWindow + col * 2, 3);
  Reg(17, 0x1F);  // asks for columns 0-61
  Reg(18, 0x01);
  VdpRenderLine(vdp, 0);
  EXPECT_EQ(Pixels(0, 0, 320), Bytes(320, 3));
  EXPECT_EQ(Line(1)[0], kSentinel);
  EXPECT_EQ(Line(0)[320], 0);  // plane B's 41st column, not the window
}

}  // namespace
