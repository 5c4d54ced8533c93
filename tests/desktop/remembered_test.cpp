// The desktop with its remembered settings (in a temporary config folder),
// on SDL's dummy drivers: what one run chose is the next run's, File >
// Recent, a damaged file told once and replaced, a remapped key driving the
// pad, and the window served while the debugger waits on its input.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "frontend/desktop/desktop.h"
#include "support/fake_machine.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;
using namespace quillon;
using namespace quillon::desktop;

class RememberedTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Never the user's own settings.
    ::setenv("HOME", fs::current_path().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (fs::current_path() / "config").c_str(), 1);
    line.unpaced = true;
    line.debugger = false;
  }

  // A desktop as the program starts it (a fresh one each run).
  std::unique_ptr<Desktop> Start() {
    auto desktop = std::make_unique<Desktop>();
    std::string error;
    EXPECT_TRUE(desktop->Start(error)) << error;
    desktop->splashMs = 0;
    desktop->modalMessages = false;
    desktop->demoWhenNoImage = false;
    EXPECT_TRUE(desktop->Open(line, factory.Make()));
    return desktop;
  }

  static fs::path SettingsFile() { return fs::current_path() / "config" / "quillon" / "settings.conf"; }

  static SDL_Event Key(Uint32 type, SDL_Keycode sym) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = sym;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    return event;
  }

  frontend::CommandLine line;
  FakeFactory factory;
};

TEST_F(RememberedTest, WhatARunChoseIsTheNextRunsAndTheRecentImagesAreListed) {
  WriteFile("one.bin", TinyCartridge(1024));
  WriteFile("two.sms", Pattern(1024));
  {
    auto desktop = Start();
    EXPECT_EQ(desktop->SoundRate(), 22050);
    desktop->Command(kCmdRate11025);
    desktop->Command(kCmdBuffers8);
    desktop->dialogAnswers = {"one.bin"};
    desktop->Command(kCmdLoadRom);
    desktop->OpenImageFile("two.sms");
    desktop->OpenImageFile("missing.bin");  // not remembered
    SDL_SetWindowSize(desktop->window(), 700, 520);
    desktop->Close();
  }
  ASSERT_TRUE(fs::exists(SettingsFile()));
  const settings::LoadResult saved = settings::LoadSettings(SettingsFile().string());
  EXPECT_EQ(saved.problem, "");
  const std::string here = fs::current_path().string();
  EXPECT_EQ(saved.settings.recent, (std::vector<std::string>{here + "/two.sms", here + "/one.bin"}));
  EXPECT_EQ(saved.settings.windowSize, (settings::WindowSize{700, 520}));
  EXPECT_EQ(saved.settings.soundRate, 11025);
  EXPECT_EQ(saved.settings.lastFolder, here);

  auto again = Start();
  EXPECT_EQ(again->SoundRate(), 11025);
  EXPECT_TRUE(again->Checked(kCmdRate11025));
  EXPECT_FALSE(again->Checked(kCmdRate22050));
  EXPECT_EQ(again->SoundBuffers(), 8);
  EXPECT_TRUE(again->Checked(kCmdBuffers8));
  int width = 0, height = 0;
  SDL_GetWindowSize(again->window(), &width, &height);
  EXPECT_EQ(width, 700);
  EXPECT_EQ(height, 520);
  EXPECT_TRUE(again->Told().empty());

  // File > Recent's second entry opens one.bin and puts it first; an entry
  // whose file has gone is told and leaves the list.
  again->Command(kCmdRecentFirst + 1);
  ASSERT_NE(again->game(), nullptr);
  EXPECT_EQ(again->game()->console(), Console::kGenesis);
  EXPECT_EQ(again->Remembered().recent.front(), here + "/one.bin");
  fs::remove("two.sms");
  again->Command(kCmdRecentFirst + 1);
  EXPECT_EQ(again->Told().size(), 1u);
  EXPECT_EQ(again->Remembered().recent, std::vector<std::string>{here + "/one.bin"});
  EXPECT_EQ(settings::LoadSettings(SettingsFile().string()).settings.recent, again->Remembered().recent);
  again->Command(kCmdRecentFirst + 5);  // no such entry: nothing happens
  EXPECT_EQ(again->Told().size(), 1u);
}

TEST_F(RememberedTest, ADamagedFileIsToldOnceAndReplacedByTheDefaults) {
  fs::create_directories(SettingsFile().parent_path());
  std::ofstream(SettingsFile()) << "[sound]\nrate = 12345\n";
  {
    auto desktop = Start();
    ASSERT_EQ(desktop->Told().size(), 1u);
    EXPECT_NE(desktop->Told()[0].find("settings.conf"), std::string::npos) << desktop->Told()[0];
    EXPECT_EQ(desktop->SoundRate(), 22050);
  }
  EXPECT_EQ(settings::LoadSettings(SettingsFile().string()).problem, "");
  auto again = Start();
  EXPECT_TRUE(again->Told().empty());
}

TEST_F(RememberedTest, ARemappedKeyDrivesThePadAndAnUnknownKeyIsTold) {
  settings::Settings s;
  s.keys.genesis[0].right = {"N"};
  s.keys.genesis[0].left = {"Nowhere"};
  ASSERT_EQ(settings::SaveSettings(s, SettingsFile().string()), "");
  WriteFile("game.bin", TinyCartridge(1024));
  auto desktop = Start();
  ASSERT_EQ(desktop->Told().size(), 1u);
  EXPECT_NE(desktop->Told()[0].find("Nowhere"), std::string::npos);
  desktop->OpenImageFile("game.bin");
  ASSERT_NE(desktop->game(), nullptr);
  desktop->HandleEvent(Key(SDL_KEYDOWN, SDLK_n));
  desktop->HandleEvent(Key(SDL_KEYDOWN, SDLK_LEFT));  // the default, kept
  desktop->Iterate();
  desktop->HandleEvent(Key(SDL_KEYUP, SDLK_n));
  desktop->HandleEvent(Key(SDL_KEYUP, SDLK_LEFT));
  desktop->HandleEvent(Key(SDL_KEYDOWN, SDLK_RIGHT));
  desktop->Iterate();
  ASSERT_EQ(factory.last->inputs.size(), 2u);
  EXPECT_EQ(factory.last->inputs[0].pads[0], kButtonRight | kButtonLeft);
  EXPECT_EQ(factory.last->inputs[1].pads[0], 0u);
}

// The debugger's input is the program's standard input: here a pipe that
// stays open and silent, as a terminal nobody types in.
class DebuggerInputTest : public RememberedTest {
 protected:
  void SetUp() override {
    RememberedTest::SetUp();
    ASSERT_EQ(::pipe(pipe_), 0);
    savedInput_ = ::dup(0);
    ASSERT_GE(::dup2(pipe_[0], 0), 0);
  }
  void TearDown() override {
    ::dup2(savedInput_, 0);
    ::close(savedInput_);
    ::close(pipe_[0]);
    ::close(pipe_[1]);
    RememberedTest::TearDown();
  }
  int pipe_[2] = {-1, -1};
  int savedInput_ = -1;
};

TEST_F(DebuggerInputTest, TheWindowIsServedWhileTheDebuggerWaitsAndClosingEndsIt) {
  auto desktop = Start();
  WindowDebugConsole& console = desktop->DebuggerConsole();
  // A harmless command is served at once and the wait goes on.
  desktop->Click(kCmdSimple);
  EXPECT_TRUE(desktop->ServeWindowWhileDebugging());
  EXPECT_TRUE(desktop->Checked(kCmdSimple));
  // Closing the window ends the wait: the debugger reads its leave key (as
  // q), from then on.
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_EQ(console.ReadKey(), kConLeaveKey);
  EXPECT_EQ(console.ReadKey(), kConLeaveKey);
  EXPECT_TRUE(desktop->Quitting());
  // Typed keys come through while the window has nothing to say.
  console.Rearm();
  ASSERT_EQ(::write(pipe_[1], "r", 1), 1);
  EXPECT_EQ(console.ReadKey(), 'r');
  // Load Rom needs the game the debugger holds: the debugger ends, the
  // command waits for the loop.
  desktop->Click(kCmdLoadRom);
  EXPECT_FALSE(desktop->ServeWindowWhileDebugging());
}

TEST_F(DebuggerInputTest, ClosingTheWindowEndsTheDebuggerOfAGenesisGame) {
  // A real Genesis, whose 68000 the debugger waits at.
  WriteFile("game.bin", TinyCartridge(1024));
  line.debugger = true;
  auto desktop = std::make_unique<Desktop>();
  std::string error;
  ASSERT_TRUE(desktop->Start(error)) << error;
  desktop->splashMs = 0;
  desktop->modalMessages = false;
  desktop->demoWhenNoImage = false;  // the debugger would wait for it
  ASSERT_TRUE(desktop->Open(line, CreateMachine));
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);  // seen by the debugger's first wait
  desktop->OpenImageFile("game.bin");
  ASSERT_NE(desktop->game(), nullptr);
  EXPECT_TRUE(desktop->Quitting());
  EXPECT_TRUE(desktop->Running());
}

}  // namespace
