// The YM2612's tables: the shared level, sine and envelope tables, and each
// instance's rate-dependent tables. Everything is computed once, in double
// precision, so the running chip only adds, shifts and looks up.
#include <cmath>

#include "sound/ym2612_chip.h"

namespace fm {

namespace {
constexpr double kDecibelsPerStep = 0.0234375;  // 96 dB over 4096 steps
constexpr double kFullScale = 67108863.0;        // 2^26 - 1
constexpr double kPi = 3.14159265358979323846;
// The chip's sample rate at the 8 MHz clock the LFO frequencies are quoted for.
constexpr double kLfoReferenceRate = 8000000.0 / 144.0;
}  // namespace

// Envelope-counter values: 3 dB steps, and 93 dB for the last.
const int kSustainLevels[16] = {
    (4096 + 128 * 0) << 16,  (4096 + 128 * 1) << 16,  (4096 + 128 * 2) << 16,  (4096 + 128 * 3) << 16,
    (4096 + 128 * 4) << 16,  (4096 + 128 * 5) << 16,  (4096 + 128 * 6) << 16,  (4096 + 128 * 7) << 16,
    (4096 + 128 * 8) << 16,  (4096 + 128 * 9) << 16,  (4096 + 128 * 10) << 16, (4096 + 128 * 11) << 16,
    (4096 + 128 * 12) << 16, (4096 + 128 * 13) << 16, (4096 + 128 * 14) << 16, (4096 + 3968) << 16,
};

const int kMultiples[16] = {1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30};

const std::uint8_t kDetuneSource[4][32] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 8, 8, 8},
    {1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 8, 9, 10, 11, 12, 13, 14, 16, 16, 16, 16},
    {2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 20, 22, 22, 22, 22},
};

const std::uint8_t kKeyCodeFraction[16] = {0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 3, 3, 3, 3, 3, 3};

const double kLfoFrequencies[8] = {3.98, 5.56, 6.02, 6.37, 6.88, 9.63, 48.1, 72.2};
const double kPmDepths[8] = {0, 3.4, 6.7, 10, 14, 20, 40, 80};  // cents
const int kAmDepths[4] = {0, 59, 251, 503};                     // attenuation steps
const int kZeroRate[32] = {};

void BuildGlobalTables(FmTables& tables) {
  int* level = tables.level;
  for (int t = 0; t < kNegativeLevels; ++t) {
    level[t] = t < kSilentLevel ? static_cast<int>(kFullScale / std::pow(10.0, kDecibelsPerStep * t / 20.0)) : 0;
    level[kNegativeLevels + t] = -level[t];
  }

  // Each sine entry is the level-table position of |sin| in attenuation
  // steps; the second half of the cycle points into the negative levels.
  tables.sine[0] = tables.sine[kSineEntries / 2] = kSilentLevel;
  for (int s = 1; s <= kSineEntries / 4; ++s) {
    const double attenuation = 20.0 * std::log10(1.0 / std::sin(2.0 * kPi * s / kSineEntries)) / kDecibelsPerStep;
    const int j = static_cast<int>(attenuation);
    tables.sine[s] = tables.sine[kSineEntries / 2 - s] = j;
    tables.sine[kSineEntries / 2 + s] = tables.sine[kSineEntries - s] = kNegativeLevels + j;
  }

  // The attack rises along an eighth-power curve; decay, sustain and release
  // are linear in decibels.
  for (int i = 0; i < 4096; ++i) {
    tables.envelopeCurve[i] = static_cast<int>(std::pow((4095.0 - i) / 4096.0, 8.0) * 4096.0);
    tables.envelopeCurve[4096 + i] = i;
  }
  tables.envelopeCurve[8192] = kSilentLevel;
}

const FmTables& Tables() {
  // Computed once and never changed: every chip of every console reads them.
  static const FmTables* const tables = [] {
    static FmTables built;
    BuildGlobalTables(built);
    return &built;
  }();
  return *tables;
}

void BuildChipTables(Ym2612State& chip) {
  const double factor = chip.rateFactor;

  for (int d = 0; d < 4; ++d) {
    for (int k = 0; k < 32; ++k) {
      chip.detune[d][k] = static_cast<int>(kDetuneSource[d][k] * factor * 8.0);
      chip.detune[d + 4][k] = -chip.detune[d][k];
    }
  }

  // Rate i raises the counter by r per output sample; the attack divides by a
  // smaller constant than the decays, so it runs its range faster.
  for (int i = 0; i < 4; ++i) chip.attackRates[i] = chip.decayRates[i] = 0;
  for (int i = 4; i < 64; ++i) {
    const double m = i < 60 ? 1.0 + (i & 3) * 0.25 : 1.0;
    const double r = factor * m * std::pow(2.0, (i >> 2) - 1) * static_cast<double>(1 << 28);
    chip.attackRates[i] = static_cast<int>(r / 399128.0);
    chip.decayRates[i] = static_cast<int>(r / 5514396.0);
  }
  chip.attackRates[62] = chip.attackRates[63] = 0x0FFFFFFF;  // the attack ends within one sample
  for (int i = 64; i < kRateEntries; ++i) {
    chip.attackRates[i] = chip.attackRates[63];
    chip.decayRates[i] = chip.decayRates[63];
  }

  for (int i = 0; i < 2048; ++i) chip.fnumberSteps[i] = static_cast<int>(i * factor * 8.0 * 128.0 / 2.0);

  for (int i = 0; i < 512; ++i) chip.lfoWave[i] = (i < 256 ? i : 512 - i) * 256;

  for (int i = 0; i < 8; ++i) {
    if (chip.rate == 0) {
      chip.lfoSteps[i] = 0;
      continue;
    }
    const double samplesPerCycle = chip.rate / kLfoFrequencies[i];
    chip.lfoSteps[i] =
        static_cast<int>(4294967296.0 / (samplesPerCycle * (chip.rate * factor / kLfoReferenceRate)));
  }

  chip.timerADecrement = static_cast<int>(factor * 4096.0);
}

}  // namespace fm
