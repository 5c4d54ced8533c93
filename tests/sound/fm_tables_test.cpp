// The YM2612's tables: the shared level, sine and envelope tables and the
// per-instance rate tables, checked against the values the chip is built on.
#include <gtest/gtest.h>

#include <memory>

#include "sound/sound.h"
#include "sound/ym2612_chip.h"

namespace {

// The values below are worked out for a 7.52 MHz clock.
constexpr int kTableClock = 7520000;

// Each test gets its own heap chip at the 7.52 MHz clock and 22050 Hz; tables() returns the shared
// tables, which need no chip.
class FmTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    chip_ = std::make_unique<fm::Ym2612State>();
    Ym2612Init(*chip_, kTableClock, 22050);
  }
  const fm::FmTables& tables() { return fm::Tables(); }
  fm::Ym2612State& chip() { return *chip_; }

 private:
  std::unique_ptr<fm::Ym2612State> chip_;
};

TEST_F(FmTablesTest, LevelTable) {
  const int* level = tables().level;
  // level[0] is 2^26 - 1; from 4095 on the entries are 0, and the second 8192 entries are the
  // negatives of the first.
  EXPECT_EQ(level[0], 67108863);
  EXPECT_EQ(level[4094], 1069);
  for (int t : {4095, 5000, 8191}) EXPECT_EQ(level[t], 0) << t;
  for (int t : {0, 1, 2047, 4094, 4095, 8191}) EXPECT_EQ(level[8192 + t], -level[t]) << t;
}

TEST_F(FmTablesTest, SineTablePointsIntoTheLevels) {
  const int* sine = tables().sine;
  // The zero crossings at 0 and 1024 point at 4095, the first zero level; the peak at 512 points
  // at index 0, full level.
  EXPECT_EQ(sine[0], 4095);
  EXPECT_EQ(sine[1024], 4095);
  EXPECT_EQ(sine[1], 2144);
  EXPECT_EQ(sine[512], 0) << "the peak is at full level";
  for (int s : {1, 100, 511}) {
    EXPECT_EQ(sine[1024 - s], sine[s]) << s;
    // The negative half adds 8192, landing in the negated half of the level table.
    EXPECT_EQ(sine[1024 + s], 8192 + sine[s]) << s;
    EXPECT_EQ(sine[2048 - s], 8192 + sine[s]) << s;
  }
  EXPECT_EQ(tables().level[sine[512]], 67108863);
  EXPECT_EQ(tables().level[sine[1536]], -67108863);
}

TEST_F(FmTablesTest, EnvelopeCurveAndSustainLevels) {
  const int* curve = tables().envelopeCurve;
  // The first 4096 entries are the attack shape falling from 4088 to 0, the next 4096 are the
  // identity for decay, and 8192 is 4095, the quietest.
  EXPECT_EQ(curve[0], 4088);
  EXPECT_EQ(curve[2048], 15);
  EXPECT_EQ(curve[4095], 0);
  for (int i : {0, 1000, 4095}) EXPECT_EQ(curve[4096 + i], i);
  EXPECT_EQ(curve[8192], 4095);
  for (int i = 1; i < 4096; ++i) ASSERT_LE(curve[i], curve[i - 1]) << "the attack only gets louder";

  // Sustain levels are counter values, 4096 + 128 x n shifted by 16 to match the counter's top
  // bits; index 15 jumps to 0x1F80 << 16, i.e. 4096 + 128 x 31.
  EXPECT_EQ(fm::kSustainLevels[0], 0x10000000);
  EXPECT_EQ(fm::kSustainLevels[1], (4096 + 128) << 16);
  EXPECT_EQ(fm::kSustainLevels[14], (4096 + 128 * 14) << 16);
  EXPECT_EQ(fm::kSustainLevels[15], 0x1F800000);
}

TEST_F(FmTablesTest, RateTablesAtTheirClock) {
  EXPECT_NEAR(chip().rateFactor, 2.368355, 1e-6);
  EXPECT_EQ(chip().attackRates[4], 1592);
  EXPECT_EQ(chip().decayRates[4], 115);
  // Rates 0 to 3 are zero, so envelopes at those rates never move.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(chip().attackRates[i], 0);
    EXPECT_EQ(chip().decayRates[i], 0);
  }
  // Each group of four doubles the rate of the one before it.
  EXPECT_NEAR(chip().decayRates[8], 2 * chip().decayRates[4], 1);
  // Within a group, rate 5 is 1.25 times rate 4, allowing 1 for rounding.
  EXPECT_NEAR(chip().decayRates[5], chip().decayRates[4] * 1.25, 1);
  // Rates 62 and 63 saturate, and every entry past 63 up to kRateEntries repeats entry 63.
  EXPECT_EQ(chip().attackRates[62], 0x0FFFFFFF);
  EXPECT_EQ(chip().attackRates[63], 0x0FFFFFFF);
  for (int i = 64; i < fm::kRateEntries; ++i) {
    EXPECT_EQ(chip().attackRates[i], chip().attackRates[63]) << i;
    EXPECT_EQ(chip().decayRates[i], chip().decayRates[63]) << i;
  }
}

TEST_F(FmTablesTest, FrequencyDetuneLfoAndTimerSteps) {
  EXPECT_EQ(chip().fnumberSteps[1024], 1241699);
  // A zero frequency number never advances the phase.
  EXPECT_EQ(chip().fnumberSteps[0], 0);
  EXPECT_EQ(chip().lfoSteps[0], 824719);
  EXPECT_EQ(chip().timerADecrement, 9700);
  for (int k = 0; k < 32; ++k) EXPECT_EQ(chip().detune[0][k], 0);
  // Source row 3, key code 31 is 22: 22 x 2.368355 x 8 = 416.8.
  EXPECT_EQ(chip().detune[3][31], 416);
  EXPECT_EQ(chip().detune[1][4], 18);  // 1 x 2.368355 x 8
  for (int d = 0; d < 4; ++d) {
    // The upper four detune rows are the negatives of the lower four, row 0 being all zero.
    for (int k = 0; k < 32; ++k) EXPECT_EQ(chip().detune[d + 4][k], -chip().detune[d][k]) << d << "," << k;
  }
  // The wave rises by 256 per entry to 65536 at entry 256 and falls back: 65536 - 255 x 256 = 256
  // at entry 511.
  EXPECT_EQ(chip().lfoWave[0], 0);
  EXPECT_EQ(chip().lfoWave[256], 65536);
  EXPECT_EQ(chip().lfoWave[511], 256);
}

TEST(FmTablesAtOtherRates, SamplesPerUpdateFollowTheRate) {
  auto chip = std::make_unique<fm::Ym2612State>();
  Ym2612Init(*chip, kFmClockGenesis, 0);  // a rate of 0 builds an idle chip
  EXPECT_EQ(chip->rateFactor, 0.0);
  EXPECT_EQ(chip->lfoSteps[7], 0);
  // Initialising the same object again rebuilds its rate-dependent tables for the new rate.
  Ym2612Init(*chip, kTableClock, 11025);
  EXPECT_EQ(chip->timerADecrement, 19401);  // twice the chip samples per output sample
}

}  // namespace
