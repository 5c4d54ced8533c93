// The Master System video chip: the port protocol, registers, colour memory
// into the shared palette, the tile cache and the lines it draws.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "sms/sms.h"
#include "video/video.h"

namespace {

void Control(std::uint8_t first, std::uint8_t second) {
  SmsVdpWrite(kSmsVdpControlPort, first);
  SmsVdpWrite(kSmsVdpControlPort, second);
}
void Data(std::initializer_list<std::uint8_t> bytes) {
  for (std::uint8_t b : bytes) SmsVdpWrite(kSmsVdpDataPort, b);
}
std::uint8_t ReadData() { return SmsVdpRead(kSmsVdpDataPort); }
void SetRegister(int r, std::uint8_t value) { Control(value, static_cast<std::uint8_t>(0x80 | r)); }
std::uint8_t* Vram() { return sms.video.videoMemory; }
std::uint16_t Register(int r) { return sms.video.vdp.registers[r]; }

class SmsVdpTest : public ::testing::Test {
 protected:
  void SetUp() override { SmsVdpCreate(); }
};

TEST_F(SmsVdpTest, CreationStartsAFreshChip) {
  Vram()[100] = 7;
  sms.video.colourMemory[3] = 7;
  HostPalette[31] = {8, 8, 8, 0};
  SetRegister(2, 0xFF);
  SmsVdpWrite(kSmsVdpControlPort, 0x12);  // half a command left behind
  SmsVdpCreate();
  for (int r = 0; r < 16; ++r) EXPECT_EQ(Register(r), r == 1 ? 0x40 : 0) << r;
  EXPECT_EQ(Vram()[100], 0);
  EXPECT_EQ(sms.video.colourMemory[3], 0);
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(HostPalette[i].red + HostPalette[i].green + HostPalette[i].blue, 0) << i;
    EXPECT_EQ(HostPalette[i].mark, 1) << i;
  }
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
  EXPECT_EQ(Register(2), 0);
  Data({0x77});
  EXPECT_EQ(Vram()[0x1234], 0x77);
  Control(0x00, 0xB0);
  Data({0x78});
  EXPECT_EQ(Vram()[0x3000], 0x78);
  // Reads touch neither the latch nor a pending first byte.
  SmsVdpWrite(kSmsVdpControlPort, 0x05);
  EXPECT_EQ(SmsVdpRead(kSmsVdpControlPort), 0);
  ReadData();
  SmsVdpWrite(kSmsVdpControlPort, 0x87);
  EXPECT_EQ(Register(7), 0x05);
}

TEST_F(SmsVdpTest, ColourMemoryWritesGoToThePalette) {
  HostPalette[5].mark = 0;
  HostPalette[32].mark = 0;
  Control(0x05, 0xC0);
  Data({0x3F});
  EXPECT_EQ(sms.video.colourMemory[5], 0x3F);
  const HostPaletteEntry white = HostPalette[5];
  EXPECT_EQ(white.red, 248);
  EXPECT_EQ(white.green, 248);
  EXPECT_EQ(white.blue, 248);
  EXPECT_EQ(white.mark, 1);
  // Red in bits 0-1, green 2-3, blue 4-5; four even levels.
  Data({0x24});
  EXPECT_EQ(HostPalette[6].red, 0);
  EXPECT_EQ(HostPalette[6].green, 80);
  EXPECT_EQ(HostPalette[6].blue, 168);
  // Past entry 31 continues at 0; reads give 0 and change nothing.
  Control(0x1F, 0xC0);
  Data({0x03, 0x0C});
  EXPECT_EQ(HostPalette[31].red, 248);
  EXPECT_EQ(HostPalette[0].green, 248);
  EXPECT_EQ(ReadData(), 0);
  Data({0x30});
  EXPECT_EQ(HostPalette[1].blue, 248);
  EXPECT_EQ(HostPalette[32].mark, 0);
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
  const std::uint8_t* p = sms.video.tileCache + variant * 32768 + tile * 64 + row * 8;
  return {p, p + 8};
}

TEST_F(SmsVdpTest, TileCacheHoldsFourVariants) {
  AsymmetricTile(3);
  AsymmetricTile(511);
  SmsVdpDecodeTiles();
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
  SmsVdpDecodeTiles();
  EXPECT_EQ(CacheRow(3, 3, 4), (std::vector<int>(8, 15)));
}

// A picture set-up: name table at 0x3800, sprite table at 0x3F00 with no
// sprites, tile 1 solid colour 3.
class SmsRenderTest : public SmsVdpTest {
 protected:
  void SetUp() override {
    SmsVdpTest::SetUp();
    SetRegister(2, 0xFF);
    SetRegister(5, 0xFF);
    Vram()[0x3F00] = 0xD0;
    SolidTile(1, 3);
  }
  static void Name(int column, int row, std::uint16_t entry) {
    std::uint8_t* at = Vram() + 0x3800 + row * 64 + column * 2;
    at[0] = static_cast<std::uint8_t>(entry);
    at[1] = static_cast<std::uint8_t>(entry >> 8);
  }
  static void Sprite(int i, int y, int x, int pattern) {
    Vram()[0x3F00 + i] = static_cast<std::uint8_t>(y);
    Vram()[0x3F80 + 2 * i] = static_cast<std::uint8_t>(x);
    Vram()[0x3F81 + 2 * i] = static_cast<std::uint8_t>(pattern);
  }
  std::vector<int> Line(int y) {
    SmsVdpDecodeTiles();
    std::uint8_t line[256];
    std::memset(line, 0xEE, sizeof line);
    SmsVdpRenderLine(y, line);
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
  Sprite(2, 9, 250, 5);  // wraps to columns 0-1
  Sprite(3, 0xD0, 0, 5);
  Sprite(4, 9, 100, 5);  // after the end mark
  std::vector<int> line = Line(10);
  EXPECT_EQ(Span(line, 16, 4), std::vector<int>(4, 25));
  EXPECT_EQ(Span(line, 20, 8), (std::vector<int>{23, 23, 23, 23, 23, 23, 23, 3}));
  EXPECT_EQ(Span(line, 28, 4), std::vector<int>(4, 3));
  EXPECT_EQ(Span(line, 0, 2), std::vector<int>(2, 25));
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
  SetRegister(7, 0xF5);  // the register's whole value counts
  EXPECT_EQ(Line(10), std::vector<int>(256, 5));
}

TEST_F(SmsRenderTest, FrameFillsOnlyTheTopLeftOfTheBuffer) {
  for (int c = 0; c < 32; ++c) Name(c, 27, 0x0801);
  SetRegister(9, 24);  // line 191 shows row 26 (v = 215), line 200 would show row 27
  std::memset(FrameBuffer, 0xEE, sizeof FrameBuffer);
  SmsVdpRenderFrame(FrameBuffer);
  EXPECT_EQ(FrameBuffer[0], 0);
  EXPECT_EQ(FrameBuffer[191 * kFrameWidth + 255], 0);
  EXPECT_EQ(FrameBuffer[191 * kFrameWidth + 256], 0xEE);
  EXPECT_EQ(FrameBuffer[192 * kFrameWidth], 0xEE);
  EXPECT_EQ(FrameBuffer[239 * kFrameWidth + 319], 0xEE);
  SolidTile(0, 2);  // tiles are decoded again for each frame
  SmsVdpRenderFrame(FrameBuffer);
  EXPECT_EQ(FrameBuffer[100 * kFrameWidth + 7], 2);
}

}  // namespace
