// The program in a window, used as a player uses it: what it shows, what
// its title says, the close button, the pad's keys, the sound it plays, and
// what the paced window costs.
#include <thread>

#include "xvfb/window_fixture.h"

namespace xvfb {
namespace {

// One still picture for each kind of console (the Game Gear's goes through
// the Master System's machine).
class ConsolePictureTest : public WindowTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ConsolePictureTest, ShowsTheGamesPictureWholeAndUncoveredAtItsShape) {
  const std::filesystem::path image = Rom(GetParam());
  const std::optional<Picture> reference = HeadlessPicture(folder_, image, {"--frames", "120"});
  ASSERT_TRUE(reference);
  Program& program = Launch({"--no-debugger", image.string()});
  ASSERT_NE(program.Window(), 0u) << program.Errors();

  const std::optional<Placement> placement = WaitForPicture(*reference);
  ASSERT_TRUE(placement) << "the window never showed the headless run's picture whole";
  // No smaller than the console's own pixels, square ones, inside the window.
  EXPECT_GE(placement->scaleX, 0.99) << *placement;
  EXPECT_NEAR(placement->scaleX / placement->scaleY, 1.0, 0.02) << *placement;
  const std::optional<WindowGeometry> geometry = program.Geometry();
  ASSERT_TRUE(geometry);
  EXPECT_EQ(lastShot_.Width(), geometry->width);
  EXPECT_EQ(lastShot_.Height(), geometry->height);
}

INSTANTIATE_TEST_SUITE_P(Consoles, ConsolePictureTest,
                         ::testing::Values("vdp_planes.bin", "gg_scene.gg", "sg1000_modes.sg"),
                         [](const ::testing::TestParamInfo<const char*>& image) {
                           const std::string name = image.param;
                           const std::string extension = name.substr(name.rfind('.') + 1);
                           return extension == "bin" ? "Genesis" : extension == "gg" ? "GameGear" : "Sg1000";
                         });

TEST_F(WindowTest, TitleShowsAboutSixtyFramesASecond) {
  Program& program = Launch({"--no-debugger", Rom("vdp_planes.bin").string()});
  ASSERT_NE(program.Window(), 0u) << program.Errors();
  std::optional<int> rate;
  EXPECT_TRUE(Eventually([&] {
    rate = TitleFramesPerSecond();
    return rate && *rate >= 55 && *rate <= 65;
  })) << "title: " << program.Title();
}

TEST_F(WindowTest, CloseButtonEndsTheProgramWithStatusZero) {
  ProgramOptions options;
  options.arguments = {"--no-debugger", Rom("vdp_planes.bin").string()};
  ExpectCloseEndsTheProgram(options, "while the game ran");
}

TEST_F(WindowTest, ArrowKeysMoveThePadsSprite) {
  const std::optional<Picture> reference = HeadlessPicture(folder_, Rom("pad.bin"), {"--frames", "30"});
  ASSERT_TRUE(reference);
  Program& program = Launch({"--no-debugger", Rom("pad.bin").string()});
  ASSERT_NE(program.Window(), 0u) << program.Errors();
  const std::optional<Placement> placement = WaitForPicture(*reference);
  ASSERT_TRUE(placement);
  ASSERT_TRUE(program.Focus());

  struct Move {
    const char* key;
    int dx, dy;
  };
  for (const Move& move : {Move{"Right", 1, 0}, Move{"Down", 0, 1}, Move{"Left", -1, 0}, Move{"Up", 0, -1}}) {
    SCOPED_TRACE(move.key);
    const auto before = SettledPadSprite(*placement, *reference);
    ASSERT_TRUE(before);
    std::optional<Point> after;
    // A tap of a tenth of a second spans several frames; a busy machine may
    // need another.
    for (int tap = 0; tap < 5; ++tap) {
      ASSERT_TRUE(program.Tap(move.key));
      after = SettledPadSprite(*placement, *reference);
      ASSERT_TRUE(after) << "the sprite left the screen";
      if (*after != *before) break;
    }
    const double dx = after->first - before->first, dy = after->second - before->second;
    EXPECT_EQ(dx > 0.5, move.dx > 0) << dx;
    EXPECT_EQ(dx < -0.5, move.dx < 0) << dx;
    EXPECT_EQ(dy > 0.5, move.dy > 0) << dy;
    EXPECT_EQ(dy < -0.5, move.dy < 0) << dy;
  }
}

TEST_F(WindowTest, SoundPlaysWithoutGapsWhileTheGameRuns) {
  Program& program = Launch({"--no-debugger", Rom("demo.bin").string()});
  ASSERT_NE(program.Window(), 0u) << program.Errors();
  // A tenth of a second at the default sound rate (22,050 Hz, two 16-bit
  // channels): the demo's music has no rest that long.
  constexpr std::uintmax_t kSpan = 22050 * 4 / 10;
  // The device starts once the game runs; from the first sound on, every
  // span plays the music.
  ASSERT_TRUE(Eventually([&] {
    const std::optional<SoundSpan> span = program.Audio().Next(kSpan);
    return span && span->Audible();
  })) << "the sound file stayed silent";
  for (int i = 0; i < 10; ++i) {
    const std::optional<SoundSpan> span = program.Audio().Next(kSpan);
    ASSERT_TRUE(span) << "the sound device stopped writing";
    EXPECT_TRUE(span->Audible()) << "span " << i << ": rms " << span->rms << ", peak " << span->peak;
  }
}

// Not a pass criterion: the paced window's CPU use and how long a player
// waits for the first picture, printed for the notes (the test only checks
// they could be measured).
TEST_F(WindowTest, MeasuresTheTimeToTheFirstPictureAndTheCpuUseOfThePacedWindow) {
  const std::optional<Picture> reference = HeadlessPicture(folder_, Rom("vdp_planes.bin"), {"--frames", "120"});
  ASSERT_TRUE(reference);
  ProgramOptions options;
  options.arguments = {"--no-debugger", Rom("vdp_planes.bin").string()};
  options.splash = true;  // the start a player sees
  Program& program = Launch(options);
  ASSERT_NE(program.Window(), 0u) << program.Errors();
  const Seconds toWindow = Clock::now() - program.Started();
  ASSERT_TRUE(WaitForPicture(*reference));
  const Seconds toPicture = Clock::now() - program.Started();

  const Seconds cpuBefore = program.CpuTime();
  const Clock::time_point from = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(3));  // the span measured
  const Seconds cpu = program.CpuTime() - cpuBefore;
  const Seconds wall = Clock::now() - from;
  const double percent = 100 * cpu / wall;
  const std::optional<int> rate = TitleFramesPerSecond();
  ASSERT_TRUE(program.Running());

  std::cout << "[ measured ] start to window " << toWindow.count() << " s, start to the game's picture "
            << toPicture.count() << " s; paced window: " << percent << "% of one core over " << wall.count()
            << " s at " << rate.value_or(-1) << " frames/s\n";
  RecordProperty("seconds_to_window", std::to_string(toWindow.count()));
  RecordProperty("seconds_to_picture", std::to_string(toPicture.count()));
  RecordProperty("cpu_percent_of_one_core", std::to_string(percent));
  EXPECT_GT(cpu.count(), 0);
}

}  // namespace
}  // namespace xvfb
