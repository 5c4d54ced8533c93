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

TEST(DesktopParts, PicturesFitKeepingTheirShapeAndPreferWholeScales) {
  struct Case {
    int pictureWidth, pictureHeight, areaWidth, areaHeight;
    SDL_Rect fit;
  };
  const Case cases[] = {
      {320, 224, 640, 448, {0, 0, 640, 448}},     // exactly twice
      {320, 224, 330, 246, {5, 11, 320, 224}},    // a little room: 1:1, centred
      {640, 448, 650, 471, {5, 11, 640, 448}},    // the scanline window
      {320, 224, 1000, 448, {180, 0, 640, 448}},  // wide area: bars at the sides
      {320, 224, 160, 400, {0, 144, 160, 112}},   // smaller than the picture
      {320, 224, 1280, 600, {211, 0, 857, 600}},  // 2.68 times: no whole scale is close enough
      {320, 224, 0, 100, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const SDL_Rect got = FitPicture(c.pictureWidth, c.pictureHeight, c.areaWidth, c.areaHeight);
    EXPECT_EQ(got.x, c.fit.x) << c.areaWidth << "x" << c.areaHeight;
    EXPECT_EQ(got.y, c.fit.y) << c.areaWidth << "x" << c.areaHeight;
    EXPECT_EQ(got.w, c.fit.w) << c.areaWidth << "x" << c.areaHeight;
    EXPECT_EQ(got.h, c.fit.h) << c.areaWidth << "x" << c.areaHeight;
  }
}

TEST(DesktopParts, TitlesAndTheSoundQueuesDepth) {
  EXPECT_EQ(desktop::FrameRateTitle(Console::kGenesis, 60, 5), "Quillon .51a (Gen/MD) - 060 FPS FS:5");
  EXPECT_EQ(desktop::FrameRateTitle(Console::kMasterSystem, 59, 0), "Quillon .51a (SMS) - 59 FPS");
  EXPECT_EQ(desktop::FrameRateTitle(Console::kGameGear, 60, 0), "Quillon .51a (GG) - 60 FPS");
  EXPECT_EQ(desktop::FrameRateTitle(Console::kSg1000, 0, 3), "Quillon .51a (SG1000) - 0 FPS");
  EXPECT_EQ(desktop::QueuedFramesFor(4), 2);
  EXPECT_EQ(desktop::QueuedFramesFor(12), 3);
  EXPECT_EQ(desktop::QueuedFramesFor(24), 6);
}

}  // namespace
