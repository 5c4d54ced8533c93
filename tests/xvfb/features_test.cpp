// Behaviours the desktop is to gain, written against the harness and
// disabled until the program has them: whoever builds one removes the
// DISABLED_ prefix and fixes the key, menu position or file the test
// assumes (marked "assumed"). Each mended defect keeps a test here, so it
// stays mended.
#include <cmath>
#include <thread>

#include "xvfb/window_fixture.h"
#include "settings/settings.h"

namespace xvfb {
namespace {

using namespace std::chrono_literals;

// A tenth of a second of sound at the default rate (22,050 Hz, two 16-bit
// channels).
constexpr std::uintmax_t kSoundSpan = 22050 * 4 / 10;

// The picture stays the same across screenshots a few frames apart.
bool Frozen(Program& program) {
  const Picture first = program.Screenshot();
  std::this_thread::sleep_for(200ms);  // a dozen frames between the two
  const Picture second = program.Screenshot();
  return !first.Empty() && Likeness(first, second, 0) == 1.0;
}

// The next tenth of a second of sound plays something.
bool Audible(Program& program) {
  const std::optional<SoundSpan> span = program.Audio().Next(kSoundSpan);
  return span && span->Audible();
}

// The next tenth of a second is silent: the device plays silence, or it
// writes nothing at all for a while (paused or closed), which is silent too.
bool Quiet(Program& program) {
  const std::optional<SoundSpan> span = program.Audio().Next(kSoundSpan, 2s);
  return !span || span->Silent();
}

// A dialog is up in the window: assumed drawn with the menu's dark style,
// whose active title bar (41, 74, 122) spans a third of a row at least.
bool DialogShown(Program& program) {
  const Picture shot = program.Screenshot();
  for (int y = 0; y < shot.Height(); ++y) {
    int titleBar = 0;
    for (int x = 0; x < shot.Width(); ++x) titleBar += shot.At(x, y) == Rgb{41, 74, 122};
    if (3 * titleBar >= shot.Width()) return true;
  }
  return false;
}

// Where the settings file lives for the programs the harness starts.
std::filesystem::path SettingsFile(const std::filesystem::path& folder) {
  return folder / "config" / "quillon" / "settings.conf";
}

// Defect: cancel in File > Load Rom stopped the running game for good.
TEST_F(WindowTest, CancelInTheOpenDialogKeepsTheGamePlaying) {
  Program& program = Launch({"--no-debugger", Rom("demo.bin").string()});
  ASSERT_NE(program.Window(), 0u) << program.Errors();
  ASSERT_TRUE(program.Focus());
  ASSERT_TRUE(Eventually([&] { return !Frozen(program); }));
  // File is the first menu, Load Rom its first item (each drawn a frame
  // after the click that opens it); Escape cancels the dialog.
  ASSERT_TRUE(program.Click(20, 10));
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(program.Click(40, 32));
  ASSERT_TRUE(Eventually([&] { return DialogShown(program); })) << "the open dialog did not open";
  std::this_thread::sleep_for(500ms);  // open for a while
  ASSERT_TRUE(program.Tap("Escape"));
  EXPECT_TRUE(Eventually([&] { return !DialogShown(program); })) << "the dialog stayed open";
  EXPECT_TRUE(Eventually([&] { return !Frozen(program); })) << "the picture stayed frozen after cancel";
  EXPECT_TRUE(Eventually([&] { return Audible(program); })) << "no sound after cancel";
}

// Defect: stopped emulation replayed the last ~200 ms of sound in a loop;
// and the title's frame rate went on counting while paused.
TEST_F(WindowTest, PausedOutputIsSilent) {
  Program& program = Launch({"--no-debugger", Rom("demo.bin").string()});
  ASSERT_NE(program.Window(), 0u) << program.Errors();
  ASSERT_TRUE(program.Focus());
  ASSERT_TRUE(Eventually([&] { return Audible(program); }));
  ASSERT_TRUE(program.Tap("p"));  // assumed: P pauses and resumes
  // What the device had queued plays out first; from then on, silence.
  EXPECT_TRUE(Eventually([&] { return Quiet(program); })) << "no silence while paused";
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(Quiet(program)) << "span " << i << " while paused";
  EXPECT_TRUE(Frozen(program));
  EXPECT_TRUE(Eventually([&] {
    const std::optional<int> rate = TitleFramesPerSecond();
    return !rate || *rate == 0;
  })) << "title while paused: " << program.Title();
  ASSERT_TRUE(program.Tap("p"));
  EXPECT_TRUE(Eventually([&] { return Audible(program); })) << "no sound after resuming";
}

// Defect: while the debugger waited on the terminal, the window was dead.
TEST_F(WindowTest, CloseWorksWhileTheDebuggerWaits) {
  ProgramOptions options;
  options.arguments = {Rom("vdp_planes.bin").string()};  // the debugger waits at the first instruction
  options.keepInputOpen = true;  // and its input never ends
  ExpectCloseEndsTheProgram(options, "while the debugger waited");
}

// Regression: with the splash in a window of its own, a close request to
// the main window while the splash shows was lost (the program ran on).
TEST_F(WindowTest, CloseWhileTheSplashShowsEndsTheProgram) {
  ProgramOptions options;
  options.arguments = {"--no-debugger", Rom("vdp_planes.bin").string()};
  options.splash = true;
  ExpectCloseEndsTheProgram(options, "during the splash");
}

// Defect: key taps shorter than a frame were lost (the keys' state was
// read at the start of each frame only).
TEST_F(WindowTest, AKeyTapShorterThanAFrameMovesThePad) {
  const std::optional<Picture> reference = HeadlessPicture(folder_, Rom("pad.bin"), {"--frames", "30"});
  ASSERT_TRUE(reference);
  Program& program = Launch({"--no-debugger", Rom("pad.bin").string()});
  ASSERT_NE(program.Window(), 0u) << program.Errors();
  const std::optional<Placement> placement = WaitForPicture(*reference);
  ASSERT_TRUE(placement);
  ASSERT_TRUE(program.Focus());
  for (int tap = 0; tap < 3; ++tap) {
    SCOPED_TRACE("tap " + std::to_string(tap));
    const std::optional<Point> before = SettledPadSprite(*placement, *reference);
    ASSERT_TRUE(before);
    ASSERT_TRUE(program.QuickTap("Right"));
    const std::optional<Point> after = PadSpriteMovedFrom(*placement, *reference, *before);
    ASSERT_TRUE(after) << "the tap was lost";
    EXPECT_GT(after->first, before->first + 0.5);
  }
}

// Scale and resize: the window opens at the largest whole scale that fits
// (3x on 1920 x 1080), and any size keeps the picture whole, uncovered and
// of the console's shape.
TEST_F(WindowTest, ScaleAndResizeKeepThePictureWholeAndUncovered) {
  const std::optional<Picture> reference = HeadlessPicture(folder_, Rom("vdp_planes.bin"), {"--frames", "120"});
  ASSERT_TRUE(reference);
  Program& program = Launch({"--no-debugger", Rom("vdp_planes.bin").string()});
  ASSERT_NE(program.Window(), 0u) << program.Errors();
  std::optional<Placement> placement = WaitForPicture(*reference);
  ASSERT_TRUE(placement);
  EXPECT_NEAR(placement->scaleX, 3.0, 0.01);
  EXPECT_NEAR(placement->scaleY, 3.0, 0.01);
  struct Size {
    int width, height;
  };
  for (const Size size : {Size{400, 300}, Size{1000, 500}, Size{500, 900}, Size{1500, 1000}, Size{330, 265}}) {
    SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
    ASSERT_TRUE(program.Resize(size.width, size.height));
    // Until the program has drawn the new size, the window may still show
    // the old picture where it was: wait for one that fills the window
    // along one side at least (less the menu bar), whole, square-pixelled.
    std::optional<WindowGeometry> geometry;
    const bool fitted = Eventually([&] {
      placement = WaitForPicture(*reference, 2s);
      geometry = program.Geometry();
      return placement && geometry && std::abs(placement->scaleX / placement->scaleY - 1.0) <= 0.02 &&
             (placement->scaleX * reference->Width() >= geometry->width - 2 ||
              placement->scaleY * reference->Height() >= geometry->height - 40);
    });
    EXPECT_TRUE(fitted) << (placement ? "last picture found " : "no whole picture found")
                        << (placement ? *placement : Placement{}) << " in a window of "
                        << (geometry ? geometry->width : 0) << " x " << (geometry ? geometry->height : 0);
  }
}

// A key remapped in the settings file moves the pad; the old key no longer does.
TEST_F(WindowTest, ARemappedKeyMovesThePad) {
  settings::Settings remapped;
  remapped.keys.genesis[0].right = {"N"};  // a key nothing else uses
  ASSERT_EQ(settings::SaveSettings(remapped, SettingsFile(folder_).string()), "");
  const std::optional<Picture> reference = HeadlessPicture(folder_, Rom("pad.bin"), {"--frames", "30"});
  ASSERT_TRUE(reference);
  Program& program = Launch({"--no-debugger", Rom("pad.bin").string()});
  ASSERT_NE(program.Window(), 0u) << program.Errors();
  const std::optional<Placement> placement = WaitForPicture(*reference);
  ASSERT_TRUE(placement);
  ASSERT_TRUE(program.Focus());

  const std::optional<Point> start = SettledPadSprite(*placement, *reference);
  ASSERT_TRUE(start);
  ASSERT_TRUE(program.Tap("n"));
  const std::optional<Point> moved = PadSpriteMovedFrom(*placement, *reference, *start);
  ASSERT_TRUE(moved) << "the remapped key did not move the sprite";
  EXPECT_GT(moved->first, start->first + 0.5);

  ASSERT_TRUE(program.Tap("Right"));
  std::this_thread::sleep_for(500ms);  // time enough for it to have moved, had the key still counted
  EXPECT_EQ(SettledPadSprite(*placement, *reference), moved) << "the key mapped before still moves the pad";
}

// Settings survive a restart: a size chosen in one run is the next run's.
TEST_F(WindowTest, SettingsSurviveARestart) {
  WindowGeometry chosen;
  {
    Program& program = Launch({"--no-debugger", Rom("vdp_planes.bin").string()});
    ASSERT_NE(program.Window(), 0u) << program.Errors();
    const std::optional<WindowGeometry> first = program.Geometry();
    ASSERT_TRUE(first);
    ASSERT_TRUE(program.Resize(660, 500));
    // The program may adjust the size to keep the picture's shape: what it
    // settles on is the size chosen.
    std::optional<WindowGeometry> last;
    ASSERT_TRUE(Eventually([&] {
      const std::optional<WindowGeometry> now = program.Geometry();
      const bool settled = now && last && now->width == last->width && now->height == last->height &&
                           (now->width != first->width || now->height != first->height);
      last = now;
      return settled;
    }, kPatience, 300ms));
    chosen = *last;
    ASSERT_TRUE(program.RequestClose());
    ASSERT_EQ(program.WaitForExit(), 0);
  }
  EXPECT_TRUE(std::filesystem::exists(SettingsFile(folder_))) << "no settings written";
  Program& again = Launch({"--no-debugger", Rom("vdp_planes.bin").string()});
  ASSERT_NE(again.Window(), 0u) << again.Errors();
  const std::optional<WindowGeometry> geometry = again.Geometry();
  ASSERT_TRUE(geometry);
  EXPECT_EQ(geometry->width, chosen.width);
  EXPECT_EQ(geometry->height, chosen.height);
}

// File > Recent lists the images opened, the latest first, across runs.
TEST_F(WindowTest, RecentFilesRememberTheImagesOpened) {
  for (const char* image : {"pad.bin", "vdp_planes.bin"}) {
    Program& program = Launch({"--no-debugger", Rom(image).string()});
    ASSERT_NE(program.Window(), 0u) << program.Errors();
    ASSERT_TRUE(program.RequestClose());
    ASSERT_EQ(program.WaitForExit(), 0);
  }
  const settings::LoadResult saved = settings::LoadSettings(SettingsFile(folder_).string());
  EXPECT_EQ(saved.problem, "");
  EXPECT_EQ(saved.settings.recent,
            (std::vector<std::string>{Rom("vdp_planes.bin").string(), Rom("pad.bin").string()}));

  // Started with no image (the demo runs), File > Recent's second entry
  // opens pad.bin. Assumed: File at (20, 10), Recent its second item, the
  // menus' entries 18 pixels apart (Load Rom's middle at y = 32), the
  // entries of Recent beside it; each menu drawn a frame after its click.
  const std::optional<Picture> reference = HeadlessPicture(folder_, Rom("pad.bin"), {"--frames", "30"});
  ASSERT_TRUE(reference);
  Program& program = Launch(std::vector<std::string>{"--no-debugger"});
  ASSERT_NE(program.Window(), 0u) << program.Errors();
  ASSERT_TRUE(program.Click(20, 10));
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(program.Click(40, 50));
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(program.Click(200, 68));
  EXPECT_TRUE(WaitForPicture(*reference)) << "the recent entry did not open pad.bin";
}

// Pause holds the game (keys do nothing), reset starts it again, and
// fast-forward runs faster than 60 frames a second while its key is held.
TEST_F(WindowTest, PauseResetAndFastForward) {
  const std::optional<Picture> reference = HeadlessPicture(folder_, Rom("pad.bin"), {"--frames", "30"});
  ASSERT_TRUE(reference);
  Program& program = Launch({"--no-debugger", Rom("pad.bin").string()});
  ASSERT_NE(program.Window(), 0u) << program.Errors();
  const std::optional<Placement> placement = WaitForPicture(*reference);
  ASSERT_TRUE(placement);
  ASSERT_TRUE(program.Focus());
  const std::optional<Point> start = SettledPadSprite(*placement, *reference);
  ASSERT_TRUE(start);

  ASSERT_TRUE(program.Tap("p"));  // assumed: P
  ASSERT_TRUE(program.KeyDown("Right"));
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(program.KeyUp("Right"));
  EXPECT_EQ(SettledPadSprite(*placement, *reference), start) << "the sprite moved while paused";
  ASSERT_TRUE(program.Tap("p"));

  ASSERT_TRUE(program.Tap("Right"));
  ASSERT_TRUE(PadSpriteMovedFrom(*placement, *reference, *start)) << "no move after resuming";
  ASSERT_TRUE(program.Tap("F9"));  // assumed: F9 resets; the game puts the sprite back where it started
  EXPECT_TRUE(Eventually([&] { return PadSprite(*placement, *reference) == start; }))
      << "reset did not start the game again";

  ASSERT_TRUE(program.KeyDown("Tab"));  // assumed: Tab, held
  std::optional<int> rate;
  EXPECT_TRUE(Eventually([&] {
    rate = TitleFramesPerSecond();
    return rate && *rate > 90;
  })) << "title while fast-forwarding: " << program.Title();
  ASSERT_TRUE(program.KeyUp("Tab"));
  EXPECT_TRUE(Eventually([&] {
    rate = TitleFramesPerSecond();
    return rate && *rate >= 55 && *rate <= 65;
  })) << "title after fast-forwarding: " << program.Title();
}

// A game controller plugged in while the game runs (SDL's virtual joystick,
// attached inside the program by the harness's preloaded virtual pad)
// drives pad 1 with the default mapping.
TEST_F(WindowTest, AVirtualControllerMovesThePad) {
  const std::optional<Picture> reference = HeadlessPicture(folder_, Rom("pad.bin"), {"--frames", "30"});
  ASSERT_TRUE(reference);
  ProgramOptions options;
  options.arguments = {"--no-debugger", Rom("pad.bin").string()};
  options.virtualPad = true;
  Program& program = Launch(options);
  ASSERT_NE(program.Window(), 0u) << program.Errors();
  const std::optional<Placement> placement = WaitForPicture(*reference);
  ASSERT_TRUE(placement);
  const std::optional<Point> start = SettledPadSprite(*placement, *reference);
  ASSERT_TRUE(start);
  ASSERT_TRUE(program.VirtualPad("attach"));
  // The program opens the controller when SDL tells it one was plugged in:
  // press the d-pad's right until the sprite moves.
  std::optional<Point> moved;
  EXPECT_TRUE(Eventually(
      [&] {
        if (!program.VirtualPad("button 14 1")) return false;
        std::this_thread::sleep_for(200ms);
        if (!program.VirtualPad("button 14 0")) return false;
        moved = PadSpriteMovedFrom(*placement, *reference, *start, 2s);
        return moved.has_value();
      },
      kPatience, 0ms))
      << "the controller's button did not move the sprite";
  if (moved) {
    EXPECT_GT(moved->first, start->first + 0.5);
  }
}

}  // namespace
}  // namespace xvfb
