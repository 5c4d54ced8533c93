// The Master System video chip: the port protocol, registers, colour memory
// into the chip's colours (also the Game Gear's), the status and counters,
// the line and frame interrupts, the tile cache and the lines it draws.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "sms/sms.h"

namespace {

class SmsVdpTest : public ::testing::Test {
 protected:
  void SetUp() override { SmsVdpCreate(console->video, false); }

  void Control(std::uint8_t first, std::uint8_t second) {
    SmsVdpWrite(*console, kSmsVdpControlPort, first);
    SmsVdpWrite(*console, kSmsVdpControlPort, second);
  }
  void Data(std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t b : bytes) SmsVdpWrite(*console, kSmsVdpDataPort, b);
  }
  std::uint8_t ReadData() { return SmsVdpRead(*console, kSmsVdpDataPort); }
  void SetRegister(int r, std::uint8_t value) { Control(value, static_cast<std::uint8_t>(0x80 | r)); }
  std::uint8_t* Vram() { return console->video.videoMemory; }
  std::uint16_t Register(int r) { return console->video.vdp.registers[r]; }
  std::uint32_t Colour(int i) { return console->video.palette[i]; }

  // Runs lines first..last (inclusive) of the beam; returns the lines after
  // which the interrupt output was up.
  std::vector<int> RunLines(int first, int last) {
    std::vector<int> up;
    for (int line = first; line <= last; ++line) {
      if (SmsVdpStartLine(console->video, line)) up.push_back(line);
    }
    return up;
  }

  // Rows of a tile as bit planes: four bytes per row.
  void PutTile(int tile, const std::array<std::array<std::uint8_t, 4>, 8>& rows) {
    for (int r = 0; r < 8; ++r) std::memcpy(Vram() + tile * 32 + r * 4, rows[static_cast<std::size_t>(r)].data(), 4);
  }
  void SolidTile(int tile, int colour) {
    std::array<std::uint8_t, 4> row{};
    for (int plane = 0; plane < 4; ++plane) row[static_cast<std::size_t>(plane)] = (colour >> plane) & 1 ? 0xFF : 0;
    PutTile(tile, {row, row, row, row, row, row, row, row});
  }
  // Row 0: 9 8 8 8 8 8 8 10; row 7: 0 0 0 0 0 0 0 4; other rows 0.
  void AsymmetricTile(int tile) {
    PutTile(tile, {{{0x80, 0x01, 0x00, 0xFF}, {}, {}, {}, {}, {}, {}, {0x00, 0x00, 0x01, 0x00}}});
  }
  std::vector<int> CacheRow(int variant, int tile, int row) {
    const std::uint8_t* p = console->video.tileCache + variant * 32768 + tile * 64 + row * 8;
    return {p, p + 8};
  }

  std::unique_ptr<SmsConsole> console = std::make_unique<SmsConsole>();
};

TEST_F(SmsVdpTest, CreationStartsAFreshChip) {
  Vram()[100] = 7;
  console->video.colourMemory[3] = 7;
  console->video.palette[31] = 0x080808;
  SetRegister(2, 0xFF);
  SmsVdpWrite(*console, kSmsVdpControlPort, 0x12);  // half a command left behind
  console->video.status = 0xE0;
  SmsVdpCreate(console->video, false);
  // What the console's start-up firmware leaves behind.
  for (int r = 0; r < 16; ++r) EXPECT_EQ(Register(r), r < 11 ? kSmsStartRegisters[r] : 0) << r;
  EXPECT_EQ(Register(0), 0x36);
  EXPECT_EQ(Register(10), 0xFF);
  EXPECT_EQ(SmsVdpRead(*console, kSmsVdpControlPort), 0);
  EXPECT_EQ(Vram()[100], 0);
  EXPECT_EQ(console->video.colourMemory[3], 0);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(Colour(i), 0u) << i;
  Control(0x00, 0x40);  // the next pair starts afresh
  Data({0x11});
  EXPECT_EQ(Vram()[0], 0x11);
}

TEST_F(SmsVdpTest, VideoMemoryWritesAndReads) {
  Control(0x00, 0x40);
  Data({0x11, 0x22});
  EXPECT_EQ(Vram()[0], 0x11);
  EXPECT_EQ(Vram()[1], 0x22);

  Control(0x00, 0x00);  // a read command fills the read buffer at once
  EXPECT_EQ(ReadData(), 0x11);
  EXPECT_EQ(ReadData(), 0x22);

  Control(0xFF, 0x7F);  // past the end continues at 0
  Data({0xA1, 0xA2});
  EXPECT_EQ(Vram()[0x3FFF], 0xA1);
  EXPECT_EQ(Vram()[0], 0xA2);
  Control(0xFF, 0x3F);
  EXPECT_EQ(ReadData(), 0xA1);
  EXPECT_EQ(ReadData(), 0xA2);

  // A write command leaves the read buffer alone; data writes do too.
  Vram()[0x200] = 0x55;
  Control(0x00, 0x02);
  Control(0x00, 0x43);
  Data({0x66});
  EXPECT_EQ(Vram()[0x300], 0x66);
  EXPECT_EQ(ReadData(), 0x55);
  EXPECT_EQ(ReadData(), 0x00);  // read from 0x301 after the write
}

TEST_F(SmsVdpTest, RegistersAndCommandsThatLookLikeThem) {
  Control(0x26, 0x88);
  EXPECT_EQ(Register(8), 0x26);
  Control(0x12, 0x8F);
  EXPECT_EQ(Register(15), 0x12);
  // 0x9xxx-0xBxxx are video memory addresses, not register writes.
  Control(0x34, 0x92);
  EXPECT_EQ(Register(2), 0xFF);
  Data({0x77});
  EXPECT_EQ(Vram()[0x1234], 0x77);
  Control(0x00, 0xB0);
  Data({0x78});
  EXPECT_EQ(Vram()[0x3000], 0x78);
  // A data read leaves a pending first byte alone; a status read drops it.
  SmsVdpWrite(*console, kSmsVdpControlPort, 0x05);
  ReadData();
  SmsVdpWrite(*console, kSmsVdpControlPort, 0x87);
  EXPECT_EQ(Register(7), 0x05);
  SmsVdpWrite(*console, kSmsVdpControlPort, 0x06);
  EXPECT_EQ(SmsVdpRead(*console, kSmsVdpControlPort), 0);
  Control(0x09, 0x87);
  EXPECT_EQ(Register(7), 0x09);
}

TEST_F(SmsVdpTest, ColourMemoryWritesGoToTheColours) {
  Control(0x05, 0xC0);
  Data({0x3F});
  EXPECT_EQ(console->video.colourMemory[5], 0x3F);
  EXPECT_EQ(Colour(5), 0xF8F8F8u);  // white, components with their low three bits clear
  EXPECT_EQ(Colour(4), 0u);
  // Red in bits 0-1, green 2-3, blue 4-5; four even levels.
  Data({0x24});
  EXPECT_EQ(Colour(6), 0x0050A8u);
  // Past entry 31 continues at 0; reads give 0 and change nothing.
  Control(0x1F, 0xC0);
  Data({0x03, 0x0C});
  EXPECT_EQ(Colour(31), 0xF80000u);
  EXPECT_EQ(Colour(0), 0x00F800u);
  EXPECT_EQ(ReadData(), 0);
  Data({0x30});
  EXPECT_EQ(Colour(1), 0x0000F8u);
  // Loaded colour memory gives the same colours again.
  console->video.palette[6] = 0;
  SmsVdpRebuildPalette(console->video);
  EXPECT_EQ(Colour(6), 0x0050A8u);
  EXPECT_EQ(Colour(31), 0xF80000u);
}

TEST_F(SmsVdpTest, GameGearColoursAreTwelveBitWordsWrittenByTheirOddByte) {
  SmsVdpCreate(console->video, true);
  Control(0x06, 0xC0);  // colour 3 is bytes 6 and 7
  Data({0x5F});         // green 5, red 15: waits for its odd byte
  EXPECT_EQ(Colour(3), 0u);
  Data({0x0A});  // blue 10
  EXPECT_EQ(console->video.colourMemory[6], 0x5F);
  EXPECT_EQ(console->video.colourMemory[7], 0x0A);
  EXPECT_EQ(Colour(3), 0xF850A8u);
  // Pure blue and pure red, the colours a Master System reading would swap for black and yellow.
  Control(0x3C, 0xC0);  // colour 30, then on past the end of the 64 bytes to colour 0
  Data({0x00, 0x0F, 0x0F, 0x00, 0xF0, 0x00});
  EXPECT_EQ(Colour(30), 0x0000F8u);
  EXPECT_EQ(Colour(31), 0xF80000u);
  EXPECT_EQ(Colour(0), 0x00F800u);
  console->video.palette[3] = 0;
  SmsVdpRebuildPalette(console->video);
  EXPECT_EQ(Colour(3), 0xF850A8u);
  EXPECT_EQ(Colour(30), 0x0000F8u);
}

TEST_F(SmsVdpTest, CountersFollowTheBeam) {
  struct Case {
    int line;
    std::uint8_t v;
  };
  const Case cases[] = {{0, 0x00}, {191, 0xBF}, {192, 0xC0}, {218, 0xDA}, {219, 0xD5}, {240, 0xEA}, {261, 0xFF}};
  for (const Case& c : cases) {
    SmsVdpStartLine(console->video, c.line);
    EXPECT_EQ(SmsVdpVCounter(console->video), c.v) << c.line;
    EXPECT_EQ(SmsVCounterOfLine(c.line), c.v) << c.line;
  }
  // The H counter counts pixel pairs: 0x00 at the first picture pixel
  // (after the blank part that begins a line), up to 0x93, then on from 0xE9.
  EXPECT_EQ(SmsHCounterAt(kSmsBlankCycles), 0x00);
  EXPECT_EQ(SmsHCounterAt(kSmsBlankCycles + 100), 0x4B);
  EXPECT_EQ(SmsHCounterAt(227), 0x7F);  // the last picture pixels
  EXPECT_EQ(SmsHCounterAt(0), 0x80);    // the line begins in the border after them
  EXPECT_EQ(SmsHCounterAt(26), 0x93);
  EXPECT_EQ(SmsHCounterAt(27), 0xE9);
  EXPECT_EQ(SmsHCounterAt(kSmsBlankCycles - 1), 0xFF);
  EXPECT_EQ(SmsHCounterAt(500), 0x7F);
}

TEST_F(SmsVdpTest, FrameInterruptIsHeldUntilTheStatusIsRead) {
  SetRegister(1, 0x60);  // display on, frame interrupt enabled
  EXPECT_EQ(RunLines(0, 192), std::vector<int>{});
  EXPECT_EQ(RunLines(193, 195), (std::vector<int>{193, 194, 195}));  // line 0xC1 raised it
  EXPECT_TRUE(SmsVdpIrqPending(console->video));
  SetRegister(1, 0x40);  // the enable bit gates the flag at once
  EXPECT_FALSE(SmsVdpIrqPending(console->video));
  SetRegister(1, 0x60);
  EXPECT_TRUE(SmsVdpIrqPending(console->video));
  SmsVdpWrite(*console, kSmsVdpControlPort, 0x12);  // half a command
  EXPECT_EQ(SmsVdpRead(*console, kSmsVdpControlPort), kSmsStatusFrame);
  EXPECT_FALSE(SmsVdpIrqPending(console->video));
  EXPECT_EQ(SmsVdpRead(*console, kSmsVdpControlPort), 0);
  Control(0x0C, 0x87);  // the read dropped the half command
  EXPECT_EQ(Register(7), 0x0C);
  // With the enable bit clear the flag is still set and read.
  SetRegister(1, 0x40);
  RunLines(193, 193);
  EXPECT_FALSE(SmsVdpIrqPending(console->video));
  EXPECT_EQ(SmsVdpRead(*console, kSmsVdpControlPort), kSmsStatusFrame);
}

TEST_F(SmsVdpTest, LineInterruptCountsDownRegisterTen) {
  // The counter runs out at the end of a line; the interrupt is up as the
  // next line begins (and the V counter shows that line).
  struct Case {
    std::uint8_t r10;
    std::vector<int> lines;  // lines whose start raises the line interrupt (status read there)
  };
  const Case cases[] = {
      {0, {}},  // after every line 0-192: checked by count below
      {63, {64, 128, 192}},
      {95, {96, 192}},
      {191, {192}},
      {192, {193}},  // the line after the picture still counts
      {193, {}},
      {0xFF, {}},
  };
  for (const Case& c : cases) {
    SmsVdpCreate(console->video, false);
    SetRegister(0, 0x16);  // line interrupt enabled
    SetRegister(1, 0x40);  // frame interrupt not
    SetRegister(10, c.r10);
    RunLines(193, 261);  // blanking lines load the counter
    std::vector<int> raised;
    for (int line = 0; line < 262; ++line) {
      if (SmsVdpStartLine(console->video, line)) {
        raised.push_back(line);
        SmsVdpRead(*console, kSmsVdpControlPort);  // acknowledged
      }
    }
    if (c.r10 == 0) {
      EXPECT_EQ(raised.size(), 193u);
      EXPECT_EQ(raised.front(), 1);
      EXPECT_EQ(raised.back(), 193);
    } else {
      EXPECT_EQ(raised, c.lines) << int{c.r10};
    }
  }
  // Held while not acknowledged, and gated by register 0 bit 4.
  SmsVdpCreate(console->video, false);
  SetRegister(0, 0x06);
  SetRegister(10, 2);
  RunLines(193, 261);
  SmsVdpRead(*console, kSmsVdpControlPort);  // the frame flag of line 193 out of the way
  EXPECT_EQ(RunLines(0, 3), std::vector<int>{});
  SetRegister(0, 0x16);
  EXPECT_TRUE(SmsVdpIrqPending(console->video));  // pending since line 2 ended
  EXPECT_EQ(SmsVdpRead(*console, kSmsVdpControlPort), 0);  // the line flag is not a status bit
  EXPECT_FALSE(SmsVdpIrqPending(console->video));
  // A new value of register 10 is taken at the next reload: the end of line
  // 5 (2, 1, 0, out), then after every line.
  SetRegister(10, 0);
  EXPECT_EQ(RunLines(4, 6), std::vector<int>{6});
  SmsVdpRead(*console, kSmsVdpControlPort);
  EXPECT_EQ(RunLines(7, 7), std::vector<int>{7});
}

TEST_F(SmsVdpTest, TileCacheHoldsFourVariants) {
  AsymmetricTile(3);
  AsymmetricTile(511);
  SmsVdpDecodeTiles(console->video);
  for (int tile : {3, 511}) {
    SCOPED_TRACE(tile);
    EXPECT_EQ(CacheRow(0, tile, 0), (std::vector<int>{9, 8, 8, 8, 8, 8, 8, 10}));
    EXPECT_EQ(CacheRow(0, tile, 7), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 4}));
    EXPECT_EQ(CacheRow(1, tile, 0), (std::vector<int>{10, 8, 8, 8, 8, 8, 8, 9}));
    EXPECT_EQ(CacheRow(1, tile, 7), (std::vector<int>{4, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(CacheRow(2, tile, 7), (std::vector<int>{9, 8, 8, 8, 8, 8, 8, 10}));
    EXPECT_EQ(CacheRow(2, tile, 0), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 4}));
    EXPECT_EQ(CacheRow(3, tile, 7), (std::vector<int>{10, 8, 8, 8, 8, 8, 8, 9}));
    EXPECT_EQ(CacheRow(3, tile, 0), (std::vector<int>{4, 0, 0, 0, 0, 0, 0, 0}));
  }
  EXPECT_EQ(CacheRow(0, 4, 0), (std::vector<int>(8, 0)));
  // Rebuilt from video memory each time.
  SolidTile(3, 15);
  SmsVdpDecodeTiles(console->video);
  EXPECT_EQ(CacheRow(3, 3, 4), (std::vector<int>(8, 15)));
}

// A picture set-up: name table at 0x3800, sprite table at 0x3F00 with no
// sprites, tile 1 solid colour 3.
class SmsRenderTest : public SmsVdpTest {
 protected:
  void SetUp() override {
    SmsVdpTest::SetUp();
    SetRegister(0, 0x00);  // no left column blank, no scroll locks
    SetRegister(1, 0x40);  // display on, 8 x 8 sprites
    SetRegister(2, 0xFF);
    SetRegister(5, 0xFF);
    Vram()[0x3F00] = 0xD0;
    SolidTile(1, 3);
  }
  void Name(int column, int row, std::uint16_t entry) {
    std::uint8_t* at = Vram() + 0x3800 + row * 64 + column * 2;
    at[0] = static_cast<std::uint8_t>(entry);
    at[1] = static_cast<std::uint8_t>(entry >> 8);
  }
  void Sprite(int i, int y, int x, int pattern) {
    Vram()[0x3F00 + i] = static_cast<std::uint8_t>(y);
    Vram()[0x3F80 + 2 * i] = static_cast<std::uint8_t>(x);
    Vram()[0x3F81 + 2 * i] = static_cast<std::uint8_t>(pattern);
  }
  std::vector<int> Line(int y) {
    SmsVdpStartLine(console->video, 0);   // a new frame takes register 9
    SmsVdpDecodeTiles(console->video);  // video memory was written directly
    std::uint8_t line[256];
    std::memset(line, 0xEE, sizeof line);
    SmsVdpRenderLine(console->video, y, line);
    return {line, line + 256};
  }
  static std::vector<int> Span(const std::vector<int>& line, int from, int count) {
    return {line.begin() + from, line.begin() + from + count};
  }
};

TEST_F(SmsRenderTest, NameTableEntriesPickTileVariantAndPalette) {
  AsymmetricTile(3);
  SolidTile(257, 6);
  Name(0, 0, 0x0001);
  Name(1, 0, 0x0801);  // second palette
  Name(2, 0, 0x0203);  // mirrored left-right
  Name(3, 0, 0x0403);  // mirrored top-bottom: line 0 shows row 7
  Name(4, 0, 0x0E03);  // both, second palette
  Name(5, 0, 0x1101);  // tile 257; the priority bit changes nothing
  const std::vector<int> line = Line(0);
  EXPECT_EQ(Span(line, 0, 8), std::vector<int>(8, 3));
  EXPECT_EQ(Span(line, 8, 8), std::vector<int>(8, 19));
  EXPECT_EQ(Span(line, 16, 8), (std::vector<int>{10, 8, 8, 8, 8, 8, 8, 9}));
  EXPECT_EQ(Span(line, 24, 8), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 4}));
  EXPECT_EQ(Span(line, 32, 8), (std::vector<int>{20, 16, 16, 16, 16, 16, 16, 16}));
  EXPECT_EQ(Span(line, 40, 8), std::vector<int>(8, 6));
  EXPECT_EQ(Span(line, 48, 208), std::vector<int>(208, 0));  // tile 0, colour 0 drawn like any other
  EXPECT_EQ(Line(7)[24], 9);                                   // row 0 of the tile on line 7
}

TEST_F(SmsRenderTest, ScrollingTurnsTheLineAndPicksTheRow) {
  for (int c = 0; c < 32; ++c) Name(c, 2, static_cast<std::uint16_t>(c == 31 ? 0x0801 : 0x0001));
  Name(0, 3, 0x0801);
  SetRegister(8, 3);
  std::vector<int> line = Line(16);  // row 2, the last column wraps to the left
  EXPECT_EQ(Span(line, 0, 3), std::vector<int>(3, 19));
  EXPECT_EQ(Span(line, 3, 248), std::vector<int>(248, 3));
  EXPECT_EQ(Span(line, 251, 5), std::vector<int>(5, 19));

  SetRegister(0, 0x40);  // the top 16 lines keep still
  EXPECT_EQ(Line(15)[0], 0);
  EXPECT_EQ(Line(16)[0], 19);

  SetRegister(8, 0);
  SetRegister(9, 10);  // line 14 shows row 3 (v = 24)
  EXPECT_EQ(Line(14)[0], 19);
  EXPECT_EQ(Line(14)[8], 0);
  SetRegister(9, 220);  // wraps at 224 rows: line 20 shows v = 16
  EXPECT_EQ(Line(20)[8], 3);
  EXPECT_EQ(Line(20)[248], 19);

  // A new value waits for the next frame.
  SmsVdpStartLine(console->video, 0);
  SetRegister(9, 10);
  std::uint8_t pixels[256];
  SmsVdpRenderLine(console->video, 14, pixels);
  EXPECT_EQ(pixels[0], 0);  // still 220: v = 234 mod 224 = 10, row 1
  SmsVdpStartLine(console->video, 0);
  SmsVdpRenderLine(console->video, 14, pixels);
  EXPECT_EQ(pixels[0], 19);  // v = 24: row 3
}

TEST_F(SmsRenderTest, SpritesAreDrawnOverTheBackground) {
  // Tile 4: colour 7 with the last column transparent; tile 5 solid 9.
  PutTile(4, {{{0xFE, 0xFE, 0xFE, 0x00}, {0xFE, 0xFE, 0xFE, 0x00}, {0xFE, 0xFE, 0xFE, 0x00},
               {0xFE, 0xFE, 0xFE, 0x00}, {0xFE, 0xFE, 0xFE, 0x00}, {0xFE, 0xFE, 0xFE, 0x00},
               {0xFE, 0xFE, 0xFE, 0x00}, {0xFE, 0xFE, 0xFE, 0x00}}});
  SolidTile(5, 9);
  for (int c = 0; c < 32; ++c) Name(c, 1, 0x0001);
  Sprite(0, 9, 20, 4);   // lines 10-17
  Sprite(1, 9, 16, 5);   // under sprite 0
  Sprite(2, 9, 250, 5);  // cut at the right edge
  Sprite(3, 0xD0, 0, 5);
  Sprite(4, 9, 100, 5);  // after the end mark
  std::vector<int> line = Line(10);
  EXPECT_EQ(Span(line, 16, 4), std::vector<int>(4, 25));
  EXPECT_EQ(Span(line, 20, 8), (std::vector<int>{23, 23, 23, 23, 23, 23, 23, 3}));
  EXPECT_EQ(Span(line, 28, 4), std::vector<int>(4, 3));
  EXPECT_EQ(Span(line, 0, 2), std::vector<int>(2, 3));  // sprites do not wrap around
  EXPECT_EQ(Span(line, 250, 6), std::vector<int>(6, 25));
  EXPECT_EQ(line[100], 3);
  EXPECT_EQ(Line(17)[20], 23);
  EXPECT_EQ(Line(18)[20], 0);
  EXPECT_EQ(Line(9)[20], 3);

  SetRegister(0, 0x08);  // every sprite 8 to the left
  line = Line(10);
  EXPECT_EQ(Span(line, 8, 4), std::vector<int>(4, 25));
  EXPECT_EQ(Span(line, 12, 7), std::vector<int>(7, 23));
  EXPECT_EQ(Span(line, 242, 8), std::vector<int>(8, 25));

  SetRegister(0, 0x20);  // the left column takes the backdrop, over sprites too
  SetRegister(7, 2);
  line = Line(10);
  EXPECT_EQ(Span(line, 0, 8), std::vector<int>(8, 18));
  EXPECT_EQ(line[8], 3);
}

TEST_F(SmsRenderTest, SpriteSizesAndPatternBanks) {
  SolidTile(4, 7);
  SolidTile(5, 9);
  SolidTile(260, 12);
  Sprite(0, 0xF0, 40, 5);  // starts on line -15
  Sprite(1, 0xD0, 0, 0);
  EXPECT_EQ(Line(0)[40], 0);  // 8 x 8: nothing left on screen

  SetRegister(1, 0x42);  // 8 x 16: the pattern loses bit 0, rows 8-15 from the next tile
  EXPECT_EQ(Line(0)[40], 25);
  EXPECT_EQ(Line(1)[40], 0);
  Sprite(0, 19, 40, 5);
  EXPECT_EQ(Line(20)[40], 23);
  EXPECT_EQ(Line(27)[40], 23);
  EXPECT_EQ(Line(28)[40], 25);
  EXPECT_EQ(Line(35)[40], 25);
  EXPECT_EQ(Line(36)[40], 0);

  SetRegister(1, 0x40);
  SetRegister(6, 0x04);  // patterns from tile 256
  Sprite(0, 19, 40, 4);
  EXPECT_EQ(Line(20)[40], 28);
}

TEST_F(SmsRenderTest, DisplayOffFillsTheLineWithTheBackdrop) {
  Sprite(0, 9, 20, 1);
  Sprite(1, 0xD0, 0, 0);
  SetRegister(1, 0x00);
  SetRegister(7, 3);
  EXPECT_EQ(Line(10), std::vector<int>(256, 19));
  SetRegister(7, 0xF5);  // only the low four bits count
  EXPECT_EQ(Line(10), std::vector<int>(256, 21));
}

TEST_F(SmsRenderTest, EightSpritesALineSetOverflowAndOverlapsSetCollision) {
  SolidTile(5, 9);
  for (int i = 0; i < 9; ++i) Sprite(i, 49, 10 + 20 * i, 5);  // nine apart on lines 50-57
  Sprite(9, 0xD0, 0, 0);
  std::vector<int> line = Line(50);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(line[static_cast<std::size_t>(10 + 20 * i)], 25) << i;
  EXPECT_EQ(line[170], 0) << "the ninth sprite is not drawn";
  EXPECT_EQ(console->video.status, kSmsStatusOverflow);
  EXPECT_EQ(SmsVdpRead(*console, kSmsVdpControlPort), kSmsStatusOverflow);

  Sprite(1, 49, 14, 5);  // overlaps sprite 0 by four columns; eight on the line now
  Sprite(8, 0xD0, 0, 0);
  line = Line(50);
  EXPECT_EQ(console->video.status, kSmsStatusCollision);
  Line(58);  // flags stay until read
  EXPECT_EQ(SmsVdpRead(*console, kSmsVdpControlPort), kSmsStatusCollision);
  Sprite(1, 49, 18, 5);  // side by side: no common pixel
  Line(50);
  EXPECT_EQ(console->video.status, 0);
  // Transparent pixels never collide: tile 4 is empty.
  Sprite(1, 49, 14, 4);
  Line(50);
  EXPECT_EQ(console->video.status, 0);
}

TEST_F(SmsRenderTest, ZoomedSpritesAndTilePriority) {
  SolidTile(5, 9);
  Sprite(0, 49, 100, 5);
  Sprite(1, 0xD0, 0, 0);
  SetRegister(1, 0x41);  // zoom: every pixel twice as wide and high
  EXPECT_EQ(Span(Line(50), 100, 16), std::vector<int>(16, 25));
  EXPECT_EQ(Line(50)[116], 0);
  EXPECT_EQ(Line(65)[100], 25);
  EXPECT_EQ(Line(66)[100], 0);

  SetRegister(1, 0x40);
  // Tile 6: colour 0 in its left half, 2 in its right half, with priority.
  PutTile(6, {{{0x00, 0x0F, 0, 0}, {0x00, 0x0F, 0, 0}, {0x00, 0x0F, 0, 0}, {0x00, 0x0F, 0, 0},
               {0x00, 0x0F, 0, 0}, {0x00, 0x0F, 0, 0}, {0x00, 0x0F, 0, 0}, {0x00, 0x0F, 0, 0}}});
  Name(12, 6, 0x1006);
  Name(13, 6, 0x1801);  // priority, second palette: still in front
  const std::vector<int> line = Line(50);
  EXPECT_EQ(Span(line, 96, 4), std::vector<int>(4, 0));   // colour 0 lets the sprite show
  EXPECT_EQ(Span(line, 100, 4), std::vector<int>(4, 2));  // the tile's colours are in front
  EXPECT_EQ(Span(line, 104, 4), std::vector<int>(4, 19));
  Name(13, 6, 0x0801);
  EXPECT_EQ(Span(Line(50), 104, 4), std::vector<int>(4, 25));
}

TEST_F(SmsRenderTest, ScrollLocksAndTheLeftColumn) {
  for (int c = 0; c < 32; ++c) {
    Name(c, 0, 0x0001);
    Name(c, 2, 0x0801);
  }
  SetRegister(9, 16);  // line 0 shows row 2
  SetRegister(8, 4);
  std::vector<int> line = Line(0);
  EXPECT_EQ(line[200], 19);
  SetRegister(0, 0x80);  // columns 24-31 keep still vertically: row 0 there
  line = Line(0);
  EXPECT_EQ(line[195], 19);  // slot 23 ends at column 4 + 191
  EXPECT_EQ(line[196], 3);   // slot 24 starts at 4 + 192
  EXPECT_EQ(line[200], 3);
  EXPECT_EQ(line[255], 3);
  EXPECT_EQ(line[0], 3);     // slot 31 runs on into columns 0-3
  EXPECT_EQ(line[4], 19);
  SetRegister(0, 0xA0);  // and the left column takes the backdrop
  SetRegister(7, 0x03);
  line = Line(0);
  EXPECT_EQ(Span(line, 0, 8), std::vector<int>(8, 19));
  EXPECT_EQ(line[8], 19);
}

}  // namespace
