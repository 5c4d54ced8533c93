// The YM2612's record, its tables and the operations its files share. The
// record is an object its console owns (through sound.h); the rest of
// the program uses the Ym2612 calls there.
//
// Units: a phase cycle is 2^24 (bits 13-23 index the sine table); attenuation
// is 4096 steps of 0.0234375 dB (4095 and above is silence); the envelope
// counter is 16.16 fixed point with the attack part below 0x10000000, the
// decay part up to 0x20000000 (the off value); operator outputs are signed
// values up to 2^26 - 1 and the mixing accumulators are signed 32-bit.
#pragma once

#include <cstdint>

namespace fm {

constexpr int kLevelEntries = 16384;    // 8192 positive, then 8192 negative
constexpr int kNegativeLevels = 8192;   // offset of the negative half
constexpr int kSilentLevel = 4095;      // attenuation at and above which nothing sounds
constexpr int kSineEntries = 2048;
constexpr int kEnvelopeCurveEntries = 8193;
constexpr int kRateEntries = 94;        // 2 x rate (up to 62) + key scale (up to 31)

constexpr int kEnvelopeDecayStart = 0x10000000;
constexpr int kEnvelopeOff = 0x20000000;
constexpr std::uint32_t kRecalculate = 0xFFFFFFFF;  // operator 1's phase step marks the channel

enum EnvelopeState : int { kOff = 0, kRelease = 1, kSecondDecay = 2, kFirstDecay = 3, kAttack = 4 };

// Where an operator's output goes (the renderer's scratch values).
enum Target : std::uint8_t { kToM2, kToM3, kToM4, kToLeft, kToRight, kToCentre, kToNowhere, kToAllModulators };

// Operator slots in a channel follow the register offsets +0, +4, +8, +12:
// operators 1, 3, 2, 4.
constexpr int kSlotOfOperator[4] = {0, 2, 1, 3};

struct FmOperator {
  const int* detuneRow;
  int totalLevel;      // TL, 0..4095
  int levelInUse;      // TLL: TL as it applies now (CSM latches it)
  int keyScaleShift;   // 3 - RS
  const int* attackRate;
  const int* firstDecayRate;
  const int* secondDecayRate;
  int sustainLevel;    // an envelope-counter value
  const int* releaseRate;
  int ssgEg;           // stored only
  int keyScaleIndex;   // the index the rate steps were taken at
  int multiple;        // twice the register's multiple (0 gives one half)
  std::uint32_t phase;
  std::uint32_t phaseStep;
  int envelopeState;
  int envelopeCounter;
  int envelopeEnd;
  int envelopeStep;
  int attackStep;
  int firstDecayStep;
  int secondDecayStep;
  int releaseStep;
  int amEnable;
  int amDepth;         // the channel's depth when AM is enabled, else 0
};

struct FmChannel {
  FmOperator slot[4];        // register order: operators 1, 3, 2, 4
  int pan;                   // bit 1 left, bit 0 right
  int algorithm;
  int feedbackShift;         // 0 = no feedback
  int history[2];            // operator 1's last outputs, newest first
  std::uint8_t target[4];    // per operator 1, 2, 3, 4
  int pmSensitivity;
  int amDepth;
  int frequencyStep;         // fc
  std::uint8_t blockLatch;   // block and f-number high bits, waiting for the low byte
  std::uint8_t keyCode;      // 0..31
  std::uint16_t frequency;   // block and f-number in effect (block << 11 | f-number)
};

// Channel 3's own frequencies for operators 1, 2 and 3 in its special mode.
struct FmSpecialFrequency {
  int frequencyStep;
  std::uint8_t blockLatch;
  std::uint8_t keyCode;
  std::uint16_t frequency;   // block << 11 | f-number
};

constexpr int kDacQueueSize = 1024;

struct FmDacChange {
  int offset;  // samples into the next update
  int value;   // as dacValue holds it
};

struct Ym2612State {
  // Timer block.
  int clock;
  int rate;
  double rateFactor;         // chip samples per output sample: clock / rate / 144
  std::uint8_t port0Latch;
  std::uint8_t status;
  int mode;                  // last value of register 0x27
  int timerA;                // TA, 10 bits
  int timerACounter;
  int timerB;                // TB, 8 bits
  int timerBCounter;
  int detune[8][32];
  int attackRates[kRateEntries];
  int decayRates[kRateEntries];

  int fnumberSteps[2048];

  int lfoSteps[8];
  std::uint32_t lfoCounter;
  std::uint32_t lfoStep;     // in use; 0 = LFO off
  int lfoRegister;           // the value of register 0x22 it follows
  int lfoWave[512];

  FmSpecialFrequency special[3];
  FmChannel channels[6];

  int port1Latch;
  int dacEnable;
  int dacValue;
  // DAC values written ahead of the next update, each to take effect that
  // many samples into it (in order); the update empties the queue.
  int dacQueueCount;
  FmDacChange dacQueue[kDacQueueSize];

  // Derived from the rate factor at reset so no sample pays for it.
  int timerADecrement;       // trunc(rate factor x 4096)
};

// Tables shared by every instance: constants, computed once.
struct FmTables {
  int level[kLevelEntries];
  int sine[kSineEntries];    // positions in the level table
  int envelopeCurve[kEnvelopeCurveEntries];
};

// Constant tables.
extern const int kSustainLevels[16];
extern const int kMultiples[16];
extern const std::uint8_t kDetuneSource[4][32];
extern const std::uint8_t kKeyCodeFraction[16];
extern const double kLfoFrequencies[8];
extern const double kPmDepths[8];
extern const int kAmDepths[4];
extern const int kZeroRate[32];

// Table building.
void BuildGlobalTables(FmTables& tables);
void BuildChipTables(Ym2612State& chip);    // from its rate factor and rate

// The phase step of a block and f-number (block << 11 | f-number).
inline int FrequencyStep(const Ym2612State& chip, int frequency) {
  return chip.fnumberSteps[frequency & 0x7FF] >> (7 - ((frequency >> 11) & 7));
}

// Register side.
void FmWriteMode(Ym2612State& chip, int reg, int value);
void FmWriteReg(Ym2612State& chip, int reg, int value);
void FmSetAlgorithm(FmChannel& channel);
void FmKeyOn(FmChannel& channel, int slot);
void FmKeyOff(FmChannel& channel, int slot);
void FmCsmKeyEvent(Ym2612State& chip);

// Renderer.
void FmRecalculateChannels(Ym2612State& chip);
void FmRender(Ym2612State& chip, std::int16_t* left, std::int16_t* right, int length);

// The shared tables (built at the first call).
const FmTables& Tables();

}  // namespace fm
