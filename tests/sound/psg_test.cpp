// The SN76489: set-up numbers, the write protocol, the square-wave and noise
// renderer, the muted-channel rule and saturation.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "sound/sound.h"

namespace {

constexpr int kStep = 0x10000;

class PsgTest : public ::testing::Test {
 protected:
  void SetUp() override { PsgInit(psg, kPsgClockMasterSystem, 22050); }
  PsgState& chip() { return psg; }
  void Write(std::initializer_list<int> bytes) {
    for (int b : bytes) PsgWrite(psg, b);
  }
  std::vector<std::int16_t> Render(int length, std::int16_t start = 0) {
    std::vector<std::int16_t> buffer(static_cast<std::size_t>(length), start);
    PsgUpdate(psg, buffer.data(), length);
    return buffer;
  }
  PsgState psg;
};

TEST_F(PsgTest, VolumeTableFallsInTwoDecibelSteps) {
  const int expected[16] = {8191, 6506, 5168, 4105, 3260, 2590, 2057, 1634,
                            1298, 1031, 819,  650,  516,  410,  326,  0};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(chip().volumeTable[i], expected[i]) << "attenuation " << i;
  // Gain only ever raises the quiet end; the loudest entry stays a quarter of full scale.
  PsgBuildVolumeTable(psg, 10);
  EXPECT_EQ(chip().volumeTable[0], 8191);
  EXPECT_GT(chip().volumeTable[14], 326);
  EXPECT_EQ(chip().volumeTable[15], 0);
}

TEST(PsgSetUp, UpdateStepForEachConsoleClock) {
  struct Case {
    int rate, clock;
    std::uint32_t step;
  };
  for (const Case& c : {Case{22050, kPsgClockMasterSystem, 6459}, Case{22050, 3525000, 6559}, Case{22050, kPsgClockGenesis, 6459}}) {
    PsgState chip;
    PsgInit(chip, c.clock, c.rate);
    EXPECT_EQ(chip.updateStep, c.step) << c.rate << " Hz, clock " << c.clock;
    EXPECT_EQ(chip.sampleRate, c.rate);
  }
}

TEST_F(PsgTest, InitPutsTheChipInItsStartState) {
  Write({0x9F, 0x85, 0x3F, 0xE4});  // change things, then set the chip up again
  const int feedbackBefore = chip().noiseFeedback;
  PsgInit(psg, kPsgClockMasterSystem, 22050);
  const int step = static_cast<int>(chip().updateStep);
  for (int r = 0; r < 8; ++r) EXPECT_EQ(chip().registers[r], (r & 1) ? 15 : 0) << "register " << r;
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(chip().volume[c], 0);
    EXPECT_EQ(chip().period[c], step);
    EXPECT_EQ(chip().count[c], step);
  }
  EXPECT_EQ(chip().lastRegister, 0);
  EXPECT_EQ(chip().noiseShiftRegister, 0x0F35u);
  EXPECT_EQ(chip().output[3], 1);
  EXPECT_EQ(chip().noiseFeedback, feedbackBefore) << "a new set-up keeps the last game's noise feedback";
}

TEST_F(PsgTest, WriteProtocol) {
  const int step = static_cast<int>(chip().updateStep);

  // Latch the low four bits, then a data byte brings the high six.
  Write({0x8A, 0x1F});
  EXPECT_EQ(chip().registers[0], 0x1FA);
  EXPECT_EQ(chip().period[0], 0x1FA * step);

  // A period of 0 plays as 1.
  Write({0xA0, 0x00});
  EXPECT_EQ(chip().registers[2], 0);
  EXPECT_EQ(chip().period[1], step);

  // After a volume latch a data byte changes nothing.
  Write({0x93, 0x3F});
  EXPECT_EQ(chip().registers[1], 3);
  EXPECT_EQ(chip().volume[0], chip().volumeTable[3]);
  EXPECT_EQ(chip().registers[0], 0x1FA);

  // Noise control: feedback, shift interval, restart.
  struct NoiseCase {
    int byte, feedback, periodInSteps;
  };
  for (const NoiseCase& c : {NoiseCase{0xE4, 0x12000, 32}, NoiseCase{0xE1, 0x08000, 64}, NoiseCase{0xE6, 0x12000, 128}}) {
    chip().noiseShiftRegister = 0x1234;
    Write({c.byte});
    EXPECT_EQ(chip().noiseFeedback, c.feedback) << std::hex << c.byte;
    EXPECT_EQ(chip().period[3], c.periodInSteps * step) << std::hex << c.byte;
    EXPECT_EQ(chip().noiseShiftRegister, 0x0F35u) << "every register 6 write restarts the noise";
  }
  // A data byte after the noise latch is ignored.
  Write({0x3F});
  EXPECT_EQ(chip().registers[6], 6);
}

TEST_F(PsgTest, NoiseFollowsToneTwoAtRateThree) {
  Write({0xC5, 0x02});  // tone 2 period 0x25
  Write({0xE7});        // noise from tone 2, white
  EXPECT_EQ(chip().period[3], 2 * chip().period[2]);
  // Either byte of register 4 moves the noise along.
  Write({0xC0});
  EXPECT_EQ(chip().period[2], 0x20 * static_cast<int>(chip().updateStep));
  EXPECT_EQ(chip().period[3], 2 * chip().period[2]);
  Write({0x10});
  EXPECT_EQ(chip().period[2], 0x100 * static_cast<int>(chip().updateStep));
  EXPECT_EQ(chip().period[3], 2 * chip().period[2]);
  // Tone 1 does not.
  const int noise = chip().period[3];
  Write({0xA3, 0x05});
  EXPECT_EQ(chip().period[3], noise);
}

TEST_F(PsgTest, ToneIsASquareWaveCentredOnZero) {
  // Period 200 at 3,579,580 Hz: 16 x 200 / 3579580 s per half wave, 19.71
  // samples at 22050 Hz, so a 559 Hz tone with a full wave every 39.42 samples.
  Write({0x88, 0x0C, 0x90});  // tone 0 period 0xC8, attenuation 0
  const auto samples = Render(3942);
  int rises = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    if (samples[i - 1] < 0 && samples[i] >= 0) ++rises;
  }
  EXPECT_NEAR(rises, 100, 1);
  EXPECT_EQ(*std::max_element(samples.begin(), samples.end()), kPsgFullVolume);
  EXPECT_EQ(*std::min_element(samples.begin(), samples.end()), -kPsgFullVolume);
  long long sum = 0;
  for (auto v : samples) sum += v;
  EXPECT_NEAR(static_cast<double>(sum) / static_cast<double>(samples.size()), 0.0, 100.0) << "no offset";
  // The integration gives in-between values where the edge falls inside a sample.
  EXPECT_TRUE(std::any_of(samples.begin(), samples.end(),
                          [](int v) { return v > -kPsgFullVolume && v < kPsgFullVolume; }));
}

TEST_F(PsgTest, FastToneAveragesToZeroAndPeriodsZeroAndOneHoldTheOutputHigh) {
  struct Case {
    int low, high;  // period bytes
    int level, tolerance;
  };
  // Period 2 changes five times a sample: what is left is the integration's ripple.
  const Case cases[] = {{0x82, 0x00, 0, 1600}, {0x81, 0x00, kPsgFullVolume, 0}, {0x80, 0x00, kPsgFullVolume, 0}};
  for (const Case& c : cases) {
    Write({c.low, c.high, 0x90});
    const auto samples = Render(100);
    long long sum = 0;
    for (std::size_t i = 10; i < samples.size(); ++i) {
      EXPECT_NEAR(samples[i], c.level, c.tolerance) << c.low << " sample " << i;
      sum += samples[i];
    }
    EXPECT_NEAR(static_cast<double>(sum) / 90.0, c.level, 150.0) << c.low;
  }
  // Sample playback: the volume alone moves the held output.
  Write({0x80, 0x00, 0x96});
  EXPECT_EQ(Render(3)[2], chip().volumeTable[6]);
}

TEST_F(PsgTest, NoiseWithoutFeedbackShiftsOutItsPresetAndFallsSilent) {
  ASSERT_EQ(chip().noiseFeedback, 0) << "program start";
  Write({0xF0});  // noise attenuation 0, register 6 never written
  const auto samples = Render(400);  // 12 shifts clear the 12-bit preset; one every 32 steps
  EXPECT_EQ(chip().noiseShiftRegister, 0u);
  EXPECT_EQ(chip().output[3], 0);
  EXPECT_TRUE(std::any_of(samples.begin(), samples.begin() + 50, [](int s) { return s > 0; }));
  // Output 0 for good: the low level, unchanging.
  for (std::size_t i = 300; i < samples.size(); ++i) EXPECT_EQ(samples[i], -kPsgFullVolume);
}

TEST_F(PsgTest, WhiteNoiseKeepsChanging) {
  Write({0xE4, 0xF0});
  const auto samples = Render(2000);
  const auto high = std::count_if(samples.begin(), samples.end(), [](int s) { return s > 5000; });
  EXPECT_GT(high, 400);
  EXPECT_LT(high, 1600);
  EXPECT_NE(chip().noiseShiftRegister, 0u);
}

TEST_F(PsgTest, MutedChannelKeepsItsPhaseThroughARender) {
  Write({0x85, 0x01, 0x9F});  // tone 0 period 0x15, attenuation 15
  chip().count[0] = 12345;
  chip().output[0] = 1;
  const auto samples = Render(367, 100);
  EXPECT_EQ(chip().count[0], 12345) << "pushed forward by the render, then run down by it";
  EXPECT_EQ(chip().output[0], 1);
  for (auto s : samples) EXPECT_EQ(s, 100) << "a muted channel adds nothing";
}

TEST_F(PsgTest, RenderOfLengthZeroDoesNothing) {
  const PsgState before = chip();
  PsgUpdate(psg, nullptr, 0);
  EXPECT_EQ(chip().count[0], before.count[0]);
  EXPECT_EQ(chip().noiseShiftRegister, before.noiseShiftRegister);
}

// Each channel's output held at 1 (or 0) for whole samples, at full volume.
TEST_F(PsgTest, FourChannelsAtFullVolumeFitAndTheMixSaturates) {
  struct Case {
    int channelsOn;
    int output;
    std::int16_t start;
    std::int16_t expected;
  };
  const Case cases[] = {
      {1, 1, 0, 8191},
      {4, 1, 0, 32764},        // all four at full volume fit without clipping
      {4, 0, 0, -32764},       // and so do all four low
      {3, 1, 30000, 32767},    // added into a full buffer it saturates
      {4, 0, -32768, -32768},
      {4, 1, -32768, -4},
      {0, 1, -32768, -32768},  // muted channels add nothing
  };
  for (const Case& c : cases) {
    PsgInit(psg, kPsgClockMasterSystem, 22050);
    Write({0x8F, 0x3F, 0xAF, 0x3F, 0xCF, 0x3F});  // long periods: no edge in the render
    for (int i = 0; i < 4; ++i) {
      chip().volume[i] = i < c.channelsOn ? kPsgFullVolume : 0;
      chip().output[i] = c.output;
      chip().count[i] = chip().period[i] = 1000 * kStep;
    }
    const auto samples = Render(3, c.start);
    EXPECT_EQ(samples[2], c.expected) << c.channelsOn << " channels from " << c.start;
  }
}

}  // namespace
