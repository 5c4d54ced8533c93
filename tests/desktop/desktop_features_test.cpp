// Behaviours the desktop is to gain, written against the harness and
// disabled until the program has them: whoever builds one removes the
// DISABLED_ prefix and fixes the key, menu position or file the test
// assumes (marked "assumed"). Each mended defect keeps a test here, so it
// stays mended.
#include <fstream>
#include <thread>

#include "desktop/desktop_fixture.h"

namespace desktop {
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

// Defect: cancel in File > Load Rom stopped the running game for good.
TEST_F(DesktopTest, DISABLED_CancelInTheOpenDialogKeepsTheGamePlaying) {
  Program& program = Launch({"--no-debugger", Rom("demo.bin").string()});
  ASSERT_NE(program.Window(), 0u) << program.Errors();
  ASSERT_TRUE(program.Focus());
  ASSERT_TRUE(Eventually([&] { return !Frozen(program); }));
  // Assumed: File is the first menu, Load Rom its first item; Escape
  // cancels the dialog.
  ASSERT_TRUE(program.Click(20, 10));
  ASSERT_TRUE(program.Click(40, 32));
  std::this_thread::sleep_for(500ms);  // the dialog open for a while
  ASSERT_TRUE(program.Tap("Escape"));
  EXPECT_TRUE(Eventually([&] { return !Frozen(program); })) << "the picture stayed frozen after cancel";
  EXPECT_TRUE(Eventually([&] {
    const std::optional<SoundSpan> span = program.Audio().Next(kSoundSpan);
    return span && span->Audible();
  }));
}

// Defect: stopped emulation replayed the last ~200 ms of sound in a loop.
TEST_F(DesktopTest, DISABLED_PausedOutputIsSilent) {
  Program& program = Launch({"--no-debugger", Rom("demo.bin").string()});
  ASSERT_NE(program.Window(), 0u) << program.Errors();
  ASSERT_TRUE(program.Focus());
  ASSERT_TRUE(Eventually([&] {
    const std::optional<SoundSpan> span = program.Audio().Next(kSoundSpan);
    return span && span->Audible();
  }));
  ASSERT_TRUE(program.Tap("p"));  // assumed: P pauses and resumes
  // What the device had queued plays out first; from then on, silence.
  EXPECT_TRUE(Eventually([&] {
    const std::optional<SoundSpan> span = program.Audio().Next(kSoundSpan);
    return span && span->Silent();
  })) << "no silence while paused";
  for (int i = 0; i < 5; ++i) {
    const std::optional<SoundSpan> span = program.Audio().Next(kSoundSpan);
    ASSERT_TRUE(span);
    EXPECT_TRUE(span->Silent()) << "span " << i << " while paused: peak " << span->peak;
  }
  EXPECT_TRUE(Frozen(program));
  ASSERT_TRUE(program.Tap("p"));
  EXPECT_TRUE(Eventually([&] {
    const std::optional<SoundSpan> span = program.Audio().Next(kSoundSpan);
    return span && span->Audible();
  })) << "no sound after resuming";
}

// Defect: while the debugger waited on the terminal, the window was dead.
TEST_F(DesktopTest, DISABLED_CloseWorksWhileTheDebuggerWaits) {
  ProgramOptions options;
  options.arguments = {Rom("vdp_planes.bin").string()};  // the debugger waits at the first instruction
  options.keepInputOpen = true;  // and its input never ends
  Program& program = Launch(options);
  ASSERT_NE(program.Window(), 0u) << program.Errors();
  ASSERT_TRUE(program.RequestClose());
  const std::optional<int> status = program.WaitForExit();
  ASSERT_TRUE(status) << "the close request went unheard while the debugger waited";
  EXPECT_EQ(*status, 0) << program.Errors();
}

// Scale and resize: the window opens at the largest whole scale that fits
// (3x on 1920 x 1080), and any size keeps the picture whole, uncovered and
// of the console's shape.
TEST_F(DesktopTest, DISABLED_ScaleAndResizeKeepThePictureWholeAndUncovered) {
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
    placement = WaitForPicture(*reference);
    ASSERT_TRUE(placement);
    EXPECT_NEAR(placement->scaleX / placement->scaleY, 1.0, 0.02);
    const std::optional<WindowGeometry> geometry = program.Geometry();
    ASSERT_TRUE(geometry);
    // The picture fills the window along one side at least (less the menu bar).
    EXPECT_TRUE(placement->scaleX * reference->Width() >= geometry->width - 2 ||
                placement->scaleY * reference->Height() >= geometry->height - 40);
  }
}

// A key remapped in the settings file moves the pad; the old key no longer does.
TEST_F(DesktopTest, DISABLED_ARemappedKeyMovesThePad) {
  // Assumed: the settings file's name and its line for pad 1's Right.
  std::filesystem::create_directories(folder_ / "config" / "quillon");
  std::ofstream(folder_ / "config" / "quillon" / "quillon.ini") << "genesis.pad1.right = l\n";
  const std::optional<Picture> reference = HeadlessPicture(folder_, Rom("pad.bin"), {"--frames", "30"});
  ASSERT_TRUE(reference);
  Program& program = Launch({"--no-debugger", Rom("pad.bin").string()});
  ASSERT_NE(program.Window(), 0u) << program.Errors();
  const std::optional<Placement> placement = WaitForPicture(*reference);
  ASSERT_TRUE(placement);
  ASSERT_TRUE(program.Focus());
  ASSERT_TRUE(program.Tap("l"));
  EXPECT_TRUE(Eventually([&] {
    return Likeness(GamePicture(*placement, reference->Width(), reference->Height()), *reference, 0) < 1.0;
  })) << "the remapped key did not move the sprite";
}

// Settings survive a restart: a size chosen in one run is the next run's.
TEST_F(DesktopTest, DISABLED_SettingsSurviveARestart) {
  {
    Program& program = Launch({"--no-debugger", Rom("vdp_planes.bin").string()});
    ASSERT_NE(program.Window(), 0u) << program.Errors();
    ASSERT_TRUE(program.Resize(660, 500));
    ASSERT_TRUE(Eventually([&] { return program.Geometry() && program.Geometry()->width == 660; }));
    ASSERT_TRUE(program.RequestClose());
    ASSERT_EQ(program.WaitForExit(), 0);
  }
  EXPECT_FALSE(std::filesystem::is_empty(folder_ / "config")) << "nothing written to $XDG_CONFIG_HOME";
  Program& again = Launch({"--no-debugger", Rom("vdp_planes.bin").string()});
  ASSERT_NE(again.Window(), 0u) << again.Errors();
  const std::optional<WindowGeometry> geometry = again.Geometry();
  ASSERT_TRUE(geometry);
  EXPECT_EQ(geometry->width, 660);
  EXPECT_EQ(geometry->height, 500);
}

// File > Recent lists the images opened, the latest first, across runs.
TEST_F(DesktopTest, DISABLED_RecentFilesRememberTheImagesOpened) {
  for (const char* image : {"pad.bin", "vdp_planes.bin"}) {
    Program& program = Launch({"--no-debugger", Rom(image).string()});
    ASSERT_NE(program.Window(), 0u) << program.Errors();
    ASSERT_TRUE(program.RequestClose());
    ASSERT_EQ(program.WaitForExit(), 0);
  }
  // Started with no image, File > Recent's second entry opens pad.bin.
  // Assumed: File at (20, 10), Recent its second item, entries 22 pixels apart.
  const std::optional<Picture> reference = HeadlessPicture(folder_, Rom("pad.bin"), {"--frames", "30"});
  ASSERT_TRUE(reference);
  Program& program = Launch(std::vector<std::string>{"--no-debugger"});
  ASSERT_NE(program.Window(), 0u) << program.Errors();
  ASSERT_TRUE(program.Click(20, 10));
  ASSERT_TRUE(program.Click(40, 54));
  ASSERT_TRUE(program.Click(200, 76));
  EXPECT_TRUE(WaitForPicture(*reference)) << "the recent entry did not open pad.bin";
}

// Pause freezes the picture, reset starts the game again, and fast-forward
// runs faster than 60 frames a second while its key is held.
TEST_F(DesktopTest, DISABLED_PauseResetAndFastForward) {
  const std::optional<Picture> atRest = HeadlessPicture(folder_, Rom("pad.bin"), {"--frames", "30"});
  ASSERT_TRUE(atRest);
  Program& program = Launch({"--no-debugger", Rom("pad.bin").string()});
  ASSERT_NE(program.Window(), 0u) << program.Errors();
  const std::optional<Placement> placement = WaitForPicture(*atRest);
  ASSERT_TRUE(placement);
  ASSERT_TRUE(program.Focus());

  ASSERT_TRUE(program.Tap("p"));  // assumed: P
  ASSERT_TRUE(program.KeyDown("Right"));
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(program.KeyUp("Right"));
  EXPECT_EQ(Likeness(GamePicture(*placement, atRest->Width(), atRest->Height()), *atRest, 0), 1.0)
      << "the sprite moved while paused";
  ASSERT_TRUE(program.Tap("p"));

  ASSERT_TRUE(program.Tap("Right"));
  ASSERT_TRUE(Eventually([&] {
    return Likeness(GamePicture(*placement, atRest->Width(), atRest->Height()), *atRest, 0) < 1.0;
  }));
  ASSERT_TRUE(program.Tap("F9"));  // assumed: F9 resets; the sprite is back in the middle
  EXPECT_TRUE(WaitForPicture(*atRest)) << "reset did not start the game again";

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
// moves pad 1.
TEST_F(DesktopTest, DISABLED_AVirtualControllerMovesThePad) {
  const std::optional<Picture> reference = HeadlessPicture(folder_, Rom("pad.bin"), {"--frames", "30"});
  ASSERT_TRUE(reference);
  ProgramOptions options;
  options.arguments = {"--no-debugger", Rom("pad.bin").string()};
  options.virtualPad = true;
  Program& program = Launch(options);
  ASSERT_NE(program.Window(), 0u) << program.Errors();
  const std::optional<Placement> placement = WaitForPicture(*reference);
  ASSERT_TRUE(placement);
  ASSERT_TRUE(program.VirtualPad("attach"));
  std::this_thread::sleep_for(500ms);  // the controller noticed as plugged in
  ASSERT_TRUE(program.VirtualPad("button 14 1"));  // the d-pad's right
  std::this_thread::sleep_for(200ms);
  ASSERT_TRUE(program.VirtualPad("button 14 0"));
  EXPECT_TRUE(Eventually([&] {
    return Likeness(GamePicture(*placement, reference->Width(), reference->Height()), *reference, 0) < 1.0;
  })) << "the controller's button did not move the sprite";
}

}  // namespace
}  // namespace desktop
