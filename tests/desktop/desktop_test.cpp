// The desktop on SDL's dummy video and audio drivers with a stand-in machine:
// start-up, the menu's commands and marks, the window's shapes, the keys,
// the game's frames (input, picture, sound, states, rewind) and its end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <algorithm>

#include "demo/demo.h"
#include "frontend/desktop/desktop.h"
#include "support/fake_machine.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;
using namespace quillon;
using namespace quillon::desktop;

class DesktopTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The remembered settings in the test's folder, never the user's.
    ::setenv("HOME", std::filesystem::current_path().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (std::filesystem::current_path() / "config").c_str(), 1);
    std::string error;
    ASSERT_TRUE(desktop.Start(error)) << error;
    desktop.splashMs = 0;
    desktop.modalMessages = false;
    desktop.demoWhenNoImage = false;  // the window starts empty (one test turns the demo back on)
    line.unpaced = true;
    line.debugger = false;
  }

  void Open() { ASSERT_TRUE(desktop.Open(line, factory.Make())); }

  // Runs turns of the loop.
  void Turns(int count) {
    for (int i = 0; i < count && !desktop.Quitting(); ++i) desktop.Iterate();
  }

  static SDL_Event Key(Uint32 type, SDL_Keycode sym, Uint16 mod = 0) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = sym;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    event.key.keysym.mod = mod;
    return event;
  }
  void Press(SDL_Keycode sym) { desktop.HandleEvent(Key(SDL_KEYDOWN, sym)); }
  void Release(SDL_Keycode sym) { desktop.HandleEvent(Key(SDL_KEYUP, sym)); }

  frontend::CommandLine line;
  FakeFactory factory;
  Desktop desktop;
};

TEST_F(DesktopTest, StartsWithTheWindowTheMenusMarksAndTheSoundDevice) {
  Open();
  // The largest scale that fits the screen.
  SDL_Rect usable{};
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
  const SDL_Point size = WindowSizeForScale(LargestFittingScale(usable, desktop.MenuBarHeight()), desktop.MenuBarHeight());
  int width = 0, height = 0;
  SDL_GetWindowSize(desktop.window(), &width, &height);
  EXPECT_EQ(width, size.x);
  EXPECT_EQ(height, size.y);
  EXPECT_TRUE(SDL_GetWindowFlags(desktop.window()) & SDL_WINDOW_RESIZABLE);
  EXPECT_STREQ(SDL_GetWindowTitle(desktop.window()), "Quillon .51a");
  // The marks say what is on: sound, its rate and its buffers.
  EXPECT_TRUE(desktop.Checked(kCmdRate22050));
  EXPECT_TRUE(desktop.Checked(kCmdBuffers12));
  EXPECT_TRUE(desktop.Checked(kCmdSoundEnabled));
  EXPECT_TRUE(desktop.SoundEnabled());
  EXPECT_NE(desktop.AudioDevice(), 0u);
  EXPECT_EQ(desktop.AudioRate(), 22050);
  EXPECT_EQ(SDL_GetAudioDeviceStatus(desktop.AudioDevice()), SDL_AUDIO_PLAYING);
  desktop.Command(kCmdSoundEnabled);
  EXPECT_FALSE(desktop.SoundEnabled());
  EXPECT_FALSE(desktop.Checked(kCmdSoundEnabled));
  EXPECT_EQ(SDL_GetAudioDeviceStatus(desktop.AudioDevice()), SDL_AUDIO_PAUSED);
}

TEST_F(DesktopTest, MenuCommandsKeepTheirMarks) {
  Open();
  desktop.Command(kCmdRate8192);
  desktop.Command(kCmdBuffers4);
  EXPECT_EQ(desktop.SoundRate(), 8192);
  EXPECT_EQ(desktop.SoundBuffers(), 4);
  EXPECT_TRUE(desktop.Checked(kCmdRate8192));
  EXPECT_FALSE(desktop.Checked(kCmdRate22050));
  EXPECT_TRUE(desktop.Checked(kCmdBuffers4));
  EXPECT_FALSE(desktop.Checked(kCmdBuffers12));

  desktop.Command(kCmdSimple);
  desktop.Command(kCmdPause);
  EXPECT_TRUE(desktop.Checked(kCmdSimple));
  EXPECT_TRUE(desktop.Paused());
  EXPECT_TRUE(desktop.Checked(kCmdPause));
  // "Sprite Viewer" pauses and resumes in every language's menu.
  desktop.Command(kCmdPauseGerman);
  EXPECT_FALSE(desktop.Paused());
  EXPECT_FALSE(desktop.Checked(kCmdPause));
  desktop.Command(kCmdPauseSpanish);
  EXPECT_TRUE(desktop.Paused());
  desktop.Command(kCmdPause);
  EXPECT_FALSE(desktop.Paused());
  EXPECT_FALSE(desktop.Quitting());
  desktop.Command(kCmdExit);
  EXPECT_TRUE(desktop.Quitting());
}

TEST_F(DesktopTest, ScanlinesGrowTheWindowWhereItIsAndLeaveItResizable) {
  Open();
  SDL_SetWindowPosition(desktop.window(), 40, 30);
  desktop.Command(kCmdScanlines);
  EXPECT_TRUE(desktop.Scanlines());
  EXPECT_TRUE(desktop.Checked(kCmdScanlines));
  int x = 0, y = 0, width = 0, height = 0;
  SDL_GetWindowPosition(desktop.window(), &x, &y);
  SDL_GetWindowSize(desktop.window(), &width, &height);
  EXPECT_EQ(x, 40);
  EXPECT_EQ(y, 30);
  EXPECT_EQ(width, kScanlineWindowWidth);
  EXPECT_EQ(height, kScanlineWindowHeight);
  EXPECT_TRUE(SDL_GetWindowFlags(desktop.window()) & SDL_WINDOW_RESIZABLE);
  SDL_SetWindowSize(desktop.window(), 900, 700);
  desktop.Command(kCmdScanlines);
  desktop.Command(kCmdScanlines);
  SDL_GetWindowSize(desktop.window(), &width, &height);
  EXPECT_EQ(width, 900) << "a window large enough keeps its size";
  EXPECT_EQ(height, 700);
}

TEST_F(DesktopTest, EventsAndKeys) {
  Open();
  const Uint32 id = SDL_GetWindowID(desktop.window());
  auto windowEvent = [id](Uint8 what, int data1 = 0, int data2 = 0) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = id;
    event.window.event = what;
    event.window.data1 = data1;
    event.window.data2 = data2;
    return event;
  };
  auto text = [](const char* typed) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, typed, sizeof event.text.text - 1);
    return event;
  };

  // '+' and '-' change the frame skip, never below 0.
  desktop.HandleEvent(text("-"));
  EXPECT_EQ(desktop.FrameSkip(), 0);
  for (int i = 0; i < 5; ++i) desktop.HandleEvent(text("+"));
  desktop.HandleEvent(text("-x"));
  EXPECT_EQ(desktop.FrameSkip(), 4);

  // Keys are held between their press and release, and let go when the
  // window loses the keyboard.
  Press(SDLK_UP);
  EXPECT_TRUE(desktop.Keys().Held(frontend::Key::kUp));
  Release(SDLK_UP);
  EXPECT_FALSE(desktop.Keys().Held(frontend::Key::kUp));
  Press(SDLK_a);
  desktop.HandleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  EXPECT_FALSE(desktop.Keys().Held(frontend::Key::kA));

  // Alt+Enter switches to full screen and back, where the window was and at
  // its size.
  SDL_SetWindowPosition(desktop.window(), 100, 50);
  SDL_SetWindowSize(desktop.window(), 500, 400);
  desktop.HandleEvent(Key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT));
  EXPECT_TRUE(desktop.FullScreen());
  EXPECT_TRUE(SDL_GetWindowFlags(desktop.window()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
  desktop.HandleEvent(Key(SDL_KEYUP, SDLK_RETURN, KMOD_LALT));
  desktop.HandleEvent(Key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT));
  EXPECT_FALSE(desktop.FullScreen());
  int x = 1, y = 1, width = 0, height = 0;
  SDL_GetWindowPosition(desktop.window(), &x, &y);
  SDL_GetWindowSize(desktop.window(), &width, &height);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 50);
  EXPECT_EQ(width, 500);
  EXPECT_EQ(height, 400);

  // The window cannot be made smaller than its smallest size, and does not
  // move when asked to.
  SDL_SetWindowSize(desktop.window(), 200, 100);
  desktop.HandleEvent(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 200, 100));
  SDL_GetWindowPosition(desktop.window(), &x, &y);
  SDL_GetWindowSize(desktop.window(), &width, &height);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 50);
  EXPECT_EQ(width, kWindowWidth);
  EXPECT_EQ(height, kWindowHeight);

  // Closing the window ends the program.
  desktop.HandleEvent(windowEvent(SDL_WINDOWEVENT_CLOSE));
  EXPECT_TRUE(desktop.Quitting());
}

TEST_F(DesktopTest, LoadRomStartsTheGameWhoseFramesTakeTheKeysAndAreShown) {
  WriteFile("game.bin", TinyCartridge(1024));
  Open();
  desktop.dialogAnswers = {"game.bin"};
  desktop.Command(kCmdLoadRom);
  ASSERT_NE(desktop.game(), nullptr);
  EXPECT_TRUE(desktop.Running());
  Press(SDLK_RIGHT);
  Turns(3);
  FakeMachine& machine = *factory.last;
  ASSERT_EQ(machine.inputs.size(), 3u);
  EXPECT_EQ(machine.inputs[2].pads[0], kButtonRight);
  EXPECT_EQ(desktop.FramesRun(), 3);
  EXPECT_NE(std::string(SDL_GetWindowTitle(desktop.window())).find("(Gen/MD)"), std::string::npos);

  // The frame shown is the machine's picture, scaled twice into a window
  // with room for that, below the menu bar.
  const int menu = desktop.MenuBarHeight();
  ASSERT_GT(menu, 0);
  SDL_SetWindowSize(desktop.window(), 640, 448 + menu);
  Turns(1);
  video::Frame frame;
  video::ComposeFrame(Console::kGenesis, machine.picture(), false, frame);
  int width = 0, height = 0;
  ASSERT_EQ(SDL_GetRendererOutputSize(desktop.renderer(), &width, &height), 0);
  ASSERT_EQ(width, 640);
  ASSERT_EQ(height, 448 + menu);
  std::vector<std::uint32_t> shown(static_cast<std::size_t>(width) * height);
  ASSERT_EQ(SDL_RenderReadPixels(desktop.renderer(), nullptr, SDL_PIXELFORMAT_RGB888, shown.data(), width * 4), 0)
      << SDL_GetError();
  int wrong = 0;
  for (int y = 0; y < 448; ++y) {
    for (int x = 0; x < 640; ++x) {
      const std::uint32_t got = shown[static_cast<std::size_t>(y + menu) * width + x] & 0xFFFFFF;
      const std::uint32_t want = frame.pixels[static_cast<std::size_t>(y / 2) * 320 + x / 2] & 0xFFFFFF;
      if (got != want && ++wrong <= 3) ADD_FAILURE() << "pixel " << x << "," << y << std::hex << ": " << got;
    }
  }
  EXPECT_EQ(wrong, 0);

  // Cancelled, Load Rom leaves the game running.
  desktop.dialogAnswers = {""};
  desktop.Command(kCmdLoadRom);
  EXPECT_TRUE(desktop.Running());
  Turns(2);
  EXPECT_EQ(machine.inputs.size(), 6u);
  EXPECT_TRUE(desktop.Told().empty());

  // A key pressed and released between two frames reaches the next frame
  // (and only that one).
  Release(SDLK_RIGHT);
  Press(SDLK_s);
  Release(SDLK_s);
  Turns(2);
  ASSERT_EQ(machine.inputs.size(), 8u);
  EXPECT_EQ(machine.inputs[6].pads[0], kButtonB);
  EXPECT_EQ(machine.inputs[7].pads[0], 0);
}

// Without an image the demo runs; an image dropped on the window replaces
// it as Load Rom would, and one that cannot be read leaves the game running.
TEST_F(DesktopTest, TheDemoRunsWithoutAnImageAndDroppedImagesAreOpened) {
  WriteFile("game.sms", Pattern(1024));
  // The demo's files go to the user's data folder: here, the test's.
  const char* const dataHome = std::getenv("XDG_DATA_HOME");
  const std::string dataHomeBefore = dataHome ? dataHome : "";
  ::setenv("XDG_DATA_HOME", (Dir() / "data").c_str(), 1);
  desktop.demoWhenNoImage = true;
  Open();
  if (dataHome) {
    ::setenv("XDG_DATA_HOME", dataHomeBefore.c_str(), 1);
  } else {
    ::unsetenv("XDG_DATA_HOME");
  }
  ASSERT_NE(desktop.game(), nullptr);
  EXPECT_EQ(desktop.game()->console(), Console::kGenesis);
  const std::span<const std::uint8_t> demo = DemoCartridge();
  EXPECT_TRUE(std::ranges::equal(factory.last->image, demo));
  Turns(2);
  EXPECT_EQ(desktop.FramesRun(), 2);

  const auto drop = [&](const std::string& path) {
    SDL_Event event{};
    event.type = SDL_DROPFILE;
    event.drop.file = SDL_strdup(path.c_str());  // the loop frees it, as SDL's own
    desktop.HandleEvent(event);
  };
  drop((Dir() / "game.sms").string());
  Turns(1);
  ASSERT_NE(desktop.game(), nullptr);
  EXPECT_EQ(desktop.game()->console(), Console::kMasterSystem);
  frontend::Game* const game = desktop.game();
  drop((Dir() / "missing.bin").string());
  Turns(1);
  ASSERT_EQ(desktop.Told().size(), 1u);
  EXPECT_NE(desktop.Told()[0].find("missing.bin (No such file or directory)"), std::string::npos);
  EXPECT_EQ(desktop.game(), game);
  EXPECT_TRUE(desktop.Running());
  EXPECT_EQ(desktop.FramesRun(), 4);
}

// The window opens at the size it had; the menu's scales size it and the
// size is kept; the scaling and filter options are marked; the title names
// the game.
TEST_F(DesktopTest, TheWindowsSizeScaleFilterAndTitle) {
  WriteFile("Pit Fall.sms", Pattern(1024));
  settings::Settings remembered;  // as the last run left them
  remembered.windowSize = {700, 500};
  remembered.integerScaling = true;
  ASSERT_EQ(settings::SaveSettings(remembered, settings::SettingsFilePath()), "");
  Open();
  int width = 0, height = 0;
  SDL_GetWindowSize(desktop.window(), &width, &height);
  EXPECT_EQ(width, 700);
  EXPECT_EQ(height, 500);
  EXPECT_TRUE(desktop.Checked(kCmdIntegerScaling));
  EXPECT_FALSE(desktop.Checked(kCmdSmoothFilter));
  desktop.Command(kCmdScale1 + 2);
  SDL_GetWindowSize(desktop.window(), &width, &height);
  EXPECT_EQ(width, 960);
  EXPECT_EQ(height, 672 + desktop.MenuBarHeight());
  EXPECT_EQ(desktop.view.windowSize, (settings::WindowSize{960, 672 + desktop.MenuBarHeight()}));
  EXPECT_EQ(desktop.view.scale, 3);
  desktop.Command(kCmdIntegerScaling);
  desktop.Command(kCmdSmoothFilter);
  EXPECT_FALSE(desktop.view.integerScaling);
  EXPECT_FALSE(desktop.Checked(kCmdIntegerScaling));
  EXPECT_EQ(desktop.view.filter, settings::Filter::kSmooth);
  EXPECT_TRUE(desktop.Checked(kCmdSmoothFilter));
  // A size dragged by hand is kept too, and is the one stored at the end.
  SDL_SetWindowSize(desktop.window(), 800, 600);
  desktop.OpenImageFile("Pit Fall.sms");
  Turns(1);
  EXPECT_EQ(std::string(SDL_GetWindowTitle(desktop.window())).rfind("Pit Fall - Quillon .51a (SMS)", 0), 0u)
      << SDL_GetWindowTitle(desktop.window());
  desktop.Close();
  EXPECT_EQ(desktop.view.windowSize, (settings::WindowSize{800, 600}));
}

// Every rate offered is a menu item of its own that the next game plays at.
TEST_F(DesktopTest, EachSoundRateIsChosenInTheMenuAndPlayedAt) {
  WriteFile("game.bin", TinyCartridge(1024));
  Open();
  for (const int rate : frontend::kSoundRates) {
    SCOPED_TRACE(rate);
    const int id = RateCommand(rate);
    ASSERT_NE(id, 0);
    desktop.Command(id);
    for (const int other : frontend::kSoundRates) EXPECT_EQ(desktop.Checked(RateCommand(other)), other == rate);
    desktop.OpenImageFile("game.bin");
    EXPECT_EQ(factory.last->options.sampleRate, rate);
    EXPECT_EQ(desktop.AudioRate(), rate);
  }
  EXPECT_EQ(RateCommand(32000), 0);
}

// A key (or a click) ends the splash at once, and goes no further.
TEST_F(DesktopTest, AKeyEndsTheSplash) {
  desktop.splashMs = 600'000;  // would outlast the test's time
  SDL_Event key = Key(SDL_KEYDOWN, SDLK_a);
  ASSERT_EQ(SDL_PushEvent(&key), 1);
  Open();
  EXPECT_FALSE(desktop.Keys().Held(frontend::Key::kA));
  EXPECT_FALSE(desktop.Quitting());
}

TEST_F(DesktopTest, AFailedLoadLeavesTheGameThatRanAsItWas) {
  WriteFile("game.sms", Pattern(1024));
  WriteFile("bad.bin", {0xEE});
  FakeMachine::ramSize = 8;
  Open();
  desktop.dialogAnswers = {"missing.bin"};
  desktop.Command(kCmdLoadRom);
  EXPECT_EQ(desktop.game(), nullptr) << "the empty window stays empty";
  desktop.OpenImageFile("game.sms");
  Turns(1);
  frontend::Game* const game = desktop.game();
  const std::shared_ptr<FakeMachine> machine = factory.last;
  machine->WriteRam(0, 7);
  // A file that cannot be read, a name no console takes, an overlong path
  // and an image the machine refuses: each is told, and the game runs on.
  desktop.dialogAnswers = {"missing.bin", "notes.txt", std::string(300, 'a') + ".bin", "bad.bin"};
  for (int i = 0; i < 4; ++i) desktop.Command(kCmdLoadRom);
  ASSERT_EQ(desktop.Told().size(), 5u);
  EXPECT_EQ(desktop.Told()[1], "Error Opening File: missing.bin (No such file or directory)");
  EXPECT_EQ(desktop.Told()[4], "this image cannot start");
  EXPECT_EQ(desktop.game(), game);
  EXPECT_TRUE(desktop.Running());
  EXPECT_EQ(ReadAll("game.srm").at(0), 7) << "the game that ran wrote its data before the next was tried";
  Turns(1);
  EXPECT_EQ(machine->frame_count(), 2u);
  // Its later changes are written when it ends.
  machine->WriteRam(0, 9);
  desktop.Close();
  EXPECT_EQ(ReadAll("game.srm").at(0), 9);
  FakeMachine::ramSize = 0;
}

TEST_F(DesktopTest, TheFrameSkipLeavesGenesisFramesUndrawn) {
  WriteFile("game.bin", TinyCartridge(1024));
  Open();
  desktop.OpenImageFile("game.bin");
  Turns(2);
  desktop.HandleEvent([] {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strcpy(event.text.text, "++");
    return event;
  }());
  Turns(6);
  // Drawn, then skipped twice, in turn; the change takes effect when the
  // countdown is next reloaded, after the frame drawn at 0.
  EXPECT_EQ(factory.last->drawing, (std::vector<bool>{true, true, true, false, false, true, false, false}));
}

TEST_F(DesktopTest, StateKeysAndTheFrameLimit) {
  WriteFile("game.bin", TinyCartridge(1024));
  line.frames = 6;
  Open();
  desktop.OpenImageFile("game.bin");
  Turns(1);
  Press(SDLK_F7);  // slot 1
  Turns(1);
  Release(SDLK_F7);
  Press(SDLK_F5);  // saved after this frame, the third
  Turns(1);
  Release(SDLK_F5);
  Turns(1);
  Press(SDLK_F8);  // loaded after the fifth
  Turns(1);
  Release(SDLK_F8);
  EXPECT_EQ(ReadAll("game.gs1"), (std::vector<std::uint8_t>{'F', 'A', 'K', 'E', 3, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(factory.last->frame_count(), 3u);
  EXPECT_FALSE(desktop.Quitting());
  Turns(5);
  EXPECT_EQ(desktop.FramesRun(), 6);
  EXPECT_TRUE(desktop.Quitting()) << "six frames were asked for";
}

TEST_F(DesktopTest, HotKeysPauseResetMuteFastForwardSaveAndQuit) {
  WriteFile("game.sms", Pattern(1024));
  Open();
  desktop.OpenImageFile("game.sms");
  Turns(2);
  FakeMachine& machine = *factory.last;
  auto tap = [&](SDL_Keycode sym, Uint16 mod = 0) {
    desktop.HandleEvent(Key(SDL_KEYDOWN, sym, mod));
    desktop.HandleEvent(Key(SDL_KEYUP, sym, mod));
  };

  // P pauses (the title says so, no frame runs) and resumes; it is no pad key.
  tap(SDLK_p);
  EXPECT_TRUE(desktop.Paused());
  EXPECT_TRUE(desktop.Checked(kCmdPause));
  EXPECT_NE(std::string(SDL_GetWindowTitle(desktop.window())).find("Paused"), std::string::npos);
  Turns(3);
  EXPECT_EQ(machine.frame_count(), 2u);
  tap(SDLK_p);
  Turns(1);
  EXPECT_EQ(machine.frame_count(), 3u);
  EXPECT_EQ(machine.inputs.back().pads[1], 0);

  tap(SDLK_F9);
  EXPECT_EQ(machine.resets, 1);
  EXPECT_EQ(desktop.Notice(), "Reset");

  // M mutes and unmutes as Sound > Enabled does.
  tap(SDLK_m);
  EXPECT_FALSE(desktop.SoundEnabled());
  EXPECT_FALSE(desktop.Checked(kCmdSoundEnabled));
  tap(SDLK_m);
  EXPECT_TRUE(desktop.SoundEnabled());

  // Tab fast-forwards while held.
  desktop.HandleEvent(Key(SDL_KEYDOWN, SDLK_TAB));
  EXPECT_TRUE(desktop.FastForward());
  desktop.HandleEvent(Key(SDL_KEYUP, SDLK_TAB));
  EXPECT_FALSE(desktop.FastForward());

  // Save states for the 8-bit consoles too, each with its message; taps
  // between frames are served after the next one.
  tap(SDLK_F7);
  EXPECT_EQ(desktop.Notice(), "Slot 1");
  tap(SDLK_F8);
  Turns(1);
  EXPECT_EQ(desktop.Notice(), "Slot 1 is empty");
  tap(SDLK_F5);
  Turns(1);
  EXPECT_EQ(desktop.Notice(), "State saved to slot 1");
  EXPECT_TRUE(fs::exists("game.gs1"));
  tap(SDLK_F8);
  Turns(1);
  EXPECT_EQ(desktop.Notice(), "State loaded from slot 1");

  // F12 writes the picture beside the image, each time under a new name.
  tap(SDLK_F12);
  tap(SDLK_F12);
  EXPECT_TRUE(fs::exists("game-001.png"));
  EXPECT_TRUE(fs::exists("game-002.png"));

  // Escape leaves full screen (and is nothing else); Ctrl+Q quits.
  desktop.HandleEvent(Key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT));
  ASSERT_TRUE(desktop.FullScreen());
  tap(SDLK_ESCAPE);
  EXPECT_FALSE(desktop.FullScreen());
  EXPECT_FALSE(desktop.Quitting());
  tap(SDLK_q, KMOD_LCTRL);
  EXPECT_TRUE(desktop.Quitting());
  EXPECT_TRUE(desktop.Told().empty());
}

TEST_F(DesktopTest, HoldingBackspaceStepsBackThroughTheGamesFrames) {
  WriteFile("game.gg", Pattern(1024));
  Open();
  desktop.OpenImageFile("game.gg");
  Turns(20);
  EXPECT_EQ(factory.last->frame_count(), 20u);
  Press(SDLK_BACKSPACE);
  Turns(5);
  // Each step loads the state before a frame and runs that frame again to
  // show it: 19, 18, 17, 16, 15 frames in.
  EXPECT_EQ(factory.last->frame_count(), 16u);
  EXPECT_EQ(desktop.FramesRun(), 20) << "stepping back runs no frame of the game's own";
  Release(SDLK_BACKSPACE);
  Turns(2);
  EXPECT_EQ(factory.last->frame_count(), 18u);
  // Back to the start and no further: the picture stays.
  Press(SDLK_BACKSPACE);
  Turns(40);
  EXPECT_EQ(factory.last->frame_count(), 1u);
  EXPECT_GT(desktop.History().MemoryBytes(), 0u);
}

TEST_F(DesktopTest, SoundIsQueuedOnlyWhileItIsOnAndTheGameRuns) {
  WriteFile("game.sg", Pattern(1024));
  line.rate = 11025;
  Open();
  EXPECT_EQ(desktop.AudioRate(), 11025);
  desktop.Command(kCmdRate8192);
  desktop.OpenImageFile("game.sg");
  EXPECT_EQ(factory.last->options.sampleRate, 8192) << "a new rate reaches the next game";
  EXPECT_EQ(desktop.AudioRate(), 8192) << "and the device plays at the game's rate";
  desktop.Command(kCmdSoundEnabled);  // off
  Turns(3);
  EXPECT_EQ(SDL_GetQueuedAudioSize(desktop.AudioDevice()), 0u);
}

}  // namespace
