// The presented frame composed from a machine's picture: where each console's
// picture sits in the 320 x 224 frame, the tall interlaced picture, and the
// scanline frame.
#include <gtest/gtest.h>

#include <vector>

#include "video/video.h"

namespace {

using quillon::Console;
using quillon::Picture;
using quillon::video::ComposeFrame;
using quillon::video::Frame;

// The picture's border colour, chosen to differ from 0 and from every test pixel, so each probe
// tells picture, black bar and border apart.
constexpr std::uint32_t kBorder = 0x00ABCDEF;

// A picture whose pixel (x, y) is 0x10000 + x + y * 1000 (never 0 or the border).
struct TestPicture {
  std::vector<std::uint32_t> pixels;
  Picture picture;
  // Fills the pixels row by row with a stride of `width`, then points the Picture at them with
  // that stride and `kBorder` as its border; no row-border array is given here.
  TestPicture(int width, int height) : pixels(static_cast<std::size_t>(width) * height) {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) pixels[static_cast<std::size_t>(y) * width + x] = Pixel(x, y);
    }
    picture = {pixels.data(), width, height, width, kBorder};
  }
  // Example: Pixel(319, 223) = 0x10000 + 319 + 223000. The largest value used, for (319, 447), is
  // still far below `kBorder`, and the 0x10000 base keeps every pixel above 0.
  static std::uint32_t Pixel(int x, int y) { return 0x10000u + static_cast<std::uint32_t>(x + y * 1000); }
};

// Indexes row-major with the frame's own width; `at()` makes a probe outside the frame throw
// instead of reading past the vector.
std::uint32_t At(const Frame& frame, int x, int y) {
  return frame.pixels.at(static_cast<std::size_t>(y) * frame.width + x);
}

// The placements follow from centring. A 256-wide picture in 320 leaves (320 - 256) / 2 = 32
// columns, so 31 is black, 32 is picture column 0 and 287 is column 255. The tall picture is
// doubled to 640, so 256 becomes 512 with 64 black columns per side. The Game Gear's 160 x 144
// becomes 240 x 216, placed at (40, 4).
TEST(FrameComposition, EachConsolesPictureSitsWhereItAlwaysHas) {
  struct Probe {
    int x, y;
    std::uint32_t value;
  };
  struct Case {
    const char* what;
    Console console;
    int width, height;
    int frameWidth, frameHeight;
    std::vector<Probe> probes;
  };
  const auto p = TestPicture::Pixel;
  const Case cases[] = {
      {"Genesis 320", Console::kGenesis, 320, 224, 320, 224, {{0, 0, p(0, 0)}, {319, 223, p(319, 223)}}},
      {"Genesis 256 between black bars", Console::kGenesis, 256, 224, 320, 224,
       {{31, 5, 0}, {32, 5, p(0, 5)}, {287, 5, p(255, 5)}, {288, 5, 0}}},
      {"Genesis tall picture twice as wide", Console::kGenesis, 320, 448, 640, 448,
       {{0, 0, p(0, 0)}, {1, 0, p(0, 0)}, {2, 1, p(1, 1)}, {639, 447, p(319, 447)}}},
      {"Genesis tall 256", Console::kGenesis, 256, 448, 640, 448, {{63, 9, 0}, {64, 9, p(0, 9)}, {576, 9, 0}}},
      {"Master System at 32,16 in its border", Console::kMasterSystem, 256, 192, 320, 224,
       {{0, 0, kBorder}, {31, 16, kBorder}, {32, 16, p(0, 0)}, {287, 207, p(255, 191)}, {288, 207, kBorder},
        {100, 208, kBorder}, {319, 223, kBorder}}},
      {"Game Gear one and a half times at 40,4", Console::kGameGear, 160, 144, 320, 224,
       {{39, 4, kBorder}, {40, 3, kBorder}, {40, 4, p(0, 0)}, {41, 5, p(0, 0)}, {42, 6, p(1, 1)}, {43, 7, p(2, 2)},
        {279, 219, p(159, 143)}, {280, 219, kBorder}, {40, 220, kBorder}}},
      {"SG-1000 at 32,24 in its border", Console::kSg1000, 256, 192, 320, 224,
       {{0, 0, kBorder}, {32, 23, kBorder}, {32, 24, p(0, 0)}, {287, 215, p(255, 191)}, {288, 24, kBorder},
        {10, 216, kBorder}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestPicture picture(c.width, c.height);
    Frame frame;
    // The third argument is the scanline switch; off here, so each case gives the plain frame.
    ComposeFrame(c.console, picture.picture, false, frame);
    ASSERT_EQ(frame.width, c.frameWidth);
    ASSERT_EQ(frame.height, c.frameHeight);
    // The size is checked before the probes so that a wrong size stops the case here rather than
    // making `At` throw.
    ASSERT_EQ(frame.pixels.size(), static_cast<std::size_t>(c.frameWidth) * c.frameHeight);
    for (const Probe& probe : c.probes) {
      EXPECT_EQ(At(frame, probe.x, probe.y), probe.value) << probe.x << "," << probe.y;
    }
  }
}

// Each picture row's side border comes from its own entry: frame row 100 is picture row 100 - 16 =
// 84. Rows above 16 and from 16 + 192 = 208 down take the picture's single border.
TEST(FrameComposition, EightBitBordersFollowThePictureRowByRow) {
  TestPicture picture(256, 192);
  std::vector<std::uint32_t> borders(192);
  for (int y = 0; y < 192; ++y) borders[static_cast<std::size_t>(y)] = 0x00100000u + static_cast<std::uint32_t>(y);
  picture.picture.rowBorders = borders.data();
  Frame frame;
  ComposeFrame(Console::kMasterSystem, picture.picture, false, frame);
  EXPECT_EQ(At(frame, 0, 16), borders[0]);
  EXPECT_EQ(At(frame, 319, 100), borders[84]);
  EXPECT_EQ(At(frame, 0, 15), kBorder) << "above and below: the picture's border";
  EXPECT_EQ(At(frame, 0, 208), kBorder);
}

// The scanline frame is 640 x 448 whatever the console. Even rows repeat the plain frame's pixel
// (x / 2, y / 2), so (5, 6) shows plain (2, 3), and odd rows are 0.
TEST(FrameComposition, ScanlinesDoubleEachRowWithABlackRowAfterIt) {
  for (const Console console : {Console::kGenesis, Console::kMasterSystem}) {
    SCOPED_TRACE(console == Console::kGenesis ? "Genesis" : "Master System");
    TestPicture picture(console == Console::kGenesis ? 320 : 256, console == Console::kGenesis ? 224 : 192);
    Frame plain, scan;
    ComposeFrame(console, picture.picture, false, plain);
    ComposeFrame(console, picture.picture, true, scan);
    ASSERT_EQ(scan.width, 640);
    ASSERT_EQ(scan.height, 448);
    for (int y = 0; y < 448; ++y) {
      for (int x = 0; x < 640; ++x) {
        const std::uint32_t want = y % 2 ? 0 : At(plain, x / 2, y / 2);
        ASSERT_EQ(At(scan, x, y), want) << x << "," << y;
      }
    }
  }
  // The tall picture fills every row.
  TestPicture tall(256, 448);
  Frame plain, scan;
  ComposeFrame(Console::kGenesis, tall.picture, false, plain);
  ComposeFrame(Console::kGenesis, tall.picture, true, scan);
  EXPECT_EQ(scan.pixels, plain.pixels);
}

}  // namespace
