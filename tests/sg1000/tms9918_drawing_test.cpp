// The TMS9918's line drawers, sprites and coincidence test.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "sg1000/sg1000.h"

namespace {

using Line = std::array<std::uint8_t, kTmsPictureWidth>;

class TmsDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(TmsInit(*chip, nullptr, 320, 240), nullptr);
    for (int i = 0; i < 16; ++i) chip->colourMap[i] = i;
    // Graphics I, display on; names at 0x1800, colours 0x2000, patterns 0,
    // sprite attributes 0x1B00, sprite patterns 0x3800.
    const std::uint8_t registers[8] = {0x00, 0x40, 0x06, 0x80, 0x00, 0x36, 0x07, 0x01};
    for (int r = 0; r < 8; ++r) TmsWriteRegister(*chip, r, registers[r]);
  }

  void Poke(std::uint32_t address, std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t b : bytes) chip->memory[address++ & 0x3FFF] = b;
  }
  // Sprite i: Y, X, pattern, colour byte; the entry after it ends the table.
  void Sprite(int i, std::uint8_t y, std::uint8_t x, std::uint8_t pattern, std::uint8_t colour) {
    Poke(chip->spriteAttributeTable + i * 4, {y, x, pattern, colour, 0xD0});
  }
  // Sprite pattern p: every row `row` (and `right` for the right half of a 16 x 16 one).
  void SpritePattern(int p, std::uint8_t row, std::uint8_t right = 0) {
    for (int r = 0; r < 16; ++r) {
      chip->memory[chip->spritePatternTable + p * 8 + r] = row;
      chip->memory[chip->spritePatternTable + p * 8 + 16 + r] = right;
    }
  }

  Line Sprites(int y) {
    Line line{};
    TmsDrawSprites(*chip, y, line.data());
    return line;
  }
  // The line as one character per pixel: '.' for 0, else the colour in hex.
  static std::string Text(const Line& line, int from, int count) {
    std::string text;
    for (int x = from; x < from + count; ++x) text += line[x] ? "0123456789ABCDEF"[line[x] & 15] : '.';
    return text;
  }

  std::unique_ptr<Tms9918> chip = std::make_unique<Tms9918>();
};

TEST_F(TmsDrawingTest, TextLineSixPixelsPerCharacter) {
  TmsWriteRegister(*chip, 1, 0x50);
  TmsWriteRegister(*chip, 2, 0x02);  // names at 0x800
  TmsWriteRegister(*chip, 4, 0x02);  // patterns at 0x1000
  TmsWriteRegister(*chip, 7, 0xF4);
  Poke(0x800 + 40, {1, 2});               // name row 1
  Poke(0x1000 + 1 * 8 + 1, {0xA7});       // character 1, row 1: 101001 11 (bits 1-0 unused)
  Poke(0x1000 + 2 * 8 + 1, {0xFC});
  Line line;
  line.fill(0xEE);
  TmsDrawText(*chip, 9, line.data());
  EXPECT_EQ(line[7], 0xEE);
  EXPECT_EQ(Text(line, 8, 12), "F4F44FFFFFFF");
  EXPECT_EQ(line[248], 0xEE);

  TmsWriteRegister(*chip, 1, 0x10);  // display off: the background only
  line.fill(0xEE);
  TmsDrawText(*chip, 9, line.data());
  EXPECT_EQ(Text(line, 8, 4), "4444");
  EXPECT_EQ(line[247], 4);
  EXPECT_EQ(line[248], 0xEE);
}

TEST_F(TmsDrawingTest, GraphicsOneUsesOneColourPairPerEightPatterns) {
  Poke(0x1800 + 2 * 32 + 1, {0x11});  // name row 2, column 1: pattern 0x11
  Poke(0x0000 + 0x11 * 8 + 3, {0xC3});
  Poke(0x2000 + 0x11 / 8, {0x8A});
  Poke(0x2000, {0x50});  // pattern 0 everywhere else: colour 0 shows the backdrop (1)
  Line line{};
  TmsDrawGraphics1(*chip, 19, line.data());
  EXPECT_EQ(Text(line, 0, 16), "1111111188AAAA88");

  TmsWriteRegister(*chip, 1, 0x00);
  TmsWriteRegister(*chip, 7, 0x07);
  TmsDrawGraphics1(*chip, 19, line.data());
  EXPECT_EQ(Text(line, 0, 16), "7777777777777777");
}

TEST_F(TmsDrawingTest, GraphicsTwoGivesEachThirdItsPatternsAndRowColours) {
  TmsWriteRegister(*chip, 0, 0x02);
  TmsWriteRegister(*chip, 3, 0xFF);  // colours 0x2000-0x37FF
  TmsWriteRegister(*chip, 4, 0x03);  // patterns 0x0000-0x17FF
  for (int third = 0; third < 3; ++third) {
    const std::uint32_t offset = third * 0x800 + 5 * 8 + 2;  // pattern 5, row 2
    Poke(0x0000 + offset, {static_cast<std::uint8_t>(0xF0 >> third)});
    Poke(0x2000 + offset, {static_cast<std::uint8_t>(0x20 + third * 0x22)});  // 2/0, 4/2, 6/4
  }
  for (int y : {2, 66, 130}) Poke(0x1800 + (y >> 3) * 32, {5});
  // Colour 0 shows the backdrop, colour 1.
  const char* expected[] = {"22221111", "24444222", "44666644"};
  int third = 0;
  for (int y : {2, 66, 130}) {
    Line line{};
    TmsDrawGraphics2(*chip, y, line.data());
    EXPECT_EQ(Text(line, 0, 8), expected[third++]) << y;
  }
}

TEST_F(TmsDrawingTest, MulticolourDrawsBlocksOfFourFromTwoBytesPerNameRow) {
  TmsWriteRegister(*chip, 1, 0x48);
  TmsWriteRegister(*chip, 4, 0x01);  // patterns at 0x800
  // Name row 5 uses bytes 2 and 3 of its patterns (5 mod 4 = 1).
  Poke(0x1800 + 5 * 32, {7});
  Poke(0x800 + 7 * 8 + 2, {0x3C, 0x9A});
  Line line{};
  TmsDrawMulticolour(*chip, 41, line.data());
  EXPECT_EQ(Text(line, 0, 8), "3333CCCC");
  TmsDrawMulticolour(*chip, 45, line.data());
  EXPECT_EQ(Text(line, 0, 8), "9999AAAA");
}

TEST_F(TmsDrawingTest, SpritesAtTheEdgesAndOnTheirLines) {
  SpritePattern(0, 0xFF);
  SpritePattern(4, 0xFF, 0xFF);
  struct Case {
    const char* what;
    bool large;
    std::uint8_t y, x, colour;
    int line;
    std::string pixels;  // columns 0-15 and 248-255
  };
  const Case cases[] = {
      {"X = 250 shows six columns", false, 10, 250, 0x02, 11, "................" "..222222"},
      {"early clock, 8 wide: not drawn", false, 10, 20, 0x82, 11, "................" "........"},
      {"early clock, 16 wide: columns 0-3", true, 10, 20, 0x82, 11, "2222............" "........"},
      {"shows one line below Y", false, 10, 0, 0x03, 11, "33333333........" "........"},
      {"not on line Y itself", false, 10, 0, 0x03, 10, "................" "........"},
      {"last line Y + 8", false, 10, 0, 0x03, 18, "33333333........" "........"},
      {"16 high reaches Y + 16", true, 10, 0, 0x03, 26, "3333333333333333" "........"},
      {"Y above the top wraps", false, 0xFC, 0, 0x04, 4, "44444444........" "........"},
      {"colour 0 is not drawn", false, 10, 0, 0x00, 11, "................" "........"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TmsWriteRegister(*chip, 1, c.large ? 0x42 : 0x40);
    Sprite(0, c.y, c.x, c.large ? 4 : 0, c.colour);
    const Line line = Sprites(c.line);
    EXPECT_EQ(Text(line, 0, 16) + Text(line, 248, 8), c.pixels);
  }
}

TEST_F(TmsDrawingTest, SixteenWideSpritesJoinTwoColumnsOfPatternBytes) {
  TmsWriteRegister(*chip, 1, 0x42);
  // Pattern numbers are taken in fours: 6 draws patterns 4-7.
  for (int r = 0; r < 16; ++r) {
    chip->memory[0x3800 + 4 * 8 + r] = 0x81;
    chip->memory[0x3800 + 4 * 8 + 16 + r] = 0x18;
  }
  Sprite(0, 0, 100, 6, 0x05);
  EXPECT_EQ(Text(Sprites(5), 100, 16), "5......5...55...");
}

TEST_F(TmsDrawingTest, FourSpritesPerLineInTableOrderTheFirstOnTop) {
  SpritePattern(0, 0xFF);
  for (int i = 0; i < 5; ++i) Sprite(i, 20, static_cast<std::uint8_t>(i * 4), 0, static_cast<std::uint8_t>(2 + i));
  // Each sprite overlaps the next by four columns; the fifth is not drawn.
  EXPECT_EQ(Text(Sprites(21), 0, 24), "22222222333344445555....");

  // Transparent sprites still take their places on the line.
  for (int i = 0; i < 4; ++i) Sprite(i, 20, 0, 0, 0x00);
  Sprite(4, 20, 40, 0, 0x06);
  EXPECT_EQ(Text(Sprites(21), 40, 8), "........");

  // The table ends at Y = 0xD0.
  Poke(chip->spriteAttributeTable, {0xD0, 0, 0, 0x07, 20, 0, 0, 0x07, 0xD0});
  EXPECT_EQ(Text(Sprites(21), 0, 8), "........");
}

TEST_F(TmsDrawingTest, CoincidenceOfSetPixels) {
  struct Case {
    const char* what;
    bool large;
    std::uint8_t y0, x0, row0, right0;
    std::uint8_t y1, x1, row1, right1;
    std::uint8_t colour1;
    bool collide;
  };
  const Case cases[] = {
      {"solid blocks overlapping", false, 10, 10, 0xFF, 0, 14, 14, 0xFF, 0, 2, true},
      {"boxes side by side", false, 10, 10, 0xFF, 0, 10, 18, 0xFF, 0, 2, false},
      {"boxes meet, pixels do not", false, 10, 10, 0xF0, 0, 10, 14, 0xF0, 0, 2, false},
      {"first on the left, pixels meet", false, 10, 10, 0xF8, 0, 10, 14, 0xF0, 0, 2, true},
      {"first on the right, pixels meet", false, 10, 14, 0xF0, 0, 10, 10, 0xF8, 0, 2, true},
      {"first on the right, pixels do not", false, 10, 14, 0xF0, 0, 10, 10, 0xF0, 0, 2, false},
      {"one row in common", false, 10, 10, 0xFF, 0, 17, 10, 0xFF, 0, 2, true},
      {"rows one apart", false, 10, 10, 0xFF, 0, 18, 10, 0xFF, 0, 2, false},
      {"transparent sprite", false, 10, 10, 0xFF, 0, 14, 14, 0xFF, 0, 0, false},
      {"across X = 256", false, 10, 254, 0xFF, 0, 10, 2, 0xFF, 0, 2, true},
      {"16 wide: the right halves meet", true, 10, 0, 0x00, 0x01, 10, 15, 0x80, 0, 2, true},
      {"16 wide: only the left halves", true, 10, 0, 0x80, 0x00, 10, 15, 0x80, 0, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TmsWriteRegister(*chip, 1, c.large ? 0x42 : 0x40);
    SpritePattern(0, c.row0, c.right0);
    SpritePattern(4, c.row1, c.right1);
    Sprite(0, c.y0, c.x0, 0, 0x0F);
    Sprite(1, c.y1, c.x1, 4, c.colour1);
    EXPECT_EQ(TmsCheckCollisions(*chip), c.collide);
  }
  // Sprites after the end of the table do not count.
  TmsWriteRegister(*chip, 1, 0x40);
  SpritePattern(0, 0xFF);
  Sprite(0, 10, 10, 0, 0x0F);
  Poke(chip->spriteAttributeTable + 4, {0xD0, 10, 0, 0x0F});
  EXPECT_FALSE(TmsCheckCollisions(*chip));
}

TEST_F(TmsDrawingTest, TheFrameEndRaisesTheCoincidenceFlag) {
  SpritePattern(0, 0xFF);
  Sprite(0, 10, 10, 0, 0x0F);
  Sprite(1, 12, 12, 0, 0x0F);
  while (!TmsLine(*chip)) {
  }
  EXPECT_EQ(TmsReadStatus(*chip), kTmsStatusFrame | kTmsStatusCoincidence);
  EXPECT_EQ(TmsReadStatus(*chip), 0);
}

}  // namespace
