// The harness's own parts that the desktop tests trust: finding the game's
// picture in a window however it is scaled and whatever surrounds it,
// reading `import`'s screenshots, and the virtual controller.
#include <cmath>

#include "xvfb/window_fixture.h"

namespace xvfb {
namespace {

// A picture of blocks in eight colours (black among them), none repeating
// in a simple pattern, like a console's picture.
Picture Blocks(int width, int height) {
  const Rgb colours[] = {{0, 0, 0},     {36, 36, 36},  {255, 255, 0},  {0, 146, 219},
                         {219, 36, 0},  {0, 255, 0},   {182, 182, 182}, {73, 0, 146}};
  Picture picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) picture.Set(x, y, colours[((x / 4) * 7 + (y / 4) * 3 + (x / 4) * (y / 4)) % 8]);
  }
  return picture;
}

// `picture` shown in a black window with a menu bar of one of its colours
// across the top, scaled by `scale` (nearest pixel) with its corner at (left, top).
Picture Window(const Picture& picture, int width, int height, double scale, int left, int top) {
  Picture window(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int px = static_cast<int>(std::floor((x - left) / scale));
      const int py = static_cast<int>(std::floor((y - top) / scale));
      if (y < 19) {
        window.Set(x, y, {36, 36, 36});
      } else if (px >= 0 && py >= 0 && px < picture.Width() && py < picture.Height()) {
        window.Set(x, y, picture.At(px, py));
      }
    }
  }
  return window;
}

TEST(PictureLocation, FindsThePictureAtAnyScaleAndPlace) {
  const Picture game = Blocks(64, 48);
  struct Case {
    double scale;
    int left, top;
  };
  for (const Case c : {Case{1, 5, 30}, Case{2, 0, 19}, Case{3, 17, 40}, Case{1.5, 9, 25}, Case{2.75, 3, 20}}) {
    SCOPED_TRACE("scale " + std::to_string(c.scale));
    const Picture shot = Window(game, 250, 200, c.scale, c.left, c.top);
    const std::optional<Placement> found = LocatePicture(shot, game);
    ASSERT_TRUE(found);
    EXPECT_NEAR(found->x, c.left, 1);
    EXPECT_NEAR(found->y, c.top, 1);
    EXPECT_NEAR(found->scaleX, c.scale, 0.03);
    EXPECT_NEAR(found->scaleY, c.scale, 0.03);
    EXPECT_TRUE(ShownWhole(shot, game, *found));
  }
}

TEST(PictureLocation, APictureCoveredOrCutOffIsNotShownWhole) {
  const Picture game = Blocks(64, 48);
  // The menu bar drawn over its top rows.
  const Picture covered = Window(game, 250, 200, 2, 10, 5);
  const std::optional<Placement> placement = LocatePicture(covered, game);
  EXPECT_FALSE(placement && ShownWhole(covered, game, *placement));
  // Its right part beyond the window's edge.
  const Picture cut = Window(game, 150, 200, 3, 20, 30);
  const std::optional<Placement> cutPlacement = LocatePicture(cut, game);
  EXPECT_FALSE(cutPlacement && ShownWhole(cut, game, *cutPlacement));
  // Something else altogether.
  const Picture other = Blocks(48, 64);
  const std::optional<Placement> otherPlacement = LocatePicture(Window(other, 250, 200, 2, 10, 30), game);
  EXPECT_FALSE(otherPlacement && ShownWhole(Window(other, 250, 200, 2, 10, 30), game, *otherPlacement));
}

// A picture that is mostly backdrop matches almost everywhere even when
// read back a little out of place, or before its sprite is drawn: its
// other colours decide.
TEST(PictureLocation, APictureMostlyBackdropIsShownWholeOnlyWithItsDetail) {
  Picture game(64, 48);
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) game.Set(x, y, {0, 36, 73});
  }
  for (int i = 0; i < 8; ++i) {  // an outlined square, as a sprite
    game.Set(30 + i, 20, {224, 224, 224});
    game.Set(30 + i, 27, {224, 224, 224});
    game.Set(30, 20 + i, {224, 224, 224});
    game.Set(37, 20 + i, {224, 224, 224});
  }
  const Picture shot = Window(game, 250, 200, 2, 10, 30);
  const Placement right{10, 30, 2, 2};
  EXPECT_TRUE(ShownWhole(shot, game, right));
  EXPECT_FALSE(ShownWhole(shot, game, Placement{12, 30, 2, 2}));  // a pixel to the right
  EXPECT_FALSE(ShownWhole(shot, game, Placement{10, 30, 2.06, 2.06}));  // a little too large
  Picture bare = game;
  for (int y = 20; y < 28; ++y) {
    for (int x = 30; x < 38; ++x) bare.Set(x, y, {0, 36, 73});
  }
  EXPECT_FALSE(ShownWhole(Window(bare, 250, 200, 2, 10, 30), game, right));  // the sprite not drawn yet
}

TEST(PictureLocation, ReadsScreenshotsAsImportWritesThem) {
  const std::string eightBit = std::string("P6\n# a comment\n2 1\n255\n") + "\x01\x02\x03\xfa\xfb\xfc";
  const std::optional<Picture> picture = Picture::FromPpm(eightBit);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->Width(), 2);
  EXPECT_EQ(picture->At(0, 0), (Rgb{1, 2, 3}));
  EXPECT_EQ(picture->At(1, 0), (Rgb{250, 251, 252}));
  const std::string wide = std::string("P6 1 1 65535\n") + "\x12\x34\x56\x78\x9a\xbc";
  ASSERT_TRUE(Picture::FromPpm(wide));
  EXPECT_EQ(Picture::FromPpm(wide)->At(0, 0), (Rgb{0x12, 0x56, 0x9a}));
  EXPECT_FALSE(Picture::FromPpm("P6\n4 4\n255\n\x01\x02"));  // short
  EXPECT_FALSE(Picture::FromPpm("P3\n1 1\n255\n1 2 3\n"));   // not binary
}

// The virtual controller, plugged into a stand-in SDL program: SDL reports
// it as a game controller plugged in, and its buttons as the controller's.
TEST_F(WindowTest, VirtualPadIsAGameControllerPluggedIntoTheProgram) {
  ProgramOptions options;
  options.executable = QUILLON_CONTROLLER_PROBE;
  options.virtualPad = true;
  program_ = std::make_unique<Program>(*server_, folder_, options);
  Program& probe = *program_;
  auto said = [&](const std::string& line) {
    return Eventually([&] { return probe.Output().find(line + "\n") != std::string::npos; });
  };
  ASSERT_TRUE(said("ready")) << probe.Errors();
  ASSERT_TRUE(probe.VirtualPad("attach"));
  EXPECT_TRUE(said("added Quillon test controller")) << probe.Output();
  struct Press {
    const char* command;
    const char* event;
  };
  for (const Press press : {Press{"button 14 1", "button dpright down"}, Press{"button 14 0", "button dpright up"},
                            Press{"button 0 1", "button a down"}, Press{"button 6 1", "button start down"}}) {
    ASSERT_TRUE(probe.VirtualPad(press.command)) << press.command;
    EXPECT_TRUE(said(press.event)) << probe.Output();
  }
  EXPECT_FALSE(probe.VirtualPad("button 99 1"));  // a button it lacks
  ASSERT_TRUE(probe.VirtualPad("detach"));
  EXPECT_EQ(probe.WaitForExit(), 0) << probe.Output();
}

}  // namespace
}  // namespace xvfb
