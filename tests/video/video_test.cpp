// Presentation: display set-up and its failures, palette conversion, blitters,
// and the 8-bit consoles' pictures framed and shown as colours.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/headless_fixture.h"
#include "video/video.h"

namespace {

// Each test calls Open with a depth before it presents anything. SetUp zeroes the host palette,
// pixel table and frame buffer and creates the window. TearDown puts `presentRows` and
// `presentRowPixels` back, so a test that changes those globals does not affect later ones.
class VideoTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    std::memset(HostPalette, 0, sizeof HostPalette);
    std::memset(HostPixelTable, 0, sizeof HostPixelTable);
    std::memset(FrameBuffer, 0, sizeof FrameBuffer);
    columns256 = false;
    ASSERT_TRUE(CreateMainWindow());
  }
  void TearDown() override {
    presentRows = kPictureRows;
    presentRowPixels = nullptr;
    directx.Shutdown();
    HeadlessTest::TearDown();
  }

  // The depth and scanline flag are set before Setup because Setup reads them. Success means Setup
  // returned exactly 1.
  bool Open(int depth, bool scanlines = false) {
    backend.pixelDepth = depth;
    shell.scanlines = scanlines;
    return directx.Setup() == 1;
  }

  // The raw bytes of the latest picture handed to the headless backend, in the surface's own pixel
  // layout.
  const std::vector<std::uint8_t>& Shown() { return backend.LastPicture()->pixels; }
};

TEST_F(VideoTest, DepthComesFromTheDisplayAndItsGreenMask) {
  for (int depth : {15, 16, 24, 32}) {
    ASSERT_TRUE(Open(depth));
    EXPECT_EQ(directx.pixelDepth, depth);
  }
}

// The fourth palette field marks an entry. ConvertPalette(0) converts only marked entries, while
// ConvertPalette(1) converts the unmarked one too. 224 = 0xE0 packs at 16 bits as 28 << 11 | 56 <<
// 5 | 28 = 0xE71C. At 15 bits it gives 28 << 10 | 28 << 5 | 28 = 0x739C.
TEST_F(VideoTest, ConvertPaletteByDepthAndMark) {
  struct Case {
    int depth;
    std::uint32_t value;
  };
  const Case cases[] = {{16, 0xE71C}, {15, 0x739C}, {32, 0xE0E0E0}, {24, 0xE0E0E0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    ASSERT_TRUE(Open(c.depth));
    HostPalette[5] = {224, 224, 224, 1};
    HostPalette[6] = {224, 224, 224, 0};
    // A preset value shows whether the first conversion touched entry 6.
    HostPixelTable[6] = 0x1234;
    ConvertPalette(0);
    EXPECT_EQ(HostPixelTable[5], c.value);
    EXPECT_EQ(HostPixelTable[6], 0x1234u);  // unmarked: left alone
    ConvertPalette(1);
    EXPECT_EQ(HostPixelTable[6], c.value);
  }
}

TEST_F(VideoTest, FailuresAreShownWithTheirTextsAndEndTheProgram) {
  struct Case {
    std::uint32_t open, back;
    const char* text;
  };
  // Each case fails either at display creation or at back-surface creation; 0 means that step
  // succeeds. A code with no text of its own is reported as unknown with a number in brackets.
  const Case cases[] = {
      {host::DDERR_GENERIC, 0, "DIRECTX()->DirectDrawCreate() - Generic DirectX Failure."},
      {0, host::DDERR_OUTOFMEMORY, "CreateSurface1.1 - Out Of Memory!"},
      {0, 0x88760005, "CreateSurface1.1 - DirectDraw Error Code Unknown [5]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Cleared for each case, so the single message box and the quit message checked below belong
    // to this case alone.
    backend.ClearMessageBoxes();
    host::ClearMessages();
    backend.displayOpenResult = c.open;
    backend.backSurfaceResult = c.back;
    EXPECT_FALSE(Open(32));
    ASSERT_EQ(backend.MessageBoxes().size(), 1u);
    EXPECT_EQ(backend.MessageBoxes()[0].text, c.text);
    EXPECT_EQ(backend.MessageBoxes()[0].caption, "Quillon Video");
    host::Message m;
    ASSERT_TRUE(host::PeekMessage(m));
    EXPECT_EQ(m.message, host::WM_QUIT);
  }
}

// At 16 bits a 320-pixel row is 640 bytes. The 32 black pixels on each side are bytes 0-63 and
// 576-639. Palette entry 3 packs to 31 << 11 | 63 << 5 | 31 = 0xFFFF, so every picture byte is
// 0xFF.
TEST_F(VideoTest, NormalBlitCentresA256ColumnPicture) {
  ASSERT_TRUE(Open(16));
  HostPalette[3] = {0xF8, 0xFC, 0xF8, 1};
  std::memset(FrameBuffer, 3, sizeof FrameBuffer);
  columns256 = true;
  EXPECT_EQ(PresentFrame(FrameBuffer), 1);
  const auto& pixels = Shown();
  ASSERT_EQ(pixels.size(), 320u * 224 * 2);
  for (int row : {0, 223}) {
    const std::uint8_t* r = pixels.data() + row * 640;
    for (int i = 0; i < 64; ++i) EXPECT_EQ(r[i] | r[576 + i], 0) << row;
    for (int i = 64; i < 576; ++i) ASSERT_EQ(r[i], 0xFF) << row << " " << i;
  }
}

// The stub driver reports an 8-pixel border, so source rows are 320 + 2 * 8 = 336 apart and each
// shown row starts 8 pixels in.
TEST_F(VideoTest, NormalBlitSkipsTheBorderOfEachRow) {
  // A console with an 8-pixel border: rows are 336 apart and start 8 in.
  struct BorderDriver : ConsoleDriver {
    bool Init() override { return true; }
    bool LoadRom(const char*) override { return true; }
    void Reset() override {}
    void Run() override {}
    std::uint8_t* GetRomBuffer(std::uint32_t) override { return nullptr; }
    std::int8_t GetBorderWidth() override { return 8; }
  };
  shell.currentDriver = new BorderDriver;
  ASSERT_TRUE(Open(32));
  for (int i = 0; i < 64; ++i) HostPalette[i] = {static_cast<std::uint8_t>(i * 4), 0, 0, 1};
  static std::uint8_t buffer[336 * 240];
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 336; ++x) buffer[y * 336 + x] = static_cast<std::uint8_t>((y + x) % 64);
  }
  BlitNormal(buffer);
  const auto& pixels = Shown();
  // Surface row 10, column 0 comes from buffer row 10, column 8.
  EXPECT_EQ(pixels[(10 * 320) * 4 + 2], ((10 + 8) % 64) * 4);
  EXPECT_EQ(pixels[(10 * 320 + 319) * 4 + 2], ((10 + 8 + 319) % 64) * 4);
}

// With scanlines, source (x, y) fills surface (2x, 2y) and (2x + 1, 2y). Source (3, 5) has index
// 0, so surface columns 6 and 7 of row 10 both show red 0. Blue is 0x80 in every entry, so a blue
// of 0 on row 11 proves that row is black.
TEST_F(VideoTest, ScanlineBlitDoublesPixelsOnEveryOtherRow) {
  ASSERT_TRUE(Open(32, true));
  for (int i = 0; i < 8; ++i) HostPalette[i] = {static_cast<std::uint8_t>(0x20 * i), 0x40, 0x80, 1};
  for (int y = 0; y < 224; ++y) {
    for (int x = 0; x < 320; ++x) FrameBuffer[y * 320 + x] = static_cast<std::uint8_t>((x + y) % 8);
  }
  EXPECT_EQ(PresentFrame(FrameBuffer), 1);
  ASSERT_EQ(backend.LastPicture()->width, 640);
  ASSERT_EQ(backend.LastPicture()->height, 448);
  const auto rgb = backend.LastPicture()->ToRgb();
  auto at = [&](int x, int y) { return rgb[(y * 640 + x) * 3]; };
  EXPECT_EQ(at(6, 10), 0x20 * ((3 + 5) % 8));  // surface (6, 10) = source (3, 5)
  EXPECT_EQ(at(7, 10), 0x20 * ((3 + 5) % 8));
  EXPECT_EQ(rgb[(11 * 640 + 6) * 3 + 2], 0);  // odd rows stay black

  // A 256-column picture leaves 32 source pixels, which is 64 surface pixels or 256 bytes, black
  // on each side. A row is 2560 bytes, so the right bar starts at byte 2304.
  columns256 = true;
  PresentFrame(FrameBuffer);
  const auto& pixels = Shown();
  for (int i = 0; i < 256; ++i) EXPECT_EQ(pixels[i] | pixels[2304 + i], 0);
  EXPECT_EQ(pixels[256], 0x80);  // the first picture pixel, blue byte first
}

// `presentRowPixels` gives each shown row its own index-to-pixel table. Here even rows put the
// index in red and odd rows put it in blue, so index 7 shows as red 7 on row 0 and as blue 7 with
// red 0 on row 1. The arrays are static because the global keeps pointing at them until TearDown.
TEST_F(VideoTest, RowsTakeTheirOwnPixelTables) {
  ASSERT_TRUE(Open(32));
  static std::uint32_t tables[2][256];
  for (int i = 0; i < 256; ++i) {
    tables[0][i] = 0x010000u * static_cast<std::uint32_t>(i);
    tables[1][i] = 0x000001u * static_cast<std::uint32_t>(i);
  }
  static const std::uint32_t* rows[kTallPictureRows];
  for (int y = 0; y < kTallPictureRows; ++y) rows[y] = tables[y % 2];
  presentRowPixels = rows;
  for (int i = 0; i < 320 * 224; ++i) FrameBuffer[i] = 7;
  PresentFrame(FrameBuffer);
  auto rgb = backend.LastPicture()->ToRgb();
  EXPECT_EQ(rgb[(0 * 320) * 3 + 0], 7);  // row 0: red from table 0
  EXPECT_EQ(rgb[(1 * 320) * 3 + 2], 7);  // row 1: blue from table 1
  EXPECT_EQ(rgb[(1 * 320) * 3 + 0], 0);
}

// With 448 rows presented, each source pixel fills two surface columns, and there are no black
// rows even with scanlines. Surface (6, y) is source (3, y), so red is 0x20 * ((3 + y) % 8).
TEST_F(VideoTest, TallPictureIsShownAtTwiceItsWidth) {
  for (const bool scanlines : {false, true}) {
    SCOPED_TRACE(scanlines);
    ASSERT_TRUE(Open(32, scanlines));
    static std::uint8_t tall[320 * kTallPictureRows];
    for (int y = 0; y < kTallPictureRows; ++y)
      for (int x = 0; x < 320; ++x) tall[y * 320 + x] = static_cast<std::uint8_t>((x + y) % 8);
    for (int i = 0; i < 8; ++i) HostPalette[i] = {static_cast<std::uint8_t>(0x20 * i), 0, 0, 1};
    presentRows = kTallPictureRows;
    EXPECT_EQ(PresentFrame(tall), 1);
    ASSERT_EQ(backend.LastPicture()->width, 640);
    ASSERT_EQ(backend.LastPicture()->height, kTallPictureRows);
    const auto rgb = backend.LastPicture()->ToRgb();
    auto red = [&](int x, int y) { return rgb[(y * 640 + x) * 3]; };
    // Every row is a picture row, no black rows between.
    for (const int y : {0, 1, 2, 447}) {
      EXPECT_EQ(red(6, y), 0x20 * ((3 + y) % 8)) << y;
      EXPECT_EQ(red(7, y), 0x20 * ((3 + y) % 8)) << y;
    }
    // A 256-column tall picture keeps 64 black pixels on each side.
    columns256 = true;
    PresentFrame(tall);
    const auto narrow = backend.LastPicture()->ToRgb();
    EXPECT_EQ(narrow[(1 * 640 + 63) * 3], 0);
    EXPECT_EQ(narrow[(1 * 640 + 64) * 3], 0x20 * 1);
    // Restored at the end of each pass, so the scanline pass starts from a full-width,
    // normal-height picture.
    columns256 = false;
    presentRows = kPictureRows;
  }
}

// Three bytes per pixel, written blue, green, red: entry 1 appears as E0, C0, A0.
TEST_F(VideoTest, Depth24WritesBlueGreenRedBytes) {
  ASSERT_TRUE(Open(24));
  HostPalette[1] = {0xA0, 0xC0, 0xE0, 1};
  FrameBuffer[0] = 1;
  PresentFrame(FrameBuffer);
  EXPECT_EQ(Shown()[0], 0xE0);
  EXPECT_EQ(Shown()[1], 0xC0);
  EXPECT_EQ(Shown()[2], 0xA0);
}

// Depth 8 opens and PresentFrame still returns 1, but no pixel is written, so the surface keeps
// its zero bytes.
TEST_F(VideoTest, UnsupportedDepthDrawsNothing) {
  ASSERT_TRUE(Open(8));
  HostPalette[1] = {0xA0, 0xC0, 0xE0, 1};
  std::memset(FrameBuffer, 1, sizeof FrameBuffer);
  EXPECT_EQ(PresentFrame(FrameBuffer), 1);
  for (std::uint8_t byte : Shown()) ASSERT_EQ(byte, 0);
}

// A failed lock makes PresentFrame return 0, shows no picture and logs exactly one message.
TEST_F(VideoTest, FailedLockDrawsNothingAndReports) {
  ASSERT_TRUE(Open(32));
  backend.lockResult = host::DDERR_SURFACELOST;
  EXPECT_EQ(PresentFrame(FrameBuffer), 0);
  EXPECT_EQ(backend.PicturesShown(), 0);
  EXPECT_EQ(Messages(), std::vector<std::string>{"DIRECTX::Lock() - Surface Lost!"});
}

TEST_F(VideoTest, AColourFrameShowsAsTheSameFrameOfIndicesWould) {
  // Every blitter at every depth: 48 colours through the palette and as
  // colours give the same surface.
  std::vector<std::uint32_t> colours(static_cast<std::size_t>(kShownWidth) * kShownHeight);
  // Each channel has its low three bits cleared, so it fits 5 bits and the 15- and 16-bit packings
  // are exact.
  for (int i = 0; i < 48; ++i) {
    HostPalette[i] = {static_cast<std::uint8_t>(i * 5 & 0xF8), static_cast<std::uint8_t>((0xF8 - i * 3) & 0xF8),
                      static_cast<std::uint8_t>(i * 11 & 0xF8), 1};
  }
  for (int y = 0; y < kShownHeight; ++y) {
    for (int x = 0; x < kShownWidth; ++x) {
      const int i = (x * 7 + y * 3) % 48;
      // The index frame is `kFrameWidth` apart per row, while the colour frame is `kShownWidth`
      // apart, so both describe the same shown pixels.
      FrameBuffer[y * kFrameWidth + x] = static_cast<std::uint8_t>(i);
      const HostPaletteEntry& e = HostPalette[i];
      colours[static_cast<std::size_t>(y * kShownWidth + x)] =
          static_cast<std::uint32_t>(e.red) << 16 | static_cast<std::uint32_t>(e.green) << 8 | e.blue;
    }
  }
  for (const int depth : {15, 16, 24, 32}) {
    for (const bool scanlines : {false, true}) {
      SCOPED_TRACE(testing::Message() << depth << (scanlines ? " scanlines" : ""));
      ASSERT_TRUE(Open(depth, scanlines));
      ConvertPalette(1);
      ASSERT_EQ(PresentFrame(FrameBuffer), 1);
      // Copied rather than held as a reference, because the next present replaces what LastPicture
      // returns.
      const host::headless::Picture indexed = *backend.LastPicture();
      ASSERT_EQ(PresentColourFrame(colours.data()), 1);
      const host::headless::Picture& coloured = *backend.LastPicture();
      EXPECT_EQ(coloured.width, indexed.width);
      EXPECT_EQ(coloured.height, indexed.height);
      EXPECT_TRUE(coloured.pixels == indexed.pixels);
      // Shut down so that the next Open creates the display afresh at the new depth.
      directx.Shutdown();
    }
  }
}

// A picture whose pixel (x, y) is 0x010000 y + x, with its own border colours.
struct TestPicture {
  // The pixel at (x, y) is 0x010000 * y + x. Row y's border is 0xB00000 + y, and the common border
  // is 0xAAAAAA. With `withRowBorders` false the Picture gets a null row-border pointer. The
  // pointer is taken only after all rows are pushed.
  TestPicture(int width, int height, bool withRowBorders) : pixels(static_cast<std::size_t>(width * height)) {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) pixels[static_cast<std::size_t>(y * width + x)] = 0x010000u * y + x;
      rows.push_back(0xB00000u + y);
    }
    picture = {pixels.data(), width, height, width, 0xAAAAAA, withRowBorders ? rows.data() : nullptr};
  }
  std::vector<std::uint32_t> pixels;
  std::vector<std::uint32_t> rows;
  quillon::Picture picture;
};

TEST(EightBitFrameTest, TheMasterSystemAndSg1000PicturesSitInTheirBorders) {
  struct Case {
    quillon::Console console;
    int top;
    bool rowBorders;
  };
  const Case cases[] = {{quillon::Console::kMasterSystem, 16, true},
                        {quillon::Console::kMasterSystem, 16, false},
                        {quillon::Console::kSg1000, 24, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.top << " " << c.rowBorders);
    const TestPicture test(256, 192, c.rowBorders);
    // The frame is pre-filled with 0x123456, so any pixel the composer leaves unwritten shows up
    // in the checks.
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(kShownWidth) * kShownHeight, 0x123456);
    ComposeEightBitFrame(c.console, test.picture, frame.data());
    auto at = [&frame](int x, int y) { return frame[static_cast<std::size_t>(y * kShownWidth + x)]; };
    EXPECT_EQ(at(32, c.top), 0u);
    // The last picture pixel (255, 191) is 0xBF0000 + 0xFF. Picture (68, 50) lands at frame column
    // 32 + 68 = 100.
    EXPECT_EQ(at(287, c.top + 191), 0xBF00FFu);
    EXPECT_EQ(at(100, c.top + 50), 0x320000u + 68);
    for (int y = c.top; y < c.top + 192; ++y) {
      const std::uint32_t side = c.rowBorders ? 0xB00000u + (y - c.top) : 0xAAAAAAu;
      for (int x : {0, 31, 288, 319}) ASSERT_EQ(at(x, y), side) << x << "," << y;
    }
    // Above: the Master System's border as the frame ends, the SG-1000's as
    // its first line was drawn; below: the border.
    const std::uint32_t above = c.console == quillon::Console::kSg1000 ? 0xB00000u : 0xAAAAAAu;
    for (int y = 0; y < c.top; ++y) ASSERT_EQ(at(160, y), above) << y;
    for (int y = c.top + 192; y < kShownHeight; ++y) ASSERT_EQ(at(5, y), 0xAAAAAAu) << y;
  }
}

TEST(EightBitFrameTest, TheGameGearScreenIsShownOneAndAHalfTimesAsLarge) {
  const TestPicture test(160, 144, false);
  std::vector<std::uint32_t> frame(static_cast<std::size_t>(kShownWidth) * kShownHeight, 0x123456);
  ComposeEightBitFrame(quillon::Console::kGameGear, test.picture, frame.data());
  auto at = [&frame](int x, int y) { return frame[static_cast<std::size_t>(y * kShownWidth + x)]; };
  auto pixel = [](int x, int y) { return 0x010000u * y + x; };
  // Even picture columns and rows take two, odd ones one.
  EXPECT_EQ(at(40, 4), pixel(0, 0));
  EXPECT_EQ(at(41, 4), pixel(0, 0));
  EXPECT_EQ(at(40, 5), pixel(0, 0));
  EXPECT_EQ(at(42, 4), pixel(1, 0));
  EXPECT_EQ(at(40, 7), pixel(0, 2));  // rows 4, 5 show picture row 0, 6 row 1, 7 and 8 row 2
  // The last column, 159, is odd, so it gets a single frame column, 279, and even column 158 ends
  // at 278. Row 143 likewise takes only row 219. Columns 280-319 and rows 220-223 are border.
  EXPECT_EQ(at(279, 219), pixel(159, 143));
  EXPECT_EQ(at(278, 219), pixel(158, 143));
  EXPECT_EQ(at(279, 218), pixel(159, 142));
  for (int x : {0, 39, 280, 319}) EXPECT_EQ(at(x, 100), 0xAAAAAAu) << x;
  for (int y : {0, 3, 220, 223}) EXPECT_EQ(at(100, y), 0xAAAAAAu) << y;
}

}  // namespace
