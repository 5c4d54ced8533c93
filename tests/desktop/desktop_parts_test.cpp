// The desktop's pieces that need no window: keys, labels, filters, the
// picture's place, titles and the sound queue's depth.
#include <gtest/gtest.h>

#include "frontend/desktop/desktop.h"

namespace {

using namespace quillon;
using desktop::FitPicture;

TEST(DesktopParts, SdlKeysAreTheProgramsKeys) {
  struct Case {
    SDL_Keycode sym;
    SDL_Scancode scancode;
    frontend::Key key;
  };
  const Case cases[] = {
      {SDLK_UP, SDL_SCANCODE_UP, frontend::Key::kUp},
      {SDLK_RETURN, SDL_SCANCODE_RETURN, frontend::Key::kEnter},
      {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, frontend::Key::kEnter},
      {SDLK_a, SDL_SCANCODE_A, frontend::Key::kA},
      {SDLK_s, SDL_SCANCODE_S, frontend::Key::kS},
      {SDLK_7, SDL_SCANCODE_7, frontend::Key::k7},
      {SDLK_KP_1, SDL_SCANCODE_KP_1, frontend::Key::kNum1},
      {SDLK_KP_0, SDL_SCANCODE_KP_0, frontend::Key::kNum0},
      {SDLK_F4, SDL_SCANCODE_F4, frontend::Key::kF4},
      {SDLK_F12, SDL_SCANCODE_F12, frontend::Key::kF12},
      {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, frontend::Key::kBackspace},
      {0x3B1, SDL_SCANCODE_Q, frontend::Key::kQ},  // a Greek layout's key in Q's place
      {SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, frontend::Key::kNone},
  };
  for (const Case& c : cases) {
    SDL_Keysym key{};
    key.sym = c.sym;
    key.scancode = c.scancode;
    EXPECT_EQ(desktop::KeyFromSdl(key), c.key) << c.sym;
  }
}

TEST(DesktopParts, OpenDialogFiltersMatchWithoutRegardToCase) {
  struct Case {
    const char* name;
    const char* patterns;
    bool matches;
  };
  const Case cases[] = {
      {"SONIC.BIN", "*.SMD;*.BIN", true}, {"sonic.bin", "*.SMD;*.BIN", true}, {"game.smd", "*.SMD; *.BIN", true},
      {"game.gg", "*.SMD;*.BIN", false},  {"README", "*.*", true},            {"a.bin.txt", "*.BIN", false},
      {"x.sg", "*.S?", true},             {"x.sms", "*.S?", false},           {"x.zip", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(desktop::MatchesFilter(c.name, c.patterns), c.matches) << c.name << " " << c.patterns;
  }
}

TEST(DesktopParts, MenuLabelsLoseTheirAccessKeyMarks) {
  EXPECT_EQ(desktop::MenuLabel("E&xit"), "Exit");
  EXPECT_EQ(desktop::MenuLabel("&Load Rom"), "Load Rom");
  EXPECT_EQ(desktop::MenuLabel("Sound && Music"), "Sound & Music");
  EXPECT_EQ(desktop::MenuLabel("8192"), "8192");
}

// The letterbox: the picture whole, its shape kept, centred in the area
// below the menu bar; whole scales only when asked for.
TEST(DesktopParts, PicturesFitKeepingTheirShapeWithWholeScalesWhenAsked) {
  struct Case {
    int pictureWidth, pictureHeight, areaWidth, areaHeight;
    bool wholeScales;
    SDL_Rect fit;
  };
  const Case cases[] = {
      {320, 224, 640, 448, false, {0, 0, 640, 448}},     // exactly twice
      {320, 224, 640, 448, true, {0, 0, 640, 448}},
      {320, 224, 330, 246, true, {5, 11, 320, 224}},     // a little room: 1:1, centred
      {320, 224, 330, 246, false, {0, 7, 330, 231}},     // or filled, the shape kept
      {640, 448, 650, 471, true, {5, 11, 640, 448}},     // the scanline picture
      {320, 224, 1000, 448, false, {180, 0, 640, 448}},  // wide area: bars at the sides
      {320, 224, 640, 1000, false, {0, 276, 640, 448}},  // tall area: bars above and below
      {320, 224, 160, 400, true, {0, 144, 160, 112}},    // smaller than the picture: all of it, smaller
      {320, 224, 1280, 600, false, {211, 0, 857, 600}},  // 2.68 times
      {320, 224, 1280, 600, true, {320, 76, 640, 448}},  // twice
      {320, 224, 1920, 1061, true, {320, 82, 1280, 896}},
      {320, 224, 0, 100, false, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const SDL_Rect got = FitPicture(c.pictureWidth, c.pictureHeight, c.areaWidth, c.areaHeight, c.wholeScales);
    SCOPED_TRACE(std::to_string(c.areaWidth) + "x" + std::to_string(c.areaHeight) + (c.wholeScales ? " whole" : ""));
    EXPECT_EQ(got.x, c.fit.x);
    EXPECT_EQ(got.y, c.fit.y);
    EXPECT_EQ(got.w, c.fit.w);
    EXPECT_EQ(got.h, c.fit.h);
  }
}

// The window opens at the largest scale that leaves room on the screen, and
// a size is known for the scale it is.
TEST(DesktopParts, TheWindowOpensAtTheLargestScaleThatFitsTheScreen) {
  constexpr int menu = 19;
  struct Case {
    SDL_Rect usable;
    int scale;
  };
  const Case cases[] = {
      {{0, 0, 1920, 1080}, 3},  {{0, 27, 1920, 1053}, 3}, {{0, 0, 2560, 1400}, 4}, {{0, 0, 3840, 2160}, 4},
      {{0, 0, 1366, 740}, 2},   {{0, 0, 1024, 768}, 2},   {{0, 0, 800, 600}, 1},   {{0, 0, 320, 200}, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(desktop::LargestFittingScale(c.usable, menu), c.scale) << c.usable.w << "x" << c.usable.h;
  }
  for (int scale = 1; scale <= settings::kLargestScale; ++scale) {
    const SDL_Point size = desktop::WindowSizeForScale(scale, menu);
    EXPECT_EQ(size.x, 320 * scale);
    EXPECT_EQ(size.y, 224 * scale + menu);
    EXPECT_EQ(desktop::ScaleOfWindow(size.x, size.y, menu), scale);
  }
  EXPECT_EQ(desktop::ScaleOfWindow(641, 467, menu), 0);
}

TEST(DesktopParts, TitlesAndTheSoundQueuesDepth) {
  EXPECT_EQ(desktop::FrameRateTitle(Console::kGenesis, 60, 5), "Quillon .51a (Gen/MD) - 060 FPS FS:5");
  EXPECT_EQ(desktop::FrameRateTitle(Console::kMasterSystem, 59, 0), "Quillon .51a (SMS) - 59 FPS");
  EXPECT_EQ(desktop::FrameRateTitle(Console::kGameGear, 60, 0), "Quillon .51a (GG) - 60 FPS");
  EXPECT_EQ(desktop::FrameRateTitle(Console::kSg1000, 0, 3), "Quillon .51a (SG1000) - 0 FPS");
  EXPECT_EQ(desktop::GameTitle("QUILLON DEMO", "/x/demo.bin"), "QUILLON DEMO");
  EXPECT_EQ(desktop::GameTitle("", "/games/v1.2/Pit Fall.sms"), "Pit Fall");
  EXPECT_EQ(desktop::GameTitle("", "pack.zip"), "pack");
  EXPECT_EQ(desktop::QueuedFramesFor(4), 2);
  EXPECT_EQ(desktop::QueuedFramesFor(12), 3);
  EXPECT_EQ(desktop::QueuedFramesFor(24), 6);
}

}  // namespace
