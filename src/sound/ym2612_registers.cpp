// The YM2612's registers: the mode and timer registers of 0x20-0x2F, the
// per-operator and per-channel registers of both banks, the operator wiring
// and key on/off.
#include "sound/ym2612_chip.h"

namespace fm {

namespace {

// Bit 7 of register 0x27, kept in chip.mode; while set, timer A keys channel 3 and register 0x28
// is ignored for it.
constexpr int kCsmBit = 0x80;
constexpr int kChannel3 = 2;

// Operator 1's phase step flags the whole channel, and FmRecalculateChannels rebuilds every
// operator's phase step, key-scaled rate steps and level in use before rendering.
void MarkForRecalculation(FmChannel& channel) { channel.slot[0].phaseStep = kRecalculate; }

// The rate table entry a register value picks, or the zero-rate table.
const int* RateFrom(const int* table, int rate) { return rate ? table + 2 * rate : kZeroRate; }

// A rate register changed: its step follows at once, and the envelope when
// the operator is in that phase.
void RefreshStep(FmOperator& op, const int* reference, int& step, int phase) {
  step = reference[op.keyScaleIndex];
  // Only the envelope phase in progress takes the new step now; the others take theirs when they
  // are entered.
  if (op.envelopeState == phase) op.envelopeStep = step;
}

// The low f-number byte completes a frequency from the latched block and
// high bits.
template <typename Target>
void SetFrequency(const Ym2612State& chip, std::uint8_t latch, int low, Target& target) {
  // Example: latch 0x22 and low byte 0x69 give f-number 0x269 (617) and block 4, key-code fraction
  // entry 617 >> 7 = 4, and frequency 4 << 11 | 617 = 0x2269.
  const int fnumber = ((latch & 7) << 8) + low;
  const int block = latch >> 3;
  target.keyCode = static_cast<std::uint8_t>((block << 2) | kKeyCodeFraction[fnumber >> 7]);
  target.frequency = static_cast<std::uint16_t>(block << 11 | fnumber);
  // The f-number's table entry is shifted right by 7 - block, so block 7 takes it as is and block
  // 0 divides it by 128.
  target.frequencyStep = FrequencyStep(chip, target.frequency);
}

void WriteKey(Ym2612State& chip, int value) {
  // Bits 0-1 pick the channel (3 names none) and bit 2 the second bank, so 0x06 is channel index
  // 5; bits 4-7 key operators 1-4 on when set and off when clear.
  int c = value & 3;
  if (c == 3) return;
  if (value & 4) c += 3;
  if (c == kChannel3 && (chip.mode & kCsmBit)) return;  // the timer keys it
  FmChannel& channel = chip.channels[c];
  for (int op = 0; op < 4; ++op) {
    const int slot = kSlotOfOperator[op];
    if (value & (0x10 << op)) {
      FmKeyOn(channel, slot);
    } else {
      FmKeyOff(channel, slot);
    }
  }
}

void WriteOperator(Ym2612State& chip, int reg, int value) {
  int c = reg & 3;
  if (c == 3) return;
  if (reg & 0x100) c += 3;
  FmChannel& channel = chip.channels[c];
  // Bits 2-3 pick the slot in register order; 0x138, for example, is bank 1, channel index 3, slot
  // 2 (operator 2).
  FmOperator& op = channel.slot[(reg >> 2) & 3];
  switch (reg & 0xF0) {
    case 0x30:
      op.multiple = kMultiples[value & 15];
      op.detuneRow = chip.detune[(value >> 4) & 7];
      MarkForRecalculation(channel);
      break;
    case 0x40:
      // The 7-bit TL becomes 0..4095 attenuation steps: 0x7F gives 0x3FFF >> 2 = 4095, which is
      // silent, and 1 gives 0x81 >> 2 = 32.
      op.totalLevel = ((value & 0x7F) << 7 | (value & 0x7F)) >> 2;
      // In CSM mode channel 3 takes its level at the next timer key event.
      if (!(c == kChannel3 && (chip.mode & kCsmBit))) op.levelInUse = op.totalLevel;
      break;
    case 0x50:
      // RS 0 shifts the key code right by 3 and RS 3 by 0; the mark makes recalculation take the
      // rate steps again at the new index.
      op.keyScaleShift = 3 - (value >> 6);
      op.attackRate = RateFrom(chip.attackRates, value & 31);
      RefreshStep(op, op.attackRate, op.attackStep, kAttack);
      MarkForRecalculation(channel);
      break;
    case 0x60:
      op.firstDecayRate = RateFrom(chip.decayRates, value & 31);
      RefreshStep(op, op.firstDecayRate, op.firstDecayStep, kFirstDecay);
      op.amEnable = value >> 7;
      // The operator's depth is the channel's depth from 0xB4, or 0 without bit 7.
      op.amDepth = channel.amDepth * op.amEnable;
      break;
    case 0x70:
      op.secondDecayRate = RateFrom(chip.decayRates, value & 31);
      RefreshStep(op, op.secondDecayRate, op.secondDecayStep, kSecondDecay);
      break;
    case 0x80:
      op.sustainLevel = kSustainLevels[value >> 4];
      // The 4-bit release value r picks rate 2r + 1 of the 5-bit table (entry 4r + 2), so even 0
      // is not the zero-rate table.
      op.releaseRate = chip.decayRates + 4 * (value & 15) + 2;
      RefreshStep(op, op.releaseRate, op.releaseStep, kRelease);
      break;
    case 0x90:
      op.ssgEg = value & 15;
      break;
    default:
      break;
  }
}

void WriteChannel(Ym2612State& chip, int reg, int value) {
  const bool bank1 = (reg & 0x100) != 0;
  const int low = reg & 0xFF;
  const int c = low & 3;
  if (c == 3) return;
  FmChannel& channel = chip.channels[bank1 ? c + 3 : c];
  switch (low & 0xFC) {
    case 0xA0:
      // blockLatch stays as written, so 0xA4 must come before its 0xA0 for the new block and high
      // bits to take effect.
      SetFrequency(chip, channel.blockLatch, value, channel);
      MarkForRecalculation(channel);
      break;
    case 0xA4:
      channel.blockLatch = static_cast<std::uint8_t>(value & 0x3F);
      break;
    case 0xA8:
      // The special frequencies are only in bank 0; entries 0, 1 and 2 feed operators 3, 1 and 2,
      // and any of them marks channel 3.
      if (bank1) break;
      SetFrequency(chip, chip.special[c].blockLatch, value, chip.special[c]);
      MarkForRecalculation(chip.channels[kChannel3]);
      break;
    case 0xAC:
      if (bank1) break;
      chip.special[c].blockLatch = static_cast<std::uint8_t>(value & 0x3F);
      break;
    case 0xB0: {
      channel.algorithm = value & 7;
      const int feedback = (value >> 3) & 7;
      // Feedback 1..7 shifts the sum of operator 1's last two outputs right by 8..2; for example,
      // 6 gives 3.
      channel.feedbackShift = feedback ? 9 - feedback : 0;
      FmSetAlgorithm(channel);
      break;
    }
    case 0xB4:
      // The depth is scaled into the 1/1024 units BentStep applies to the LFO value, truncated.
      channel.pmSensitivity = static_cast<int>(0.00125 * kPmDepths[value & 7] * 1024.0);
      channel.amDepth = kAmDepths[(value >> 4) & 3];
      for (FmOperator& op : channel.slot) op.amDepth = channel.amDepth * op.amEnable;
      channel.pan = (value >> 6) & 3;
      FmSetAlgorithm(channel);
      break;
    default:
      break;
  }
}

}  // namespace

void FmWriteMode(Ym2612State& chip, int reg, int value) {
  switch (reg) {
    case 0x22:
      chip.lfoRegister = value & 15;
      // Bit 3 runs the LFO at the step for bits 0-2; otherwise lfoStep is 0, which the renderer
      // treats as off.
      chip.lfoStep = (value & 8) ? static_cast<std::uint32_t>(chip.lfoSteps[value & 7]) : 0;
      break;
    case 0x24:
      chip.timerA = ((chip.timerA & 3) | (value << 2)) & 0x3FF;
      break;
    case 0x25:
      chip.timerA = (chip.timerA & 0x3FC) | (value & 3);
      break;
    case 0x26:
      chip.timerB = value & 0xFF;
      break;
    case 0x27:
      chip.mode = value;
      if (value & 0x20) chip.status &= static_cast<std::uint8_t>(~2);
      if (value & 0x10) chip.status &= static_cast<std::uint8_t>(~1);
      // A running timer is not restarted by rewriting its start bit.
      if (value & 2) {
        // Counters hold chip samples times 4096, and timer B counts 16 samples per tick: TB 0x80
        // gives 128 * 16 * 4096.
        if (chip.timerBCounter == 0) chip.timerBCounter = (256 - chip.timerB) * 16 * 4096;
      } else {
        chip.timerBCounter = 0;
      }
      if (value & 1) {
        if (chip.timerACounter == 0) chip.timerACounter = (1024 - chip.timerA) * 4096;
      } else {
        chip.timerACounter = 0;
      }
      break;
    case 0x28:
      WriteKey(chip, value);
      break;
    default:
      break;
  }
}

void FmWriteReg(Ym2612State& chip, int reg, int value) {
  value &= 0xFF;
  const int low = reg & 0xFF;
  if (low < 0x30) return;
  if (low < 0xA0) {
    WriteOperator(chip, reg, value);
  } else if (low < 0xB8) {
    WriteChannel(chip, reg, value);
  }
}

void FmSetAlgorithm(FmChannel& channel) {
  static constexpr std::uint8_t kCarrierOfPan[4] = {kToNowhere, kToRight, kToLeft, kToCentre};
  // Targets of operators 1, 2, 3 and 4; kToCentre stands for the carrier.
  static constexpr std::uint8_t kWiring[8][4] = {
      {kToM2, kToM3, kToM4, kToCentre},
      {kToM3, kToM3, kToM4, kToCentre},
      {kToM4, kToM3, kToM4, kToCentre},
      {kToM2, kToM4, kToM4, kToCentre},
      {kToM2, kToCentre, kToM4, kToCentre},
      {kToAllModulators, kToCentre, kToCentre, kToCentre},
      {kToM2, kToCentre, kToCentre, kToCentre},
      {kToCentre, kToCentre, kToCentre, kToCentre},
  };
  // Pan 3 sends the carriers to the shared centre accumulator, 1 to right, 2 to left and 0 to one
  // that is discarded.
  const std::uint8_t carrier = kCarrierOfPan[channel.pan & 3];
  for (int op = 0; op < 4; ++op) {
    const std::uint8_t target = kWiring[channel.algorithm & 7][op];
    channel.target[op] = target == kToCentre ? carrier : target;
  }
}

void FmKeyOn(FmChannel& channel, int slot) {
  FmOperator& op = channel.slot[slot];
  if (op.envelopeState != kOff && op.envelopeState != kRelease) return;
  op.phase = 0;
  // Only operator 1 keeps feedback history, cleared so a new note starts without the old outputs.
  if (slot == 0) channel.history[0] = channel.history[1] = 0;
  op.envelopeState = kAttack;
  op.envelopeStep = op.attackStep;
  op.envelopeCounter = 0;
  op.envelopeEnd = kEnvelopeDecayStart;
}

void FmKeyOff(FmChannel& channel, int slot) {
  FmOperator& op = channel.slot[slot];
  if (op.envelopeState < kSecondDecay) return;
  op.envelopeState = kRelease;
  // Released during the attack: carry on from the same loudness on the
  // decay scale.
  if (!(op.envelopeCounter & kEnvelopeDecayStart)) {
    // For example, an attack counter of 0x08000000 reads curve entry 0x800, whose value, shifted
    // back to 16.16, is the offset into the decay part.
    op.envelopeCounter = (Tables().envelopeCurve[op.envelopeCounter >> 16] << 16) + kEnvelopeDecayStart;
  }
  op.envelopeEnd = kEnvelopeOff;
  op.envelopeStep = op.releaseStep;
}

void FmCsmKeyEvent(Ym2612State& chip) {
  FmChannel& channel = chip.channels[kChannel3];
  // Key-off moves any attack or decay state to release, and FmKeyOn accepts release, so every CSM
  // event restarts all four operators with freshly latched levels.
  for (int op = 0; op < 4; ++op) FmKeyOff(channel, kSlotOfOperator[op]);
  for (FmOperator& op : channel.slot) op.levelInUse = op.totalLevel;
  for (int op = 0; op < 4; ++op) FmKeyOn(channel, kSlotOfOperator[op]);
}

}  // namespace fm
