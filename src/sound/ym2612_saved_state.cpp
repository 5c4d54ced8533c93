// The YM2612's part of a saved state. Everything is kept as the chip holds it;
// the operators' table pointers are kept as positions in the chip's tables.
// Loading checks every value a renderer relies on (table positions, envelope
// counters, timer counts) so that no saved state can take it out of its
// tables.
#include <algorithm>
#include <initializer_list>
#include <iterator>

#include "sound/sound.h"
#include "state/state.h"

namespace fm {

namespace {

// A pointer to kZeroRate is saved as -1, which no real table position can be because positions
// count up from 0. Loading maps -1 back to kZeroRate instead of to an entry before the table.
constexpr int kZeroRatePosition = -1;  // the zero-rate table, not one of the chip's
// The highest position a rate pointer can have: a register's rate, plus the
// key scale of 0..31 it is read at, stays inside the table.
constexpr int kLastRatePosition = kRateEntries - 32;
// This is the value BuildChipTables stores in attack entries 62 and 63. Every loaded envelope step
// must lie in 0..this.
constexpr int kLongestStep = 0x0FFFFFFF;
// Loaded feedback history must lie within plus or minus this, one above the level table's full
// scale of 2^26 - 1.
constexpr int kLoudestOutput = 1 << 26;

// Turns a rate pointer into its offset from the given table, so the state holds no addresses. For
// example, a pointer at attackRates + 40 saves as 40. The caller must pass the table the pointer
// was set into.
int RatePosition(const int* pointer, const int* table) {
  return pointer == kZeroRate ? kZeroRatePosition : static_cast<int>(pointer - table);
}

// Inverse of RatePosition. The position is added to the table unchecked, so it must already be
// known to be -1 or within 0..kLastRatePosition.
const int* RatePointer(int position, const int* table) {
  return position == kZeroRatePosition ? kZeroRate : table + position;
}

bool OneOf(int value, std::initializer_list<int> allowed) {
  return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
}

// Both bounds are inclusive: In(3, 0, 3) is true.
bool In(int value, int low, int high) { return value >= low && value <= high; }

// Writes one operator's fields in a fixed order that LoadOperator reads back field for field.
// Adding, removing or reordering a field means changing both functions.
void SaveOperator(const Ym2612State& chip, const FmOperator& op, quillon::state::Writer& out) {
  // The detune row is saved as its index into chip.detune. Each row holds 32 entries, so the
  // pointer difference divided by 32 gives the row, e.g. detune[5] saves as 5.
  out.u8(static_cast<std::uint8_t>((op.detuneRow - chip.detune[0]) / 32));
  out.i32(op.totalLevel);
  out.i32(op.levelInUse);
  out.i32(op.keyScaleShift);
  // Attack is measured against attackRates and the other three rates against decayRates.
  // LoadOperator and Ym2612Assign pair them the same way.
  out.i32(RatePosition(op.attackRate, chip.attackRates));
  out.i32(RatePosition(op.firstDecayRate, chip.decayRates));
  out.i32(RatePosition(op.secondDecayRate, chip.decayRates));
  out.i32(RatePosition(op.releaseRate, chip.decayRates));
  out.i32(op.sustainLevel);
  out.i32(op.ssgEg);
  out.i32(op.keyScaleIndex);
  out.i32(op.multiple);
  out.u32(op.phase);
  out.u32(op.phaseStep);
  out.i32(op.envelopeState);
  out.i32(op.envelopeCounter);
  out.i32(op.envelopeEnd);
  out.i32(op.envelopeStep);
  out.i32(op.attackStep);
  out.i32(op.firstDecayStep);
  out.i32(op.secondDecayStep);
  out.i32(op.releaseStep);
  out.i32(op.amEnable);
  out.i32(op.amDepth);
}

// Reads every field before checking any of them, so a bad value still consumes its bytes and the
// reader stays aligned. When a check fails, the reader is marked failed and the detune row and
// four rate pointers are left as they were, so no unchecked position becomes a pointer.
void LoadOperator(quillon::state::ChunkReader& in, FmOperator& op, const Ym2612State& chip) {
  const int detune = in.u8();
  op.totalLevel = in.i32();
  op.levelInUse = in.i32();
  op.keyScaleShift = in.i32();
  // The positions stay in locals and become pointers only after they pass the checks below.
  const int attack = in.i32(), firstDecay = in.i32(), secondDecay = in.i32(), release = in.i32();
  op.sustainLevel = in.i32();
  op.ssgEg = in.i32();
  op.keyScaleIndex = in.i32();
  op.multiple = in.i32();
  op.phase = in.u32();
  op.phaseStep = in.u32();
  op.envelopeState = in.i32();
  op.envelopeCounter = in.i32();
  op.envelopeEnd = in.i32();
  op.envelopeStep = in.i32();
  op.attackStep = in.i32();
  op.firstDecayStep = in.i32();
  op.secondDecayStep = in.i32();
  op.releaseStep = in.i32();
  op.amEnable = in.i32();
  op.amDepth = in.i32();

  const int positions[] = {attack, firstDecay, secondDecay, release};
  // Each position must be -1 or leave room for the key-scale index 0..31 read at it, so
  // op.attackRate[k] in FollowThisRate stays inside the table.
  const bool rates = std::all_of(std::begin(positions), std::end(positions), [](int position) {
    return position == kZeroRatePosition || In(position, 0, kLastRatePosition);
  });
  const bool steps = In(op.envelopeStep, 0, kLongestStep) && In(op.attackStep, 0, kLongestStep) &&
                     In(op.firstDecayStep, 0, kLongestStep) && In(op.secondDecayStep, 0, kLongestStep) &&
                     In(op.releaseStep, 0, kLongestStep);
  // The envelope end may be one past kEnvelopeOff because FollowThisRate treats envelopeEnd >
  // kEnvelopeOff as a second decay that no longer steps. An operator that is off must carry a step
  // of 0.
  const bool envelope = In(op.envelopeState, kOff, kAttack) && In(op.envelopeCounter, 0, kEnvelopeOff) &&
                        In(op.envelopeEnd, 0, kEnvelopeOff + 1) &&
                        (op.envelopeState != kOff || op.envelopeStep == 0) &&
                        In(op.sustainLevel, kSustainLevels[0], kSustainLevels[15]);
  // The detune index 0..7 matches the eight rows of chip.detune. amDepth must equal one of the
  // exact kAmDepths values, not merely fall within their range.
  if (detune > 7 || !rates || !steps || !envelope || !In(op.totalLevel, 0, kSilentLevel) ||
      !In(op.levelInUse, 0, kSilentLevel) || !In(op.keyScaleShift, 0, 3) || !In(op.keyScaleIndex, 0, 31) ||
      !In(op.multiple, 0, 30) || !In(op.ssgEg, 0, 15) || !In(op.amEnable, 0, 1) ||
      !OneOf(op.amDepth, {0, kAmDepths[1], kAmDepths[2], kAmDepths[3]})) {
    in.fail();
    return;
  }
  op.detuneRow = chip.detune[detune];
  op.attackRate = RatePointer(attack, chip.attackRates);
  op.firstDecayRate = RatePointer(firstDecay, chip.decayRates);
  op.secondDecayRate = RatePointer(secondDecay, chip.decayRates);
  op.releaseRate = RatePointer(release, chip.decayRates);
}

// The chip's output rate differs from the saved one: what depends on it is
// worked out again from the registers (pitches, envelope steps, the LFO).
void FollowThisRate(Ym2612State& chip) {
  // Register bit 3 turns the LFO on and bits 0-2 pick one of eight lfoSteps built for this chip's
  // rate. For example, 0x0B takes lfoSteps[3] and 0x03 gives 0.
  chip.lfoStep = (chip.lfoRegister & 8) ? static_cast<std::uint32_t>(chip.lfoSteps[chip.lfoRegister & 7]) : 0;
  // FrequencyStep is given this chip, so pitches are worked out at its own rate rather than the
  // saved one.
  for (FmSpecialFrequency& special : chip.special) special.frequencyStep = FrequencyStep(chip, special.frequency);
  for (FmChannel& channel : chip.channels) {
    channel.frequencyStep = FrequencyStep(chip, channel.frequency);
    for (FmOperator& op : channel.slot) {
      // The four steps are read again from the rate tables at the key-scale index, which
      // LoadOperator bounded to 0..31 along with the positions.
      const int k = op.keyScaleIndex;
      op.attackStep = op.attackRate[k];
      op.firstDecayStep = op.firstDecayRate[k];
      op.secondDecayStep = op.secondDecayRate[k];
      op.releaseStep = op.releaseRate[k];
      // The running step follows the envelope phase. A second decay whose end is past kEnvelopeOff
      // does not step, and off or any unlisted state gets 0.
      switch (op.envelopeState) {
        case kAttack: op.envelopeStep = op.attackStep; break;
        case kFirstDecay: op.envelopeStep = op.firstDecayStep; break;
        case kSecondDecay: op.envelopeStep = op.envelopeEnd > kEnvelopeOff ? 0 : op.secondDecayStep; break;
        case kRelease: op.envelopeStep = op.releaseStep; break;
        default: op.envelopeStep = 0; break;
      }
    }
    channel.slot[0].phaseStep = kRecalculate;  // the next update finds the phase steps
  }
}

}  // namespace

}  // namespace fm

using namespace fm;

// Writes the registers, timers and LFO, then the special-frequency entries, then each channel with
// its four operators first, then the DAC queue. Ym2612LoadState reads the same order. The saved
// rate lets a load at another output rate recompute the values that depend on it.
void Ym2612SaveState(const Ym2612State& chip, quillon::state::Writer& out) {
  out.i32(chip.rate);
  out.u8(chip.port0Latch);
  out.i32(chip.port1Latch);
  out.u8(chip.status);
  out.i32(chip.mode);
  out.i32(chip.timerA);
  out.i32(chip.timerACounter);
  out.i32(chip.timerB);
  out.i32(chip.timerBCounter);
  out.u32(chip.lfoCounter);
  out.u32(chip.lfoStep);
  out.i32(chip.lfoRegister);
  for (const FmSpecialFrequency& special : chip.special) {
    out.i32(special.frequencyStep);
    out.u8(special.blockLatch);
    out.u8(special.keyCode);
    out.u16(special.frequency);
  }
  for (const FmChannel& channel : chip.channels) {
    for (const FmOperator& op : channel.slot) SaveOperator(chip, op, out);
    out.i32(channel.pan);
    out.i32(channel.algorithm);
    out.i32(channel.feedbackShift);
    out.i32(channel.history[0]);
    out.i32(channel.history[1]);
    out.i32(channel.pmSensitivity);
    out.i32(channel.amDepth);
    out.i32(channel.frequencyStep);
    out.u8(channel.blockLatch);
    out.u8(channel.keyCode);
    out.u16(channel.frequency);
  }
  out.i32(chip.dacEnable);
  out.i32(chip.dacValue);
  out.i32(chip.dacQueueCount);
  // Only the filled part of the queue is written. The count goes first so the loader knows how
  // many pairs follow.
  for (int i = 0; i < chip.dacQueueCount; ++i) {
    out.i32(chip.dacQueue[i].offset);
    out.i32(chip.dacQueue[i].value);
  }
}

// Each value is read before it is checked, so one bad value does not shift later fields. Checks
// only mark the reader failed, and done() decides at the end. Fields go straight into chip as they
// are read, so a false return leaves chip holding loaded values.
bool Ym2612LoadState(quillon::state::ChunkReader& in, Ym2612State& chip) {
  // The saved rate is kept apart rather than stored into chip.rate, so the chip keeps its own rate
  // and the tables built for it.
  const int savedRate = in.i32();
  chip.port0Latch = in.u8();
  chip.port1Latch = in.i32();
  chip.status = in.u8();
  chip.mode = in.i32();
  chip.timerA = in.i32();
  chip.timerACounter = in.i32();
  chip.timerB = in.i32();
  chip.timerBCounter = in.i32();
  chip.lfoCounter = in.u32();
  chip.lfoStep = in.u32();
  chip.lfoRegister = in.i32();
  // Timer counters may reach the period times 4096: timer A up to 1024 * 4096 and timer B up to
  // 256 * 16 * 4096.
  if (!In(chip.port1Latch, 0, 255) || chip.status > 3 || !In(chip.mode, 0, 255) || !In(chip.timerA, 0, 0x3FF) ||
      !In(chip.timerB, 0, 0xFF) || !In(chip.timerACounter, 0, 1024 * 4096) ||
      !In(chip.timerBCounter, 0, 256 * 16 * 4096) || !In(chip.lfoRegister, 0, 15)) {
    in.fail();
  }
  for (FmSpecialFrequency& special : chip.special) {
    special.frequencyStep = in.i32();
    special.blockLatch = in.u8();
    special.keyCode = in.u8();
    special.frequency = in.u16();
    if (special.blockLatch > 0x3F || special.keyCode > 31 || special.frequency > 0x3FFF) in.fail();
  }
  for (FmChannel& channel : chip.channels) {
    // Operators come before the channel's own fields, matching the order Ym2612SaveState wrote
    // them.
    for (FmOperator& op : channel.slot) LoadOperator(in, op, chip);
    channel.pan = in.i32();
    channel.algorithm = in.i32();
    channel.feedbackShift = in.i32();
    channel.history[0] = in.i32();
    channel.history[1] = in.i32();
    channel.pmSensitivity = in.i32();
    channel.amDepth = in.i32();
    channel.frequencyStep = in.i32();
    channel.blockLatch = in.u8();
    channel.keyCode = in.u8();
    channel.frequency = in.u16();
    if (!In(channel.pan, 0, 3) || !In(channel.algorithm, 0, 7) ||
        !(channel.feedbackShift == 0 || In(channel.feedbackShift, 2, 8)) ||
        !In(channel.history[0], -kLoudestOutput, kLoudestOutput) ||
        !In(channel.history[1], -kLoudestOutput, kLoudestOutput) ||
        !In(channel.pmSensitivity, 0, static_cast<int>(0.00125 * kPmDepths[7] * 1024.0)) ||
        !OneOf(channel.amDepth, {0, kAmDepths[1], kAmDepths[2], kAmDepths[3]}) || channel.blockLatch > 0x3F ||
        channel.keyCode > 31 || channel.frequency > 0x3FFF) {
      in.fail();
    }
    // Runs for every channel after its fields are read, so whatever it derives comes from the
    // loaded values rather than from the state.
    FmSetAlgorithm(channel);
  }
  chip.dacEnable = in.i32();
  chip.dacValue = in.i32();
  chip.dacQueueCount = in.i32();
  // DAC samples are 8-bit signed values scaled by 2^19, so the range is -128 * 2^19 to 127 * 2^19.
  const auto dacLevel = [](int value) { return In(value, -128 * (1 << 19), 127 * (1 << 19)); };
  // Returns at once because an unchecked count would drive the loop below past kDacQueueSize.
  if ((chip.dacEnable != 0 && chip.dacEnable != 0x80) || !dacLevel(chip.dacValue) ||
      !In(chip.dacQueueCount, 0, kDacQueueSize)) {
    in.fail();
    return false;
  }
  for (int i = 0; i < chip.dacQueueCount; ++i) {
    chip.dacQueue[i].offset = in.i32();
    chip.dacQueue[i].value = in.i32();
    if (chip.dacQueue[i].offset < 0 || !dacLevel(chip.dacQueue[i].value)) in.fail();
  }
  // done() is false if any check failed or bytes remain unread, so a chunk that is too long or too
  // short is refused before any rate work.
  if (!in.done()) return false;
  // Steps are recomputed only when the saved rate differs; at the same rate the loaded steps are
  // kept as they are.
  if (savedRate != chip.rate) FollowThisRate(chip);
  // Steps worked out for the saved rate are taken as they are only at that
  // rate; pitches fit the chip's f-number table in any case.
  const int highestStep = chip.fnumberSteps[2047];
  // A false return here comes after the reader has already reported success, and the loaded values
  // stay in chip.
  for (const FmChannel& channel : chip.channels) {
    if (!In(channel.frequencyStep, 0, highestStep)) return false;
  }
  for (const FmSpecialFrequency& special : chip.special) {
    if (!In(special.frequencyStep, 0, highestStep)) return false;
  }
  return true;
}

// The plain copy leaves detune rows and rate pointers pointing into from's tables. Each one is
// turned into its index in from and then into a pointer into to's tables, so kZeroRate stays
// kZeroRate. The loops cover 6 channels of 4 operators.
void Ym2612Assign(Ym2612State& to, const Ym2612State& from) {
  to = from;
  for (int c = 0; c < 6; ++c) {
    for (int s = 0; s < 4; ++s) {
      const FmOperator& source = from.channels[c].slot[s];
      FmOperator& op = to.channels[c].slot[s];
      op.detuneRow = to.detune[(source.detuneRow - from.detune[0]) / 32];
      op.attackRate = RatePointer(RatePosition(source.attackRate, from.attackRates), to.attackRates);
      op.firstDecayRate = RatePointer(RatePosition(source.firstDecayRate, from.decayRates), to.decayRates);
      op.secondDecayRate = RatePointer(RatePosition(source.secondDecayRate, from.decayRates), to.decayRates);
      op.releaseRate = RatePointer(RatePosition(source.releaseRate, from.decayRates), to.decayRates);
    }
  }
}
