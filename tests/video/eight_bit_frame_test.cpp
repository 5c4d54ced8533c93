// The 8-bit consoles' pictures framed as they are shown: in their borders,
// the Game Gear's screen enlarged. (The presented frame of every console,
// scanlines: frame_composition_test.cpp.)
#include <gtest/gtest.h>

#include <vector>

#include "video/video.h"

namespace {

// A picture whose pixel (x, y) is 0x010000 y + x, with its own border colours.
struct TestPicture {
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
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(kShownWidth) * kShownHeight, 0x123456);
    ComposeEightBitFrame(c.console, test.picture, frame.data());
    auto at = [&frame](int x, int y) { return frame[static_cast<std::size_t>(y * kShownWidth + x)]; };
    EXPECT_EQ(at(32, c.top), 0u);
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
  EXPECT_EQ(at(279, 219), pixel(159, 143));
  EXPECT_EQ(at(278, 219), pixel(158, 143));
  EXPECT_EQ(at(279, 218), pixel(159, 142));
  for (int x : {0, 39, 280, 319}) EXPECT_EQ(at(x, 100), 0xAAAAAAu) << x;
  for (int y : {0, 3, 220, 223}) EXPECT_EQ(at(100, y), 0xAAAAAAu) << y;
}

}  // namespace
