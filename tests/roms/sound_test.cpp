// The sound cartridge through the whole machine: its WAV must have the
// programmed pitches (FM, PSG, DAC in turn) and audible levels.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "roms/run_outputs.h"

namespace {

using rom_tests::ReadWav;
using rom_tests::Wav;

constexpr int kRate = 22050;
constexpr int kSamplesPerFrame = kRate / 60;  // 367
constexpr int kFrames = 180;

// The dominant frequency of frames [first, last) of the left channel, from
// the crossings of its mean with a little hysteresis; and its peak-to-peak.
struct Tone {
  double hz = 0;
  int peakToPeak = 0;
};

Tone Measure(const std::vector<std::int16_t>& samples, int firstFrame, int lastFrame) {
  const std::size_t begin = static_cast<std::size_t>(firstFrame) * kSamplesPerFrame;
  const std::size_t end = static_cast<std::size_t>(lastFrame) * kSamplesPerFrame;
  double mean = 0;
  int low = 32767, high = -32768;
  for (std::size_t i = begin; i < end; ++i) {
    mean += samples[i];
    low = std::min<int>(low, samples[i]);
    high = std::max<int>(high, samples[i]);
  }
  mean /= static_cast<double>(end - begin);
  const double hysteresis = (high - low) / 8.0;
  int crossings = 0;
  std::size_t firstCrossing = 0, lastCrossing = 0;
  bool above = samples[begin] > mean;
  for (std::size_t i = begin; i < end; ++i) {
    if (above && samples[i] < mean - hysteresis) {
      above = false;
    } else if (!above && samples[i] > mean + hysteresis) {
      above = true;
    } else {
      continue;
    }
    if (crossings++ == 0) firstCrossing = i;
    lastCrossing = i;
  }
  Tone tone;
  tone.peakToPeak = high - low;
  if (crossings > 2) tone.hz = (crossings - 1) / 2.0 * kRate / static_cast<double>(lastCrossing - firstCrossing);
  return tone;
}

TEST(SoundCartridge, WavHasTheProgrammedPitchesAndLevels) {
  const std::string wavPath = std::string(QUILLON_BINARY_DIR) + "/roms/sound.test.wav";
  const std::string command = std::string(QUILLON_BINARY_DIR) + "/quillon --headless --no-debugger --frames " +
                              std::to_string(kFrames) + " --wav " + wavPath + " " + QUILLON_BINARY_DIR +
                              "/roms/sound.bin </dev/null";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;

  Wav wav;
  ASSERT_TRUE(ReadWav(wavPath, wav));
  EXPECT_EQ(wav.channels, 2);
  EXPECT_EQ(wav.rate, kRate);
  EXPECT_EQ(wav.bits, 16);
  // Every frame's sound is in the file: frames x samples per frame.
  EXPECT_EQ(wav.dataBytes, static_cast<std::size_t>(kFrames) * kSamplesPerFrame * 4);
  ASSERT_GE(wav.left.size(), static_cast<std::size_t>(kFrames) * kSamplesPerFrame);

  struct Segment {
    const char* what;
    int first, last;
    double hz;
  };
  // The console's FM chip runs at its master clock / 7, the PSG at / 15.
  const double chipRate = 53693175.0 / 7 / 144;
  const Segment segments[] = {
      {"FM channel 1, block 4, F-number 1104", 5, 55, 1104 * 8 * chipRate / (1 << 20)},
      {"PSG channel 0, period 254", 65, 115, 53693175.0 / 15 / (32 * 254)},
      {"DAC alternating every frame", 125, 175, kRate / (2.0 * kSamplesPerFrame)},
  };
  for (const Segment& s : segments) {
    SCOPED_TRACE(s.what);
    const Tone tone = Measure(wav.left, s.first, s.last);
    EXPECT_NEAR(tone.hz, s.hz, s.hz * 0.01);
    EXPECT_GT(tone.peakToPeak, 2000);
    EXPECT_LT(tone.peakToPeak, 65535);
  }
}

// The dac cartridge's Z80 streams a 16-sample sine through the DAC, one
// sample every 448 of its cycles: heard at its pitch only when the Z80 runs
// at its own clock and each sample is heard at its moment in the frame.
TEST(SoundCartridge, DacStreamedByTheZ80HasItsPitch) {
  const std::string wavPath = std::string(QUILLON_BINARY_DIR) + "/roms/dac.test.wav";
  const std::string command = std::string(QUILLON_BINARY_DIR) + "/quillon --headless --no-debugger --frames 120 --wav " +
                              wavPath + " " + QUILLON_BINARY_DIR + "/roms/dac.bin </dev/null";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  Wav wav;
  ASSERT_TRUE(ReadWav(wavPath, wav));
  const Tone tone = Measure(wav.left, 20, 120);
  // The sound of a frame (1/59.92 s of the console) fills 367 samples
  // (1/60.08 s), so every pitch timed by the processors comes out 0.27% high.
  const double hz = 53693175.0 / 15 / 448 / 16;
  EXPECT_NEAR(tone.hz, hz, hz * 0.01);
  EXPECT_GT(tone.peakToPeak, 10000) << "the sine swings over most of the DAC's range";
}

}  // namespace

namespace {

// The SG-1000 test cartridge plays PSG channel 0 at period 254 once it has
// set its screen up; the same sound goes to both sides.
TEST(SoundCartridge, Sg1000ToneHasItsPitch) {
  const std::string wavPath = std::string(QUILLON_BINARY_DIR) + "/roms/sg1000_modes.test.wav";
  const std::string command = std::string(QUILLON_BINARY_DIR) + "/quillon --headless --frames 60 --wav " + wavPath +
                              " " + QUILLON_BINARY_DIR + "/roms/sg1000_modes.sg </dev/null";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  Wav wav;
  ASSERT_TRUE(ReadWav(wavPath, wav));
  EXPECT_EQ(wav.dataBytes, 60u * kSamplesPerFrame * 4);
  const Tone tone = Measure(wav.left, 20, 60);
  const double hz = 3579580.0 / (32 * 254);
  EXPECT_NEAR(tone.hz, hz, hz * 0.01);
  EXPECT_GT(tone.peakToPeak, 2000);
}

}  // namespace
