// The headless runner's loop on a stand-in machine: scripted keys reach the
// machine frame by frame, the WAV holds every frame's sound in order, the PNG
// the last picture as presented, state requests are served between frames,
// and each failure is told with its exit status.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>

#include "frontend/headless/headless.h"
#include "support/fake_machine.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;
using namespace quillon;
using frontend::CommandLine;

// Runs the headless loop on a machine made by the factory; err keeps what the run wrote to stderr.
class HeadlessRunTest : public TempDirTest {
 protected:
  // Runs the command line (argument words after the program's name).
  int Run(const std::vector<const char*>& words) {
    // argv[0] is the program's name and the words follow from argv[1].
    const char* argv[32] = {"quillon"};
    for (std::size_t i = 0; i < words.size() && i + 1 < std::size(argv); ++i) argv[i + 1] = words[i];
    // line is reset so options parsed by an earlier Run in the same test do not carry over.
    line = CommandLine();
    EXPECT_TRUE(frontend::ParseCommandLine(static_cast<int>(words.size() + 1), argv, line));
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    // stdout is captured only to keep it out of the test log and is then discarded; stderr is kept
    // for the checks.
    const int status = headless::Run(line, factory.Make());
    err = ::testing::internal::GetCapturedStderr();
    ::testing::internal::GetCapturedStdout();
    return status;
  }

  CommandLine line;
  FakeFactory factory;
  std::string err;
};

// Reads a PNG through libpng's simplified API as 8-bit RGB, three bytes per pixel, row after row;
// false when the file cannot be opened or decoded.
bool ReadPng(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& rgb) {
  png_image png = {};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
  // Setting the format after begin_read asks libpng to convert whatever the file holds to RGB, and
  // PNG_IMAGE_SIZE then sizes the buffer for that format.
  png.format = PNG_FORMAT_RGB;
  width = static_cast<int>(png.width);
  height = static_cast<int>(png.height);
  rgb.resize(PNG_IMAGE_SIZE(png));
  // A row stride of 0 means rows are packed with no padding.
  const bool ok = png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr) != 0;
  png_image_free(&png);
  return ok;
}

TEST_F(HeadlessRunTest, KeysReachTheMachineAndTheOutputsHoldWhatItMade) {
  WriteFile("game.sms", Pattern(1024));
  ASSERT_EQ(Run({"--frames", "5", "--keys", "1-2:Right,3:Enter", "--rate", "11025", "--wav", "out.wav",
                 "--screenshot", "out.png", "game.sms"}),
            0)
      << err;
  EXPECT_EQ(err, "");
  FakeMachine& machine = *factory.last;
  EXPECT_EQ(machine.options.sampleRate, 11025);
  ASSERT_EQ(machine.inputs.size(), 5u);
  // Frame numbers in --keys count from 0: frames 1-2 are inputs[1] and inputs[2], and Enter at
  // frame 3 shows as the pause flag of inputs[3].
  EXPECT_EQ(machine.inputs[0].pads[0], 0u);
  EXPECT_EQ(machine.inputs[1].pads[0], kButtonRight);
  EXPECT_EQ(machine.inputs[2].pads[0], kButtonRight);
  EXPECT_TRUE(machine.inputs[3].pause);
  EXPECT_EQ(machine.inputs[4].pads[0], 0u);

  // Each frame's 4 sample pairs (n, -n), in order, after the header.
  const auto wav = ReadAll("out.wav");
  // 44 header bytes plus 5 frames of 4 pairs of two 16-bit samples: 44 + 5 * 4 * 4 = 124.
  ASSERT_EQ(wav.size(), 44u + 5 * 4 * 4);
  const auto header = frontend::WavHeader(11025, 5 * 4 * 4);
  EXPECT_TRUE(std::equal(header.begin(), header.end(), wav.begin()));
  for (int frame = 1; frame <= 5; ++frame) {
    // Each frame's sound takes 16 bytes, so frame n's first pair starts at 44 + (n - 1) * 16 and
    // holds n and -n as little-endian 16-bit values; the cast turns 0xFFFB back into -5.
    const std::uint8_t* pair = wav.data() + 44 + (frame - 1) * 16;
    EXPECT_EQ(static_cast<std::int16_t>(pair[0] | pair[1] << 8), frame);
    EXPECT_EQ(static_cast<std::int16_t>(pair[2] | pair[3] << 8), -frame);
  }

  // The last picture as it was presented: the Master System's frame.
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  ASSERT_TRUE(ReadPng("out.png", width, height, rgb));
  video::Frame frame;
  // The expected picture is composed from the machine's last picture the way a Master System frame
  // is presented.
  video::ComposeFrame(Console::kMasterSystem, machine.picture(), false, frame);
  ASSERT_EQ(width, frame.width);
  ASSERT_EQ(height, frame.height);
  for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
    // The PNG's bytes are packed as 0xRRGGBB and compared with the low 24 bits of the composed
    // pixel; its top byte is ignored.
    const std::uint32_t got = static_cast<std::uint32_t>(rgb[i * 3] << 16 | rgb[i * 3 + 1] << 8 | rgb[i * 3 + 2]);
    ASSERT_EQ(got, frame.pixels[i] & 0xFFFFFF) << i;
  }
}

TEST_F(HeadlessRunTest, StatesAreSavedAtTheirFrameAndLoadedFirst) {
  WriteFile("game.bin", TinyCartridge(1024));
  ASSERT_EQ(Run({"--no-debugger", "--frames", "4", "--save-state-at", "2", "game.bin"}), 0) << err;
  // Saving at frame 2 happens after frames 0, 1 and 2 have run, so the state holds a count of 3.
  std::vector<std::uint8_t> atFrame2 = {'F', 'A', 'K', 'E', 3, 0, 0, 0, 0, 0, 0, 0};  // the end of frame 2
  EXPECT_EQ(ReadAll("game.gs0"), atFrame2);

  ASSERT_EQ(Run({"--no-debugger", "--frames", "1", "--load-state", "game.bin"}), 0) << err;
  EXPECT_EQ(factory.last->frame_count(), 4u) << "loaded at 3, then one frame";

  // The save-state keys: F7 next slot (one step however long it is held),
  // F5 save, F6 back, F5 again, F8 load.
  ASSERT_EQ(Run({"--no-debugger", "--frames", "12", "--keys", "1-2:F7,4:F5,6:F6,8:F5,10:F8", "game.bin"}), 0) << err;
  // F7 held on frames 1 and 2 moves to slot 1 once, and F5 after frame 4 saves a count of 5 there;
  // F6 returns to slot 0 and F5 after frame 8 saves 9 over the earlier 3, which F8 after frame 10
  // loads.
  EXPECT_EQ(ReadAll("game.gs1"), (std::vector<std::uint8_t>{'F', 'A', 'K', 'E', 5, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(ReadAll("game.gs0"), (std::vector<std::uint8_t>{'F', 'A', 'K', 'E', 9, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(factory.last->frame_count(), 10u) << "loaded 9 after frame 10, then frame 11";
}

TEST_F(HeadlessRunTest, FailuresAreToldWithTheirStatus) {
  WriteFile("game.bin", TinyCartridge(1024));
  WriteFile("bad.bin", {0xEE, 0, 0});
  WriteFile("game.sg", Pattern(100));
  // A directory named blocked.gs0 makes saving for blocked.bin fail.
  fs::create_directory("blocked.gs0");
  fs::copy_file("game.bin", "blocked.bin");
  struct Case {
    std::vector<const char*> words;
    int status;
    std::vector<const char*> said;
  };
  // game.sg is an SG-1000 image, so both state options fail for it; the last case runs no frames
  // and still succeeds, writing a WAV with only a header.
  const Case cases[] = {
      {{"--frames", "1", "missing.bin"},
       1,
       {"Quillon .51a: Error Opening File: missing.bin (No such file or directory)\n"}},
      {{"--frames", "1", "bad.bin"}, 1, {"Quillon .51a: this image cannot start\n"}},
      {{"--no-debugger", "--frames", "2", "--save-state-at", "0", "blocked.bin"}, 1,
       {"Unable to write the save state blocked.gs0"}},
      {{"--no-debugger", "--frames", "2", "--save-state-at", "5", "game.bin"}, 1,
       {"--save-state-at 5: the run ended before that frame"}},
      {{"--frames", "2", "--save-state-at", "0", "game.sg"}, 1,
       {"--save-state-at: no Genesis image ran (states are kept for Genesis images)"}},
      {{"--frames", "2", "--load-state", "game.sg"}, 1, {"--load-state: no Genesis image ran"}},
      {{"--no-debugger", "--frames", "2", "--load-state", "game.bin"}, 1, {"No save state to load: game.gs0"}},
      {{"--frames", "0", "--screenshot", "shot.png", "game.sg"}, 1,
       {"quillon: no picture was presented, so there is no screenshot to write"}},
      {{"--frames", "2", "--screenshot", "no/such/shot.png", "--wav", "no/such/sound.wav", "game.sg"}, 1,
       {"screenshot: no/such/shot.png", "could not write the sound: no/such/sound.wav"}},
      {{"--frames", "0", "--wav", "none.wav", "game.sg"}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words.back());
    EXPECT_EQ(Run(c.words), c.status);
    // Each expected text need only appear somewhere in stderr; the screenshot-and-WAV case must
    // report both failures from one run.
    for (const char* said : c.said) EXPECT_NE(err.find(said), std::string::npos) << err;
    if (c.said.empty()) {
      EXPECT_EQ(err, "");
    }
  }
  EXPECT_EQ(fs::file_size("none.wav"), 44u);  // a header, no sound
  // The failed screenshot left no file behind.
  EXPECT_FALSE(fs::exists("shot.png"));
}

}  // namespace
