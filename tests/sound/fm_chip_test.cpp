// The YM2612 as the sound CPU sees it: chips of their own, the register map,
// key on/off and the envelope, pitch, pan, the DAC, the timers and CSM.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>
#include <random>

#include "fm_test_support.h"

namespace {

using fm::FmOperator;

// Every chip is its own: what one is told, another never hears.
TEST(FmChips, ChipsAreIndependent) {
  // Two chips live on the heap side by side and are set up with different rates, so any state they
  // shared would show in the checks below.
  auto first = std::make_unique<fm::Ym2612State>();
  auto second = std::make_unique<fm::Ym2612State>();
  // Init takes the chip, a clock and a rate, and the test reads both back from the struct's clock
  // and rate fields.
  Ym2612Init(*first, kFmClockGenesis, 22050);
  Ym2612Init(*second, kFmClockGenesis, 11025);
  EXPECT_EQ(first->clock, kFmClockGenesis);
  EXPECT_EQ(second->rate, 11025);
  // The DAC held at 0x80 + 78 on the first chip only.
  for (const auto& [address, data] : {std::pair{0, 0x2B}, {1, 0x80}, {0, 0x2A}, {1, 0x80 + 78}}) {
    // The pairs alternate port 0, the register number, with port 1, its data: 0x2B with bit 7 set
    // switches the DAC on, then 0x2A takes the sample byte.
    Ym2612Write(*first, address, data);
  }
  std::int16_t left[4] = {1, 1, 1, 1}, right[4] = {1, 1, 1, 1};
  std::int16_t* const buffers[2] = {left, right};
  // Each buffer starts at 1, so a 0 after the update shows the second chip wrote its own silence
  // rather than leaving the buffer untouched.
  Ym2612Update(*second, buffers, 4);
  EXPECT_EQ(left[0], 0);
  Ym2612Update(*first, buffers, 4);
  // DAC output is (data - 0x80) x 64, so 0x80 + 78 gives 78 x 64 = 4992.
  EXPECT_EQ(left[0], 78 * 64);
  // A chip set up again starts from nothing.
  Ym2612Init(*first, kFmClockGenesis, 22050);
  Ym2612Update(*first, buffers, 4);
  EXPECT_EQ(left[0], 0);
}

TEST_F(FmTest, ResetLeavesEverySilentChannelOnBothSides) {
  // After reset, every channel is panned to both sides with no pitch modulation, and every
  // operator is off with its envelope parked at kEnvelopeOff.
  for (const fm::FmChannel& ch : chip().channels) {
    EXPECT_EQ(ch.pan, 3);
    EXPECT_EQ(ch.pmSensitivity, 0);
    EXPECT_EQ(ch.target[3], fm::kToCentre);
    for (const FmOperator& op : ch.slot) {
      EXPECT_EQ(op.envelopeState, fm::kOff);
      EXPECT_EQ(op.envelopeCounter, fm::kEnvelopeOff);
      EXPECT_EQ(op.envelopeEnd, fm::kEnvelopeOff + 1);
      // The detune row is checked only for being set, not for which row it is.
      EXPECT_NE(op.detuneRow, nullptr);
    }
  }
  const Stereo out = Render(300);
  EXPECT_EQ(out.PeakLeft(), 0);
  EXPECT_EQ(out.PeakRight(), 0);
}

TEST_F(FmTest, OperatorRegisters) {
  // Register offsets +0, +4, +8, +12 are operators 1, 3, 2, 4.
  Reg(0x44, 0x01);  // channel 1, operator 3
  // The 7-bit register value is spread to 14 bits and shifted down: (0x01 << 7 | 0x01) >> 2 = 0x81
  // >> 2 = 32.
  EXPECT_EQ(channel(1).slot[1].totalLevel, 32);  // 0x81 >> 2
  EXPECT_EQ(channel(1).slot[1].levelInUse, 32);
  Reg(0x4C, 0x7F);
  // The same formula turns 0x7F into 0x3FFF >> 2 = 4095.
  EXPECT_EQ(channel(1).slot[3].totalLevel, 4095);
  Reg(0x142, 0x10);  // bank 1: channel 6, operator 1
  EXPECT_EQ(channel(6).slot[0].totalLevel, (0x10 << 7 | 0x10) >> 2);
  // Channel number 3 of a bank does not exist.
  std::vector<int> levels;
  for (const fm::FmChannel& ch : chip().channels) {
    for (const FmOperator& op : ch.slot) levels.push_back(op.totalLevel);
  }
  Reg(0x43, 0x7F);
  // 0x14F is bank 1 with channel bits 3, the same missing channel in the second bank.
  Reg(0x14F, 0x7F);
  std::size_t i = 0;
  for (const fm::FmChannel& ch : chip().channels) {
    for (const FmOperator& op : ch.slot) EXPECT_EQ(op.totalLevel, levels[i++]);
  }
}

TEST_F(FmTest, MultipleDetuneAndKeyScaleSetThePhaseStep) {
  // 0xA4 holds the block in bits 5-3 and the top f-number bits in bits 2-0, so 4 gives f-number
  // 0x400.
  ChannelReg(2, 0xA4, (4 << 3) | 4);  // block 4, f-number 0x400
  ChannelReg(2, 0xA0, 0x00);
  // The key code here is block x 4 plus 2 for f-number 0x400.
  EXPECT_EQ(channel(2).keyCode, (4 << 2) | 2);
  // The step is the table entry for the f-number shifted right by 7 - block, so block 4 gives >>
  // 3; the special-mode test below checks blocks 2, 3 and 5 the same way.
  EXPECT_EQ(channel(2).frequencyStep, chip().fnumberSteps[0x400] >> 3);
  OperatorReg(2, 1, 0x30, 0x73);  // detune row 7 (negative 3), multiple 3
  OperatorReg(2, 2, 0x30, 0x00);  // multiple 0: one half
  // A register write only marks the phase step as stale; Render does the recalculation.
  EXPECT_EQ(channel(2).slot[0].phaseStep, fm::kRecalculate) << "marked for the next update";
  Render(1);
  const int fc = channel(2).frequencyStep;
  // Multiple 3 scales the channel step by 6 and multiple 0 by 1, so each multiple counts halves;
  // detune row 7 subtracts detune[3][18], row 3 at key code 18.
  EXPECT_EQ(static_cast<int>(channel(2).slot[0].phaseStep), fc * 6 - chip().detune[3][18]);
  EXPECT_EQ(static_cast<int>(channel(2).slot[2].phaseStep), fc * 1);
}

TEST_F(FmTest, BlockLatchWaitsForTheLowByte) {
  SineVoice(1, 4, 0x26A);
  Render(1);
  const std::uint32_t step = channel(1).slot[3].phaseStep;
  // Only the high byte is written here, so it is latched and has no effect until 0xA0 arrives.
  ChannelReg(1, 0xA4, (5 << 3) | 2);
  Render(1);
  EXPECT_EQ(channel(1).slot[3].phaseStep, step) << "0xA4 alone changes nothing audible";
  ChannelReg(1, 0xA0, 0x6A);
  Render(1);
  // Block 5 shifts the table value one place less than block 4, doubling the step; the tolerance
  // allows for truncation in each shift.
  EXPECT_NEAR(channel(1).slot[3].phaseStep, 2.0 * step, 2.0);
}

TEST_F(FmTest, ToneHasThePitchOfItsFrequencyNumber) {
  // f-number 618 in block 4: 618 x 2^3 x (7,520,000 / 144) / 2^20 = 246.2 Hz.
  SineVoice(1, 4, 618);
  KeyOn(1, 0x8);
  const Stereo out = Render(22050);
  // Each rise from negative to non-negative marks one cycle, so the count is the frequency if the
  // 22050 samples make up one second.
  int rises = 0;
  for (std::size_t i = 1; i < out.left.size(); ++i) {
    if (out.left[i - 1] < 0 && out.left[i] >= 0) ++rises;
  }
  EXPECT_NEAR(rises, 246, 1);
  EXPECT_GT(out.PeakLeft(), 8000);
  // SineVoice leaves the pan at both sides, so the two outputs should match sample for sample.
  EXPECT_EQ(out.left, out.right);
}

TEST_F(FmTest, ChannelRegisters) {
  // 0x3D is feedback 7 in bits 5-3 and algorithm 5 in bits 2-0.
  ChannelReg(4, 0xB0, 0x3D);  // feedback 7, algorithm 5
  EXPECT_EQ(channel(4).algorithm, 5);
  EXPECT_EQ(channel(4).feedbackShift, 2);
  EXPECT_EQ(channel(4).target[0], fm::kToAllModulators);
  ChannelReg(4, 0xB0, 0x02);
  // Feedback 0 gives a shift of 0.
  EXPECT_EQ(channel(4).feedbackShift, 0);

  const int expectedPm[8] = {0, 4, 8, 12, 17, 25, 51, 102};
  const int expectedAm[4] = {0, 59, 251, 503};
  // AM is enabled with bit 7 of 0x60 on operator 2, which is stored in slot[2].
  OperatorReg(5, 2, 0x60, 0x80);  // AM on for operator 2 only
  for (int pms = 0; pms < 8; ++pms) {
    // ams = pms & 3 reaches all four AM depths twice over the eight PM values, and 0xC0 keeps both
    // pan bits set.
    const int ams = pms & 3;
    ChannelReg(5, 0xB4, 0xC0 | (ams << 4) | pms);
    EXPECT_EQ(channel(5).pmSensitivity, expectedPm[pms]);
    EXPECT_EQ(channel(5).amDepth, expectedAm[ams]);
    EXPECT_EQ(channel(5).slot[2].amDepth, expectedAm[ams]);
    // Slot 0 does not have AM enabled, so it keeps depth 0 whatever the channel's AMS is.
    EXPECT_EQ(channel(5).slot[0].amDepth, 0);
  }
}

TEST_F(FmTest, PanRoutesTheCarrier) {
  struct Case {
    int pan;
    bool left, right;
  };
  // Bit 7 of 0xB4 routes the channel to the left side and bit 6 routes it to the right.
  for (const Case& c : {Case{0xC0, true, true}, Case{0x80, true, false}, Case{0x40, false, true}, Case{0x00, false, false}}) {
    // Each case calls SetUp again to start from a freshly reset chip.
    SetUp();
    SineVoice(3, 4, 618);
    ChannelReg(3, 0xB4, c.pan);
    KeyOn(3);
    const Stereo out = Render(200);
    EXPECT_EQ(out.PeakLeft() > 0, c.left) << std::hex << c.pan;
    EXPECT_EQ(out.PeakRight() > 0, c.right) << std::hex << c.pan;
  }
}

TEST_F(FmTest, KeyRegisterNamesChannelAndOperators) {
  struct Case {
    int value;
    int channel;   // 1..6, 0 for none
    int slot;      // the one slot keyed on
  };
  // The low three bits of 0x28 pick the channel (0-2 for channels 1-3, 4-6 for channels 4-6), and
  // bits 4-7 pick operators 1-4, which are stored in slots 0, 2, 1, 3.
  const Case cases[] = {
      {0x10, 1, 0}, {0x20, 1, 2}, {0x40, 1, 1}, {0x80, 1, 3},  // operators 1, 2, 3, 4
      {0x11, 2, 0}, {0x16, 6, 0}, {0x14, 4, 0}, {0x13, 0, 0}, {0x17, 0, 0},  // channel number 3 is none
  };
  for (const Case& c : cases) {
    SetUp();
    Reg(0x28, c.value);
    for (int n = 1; n <= 6; ++n) {
      for (int slot = 0; slot < 4; ++slot) {
        const bool on = n == c.channel && slot == c.slot;
        // Each case checks all 24 slots, so a key-on that reaches the wrong channel or slot is
        // caught as well as a missing one.
        EXPECT_EQ(channel(n).slot[slot].envelopeState, on ? fm::kAttack : fm::kOff)
            << std::hex << "0x28 = 0x" << c.value << ", channel " << n << ", slot " << slot;
      }
    }
  }
}

TEST_F(FmTest, KeyOnAndOffMoveTheEnvelope) {
  FmOperator& op = channel(1).slot[0];
  // The phase and the feedback history are given non-zero values first, so the key-on can be seen
  // clearing them.
  op.phase = 12345;
  channel(1).history[0] = channel(1).history[1] = 77;
  KeyOn(1, 0x1);
  EXPECT_EQ(op.envelopeState, fm::kAttack);
  EXPECT_EQ(op.envelopeCounter, 0);
  EXPECT_EQ(op.envelopeEnd, fm::kEnvelopeDecayStart);
  EXPECT_EQ(op.envelopeStep, op.attackStep);
  EXPECT_EQ(op.phase, 0u);
  EXPECT_EQ(channel(1).history[0], 0);
  EXPECT_EQ(channel(1).history[1], 0);

  // Keying an attacking operator on again does nothing.
  op.envelopeCounter = 0x08000000;
  op.phase = 999;
  KeyOn(1, 0x1);
  EXPECT_EQ(op.envelopeCounter, 0x08000000);
  EXPECT_EQ(op.phase, 999u);

  // Released during the attack: the same loudness on the decay scale.
  KeyOff(1);
  EXPECT_EQ(op.envelopeState, fm::kRelease);
  // A key-off during the attack converts the attack counter 0x08000000 to 0x100F0000 on the decay
  // scale, and the release then runs toward kEnvelopeOff.
  EXPECT_EQ(op.envelopeCounter, 0x100F0000);
  EXPECT_EQ(op.envelopeEnd, fm::kEnvelopeOff);
  EXPECT_EQ(op.envelopeStep, op.releaseStep);
  KeyOff(1);  // already releasing: nothing changes
  EXPECT_EQ(op.envelopeCounter, 0x100F0000);

  // From release a key-on restarts at the bottom of the attack.
  KeyOn(1, 0x1);
  EXPECT_EQ(op.envelopeState, fm::kAttack);
  EXPECT_EQ(op.envelopeCounter, 0);
  EXPECT_EQ(op.phase, 0u);

  // A key-off in the decay part keeps the counter.
  op.envelopeState = fm::kFirstDecay;
  op.envelopeCounter = 0x12345678;
  KeyOff(1);
  EXPECT_EQ(op.envelopeCounter, 0x12345678);
}

TEST_F(FmTest, EnvelopeRunsThroughItsPhases) {
  SineVoice(1, 0, 0x100);                // key code 0: no key scaling
  OperatorReg(1, 4, 0x60, 0x1F);         // first decay rate 31
  // The high nibble of 0x80 is the sustain level and the low nibble the release rate; 0x70 = 0x1F
  // below sets second decay rate 31.
  OperatorReg(1, 4, 0x80, 0x2F);         // sustain level 2, release 15
  OperatorReg(1, 4, 0x70, 0x1F);
  KeyOn(1, 0x8);
  FmOperator& op = channel(1).slot[3];
  // With attack step 0x0FFFFFFF, a single update takes the attack to full loudness.
  ASSERT_EQ(op.attackStep, 0x0FFFFFFF) << "attack rate 31 uses the one-sample attack";

  Render(1);
  EXPECT_EQ(op.envelopeState, fm::kAttack);
  // The curve is indexed by counter >> 16; entry 0 means no attenuation.
  EXPECT_EQ(fm::Tables().envelopeCurve[op.envelopeCounter >> 16], 0) << "full loudness after one sample";
  Render(1);
  EXPECT_EQ(op.envelopeState, fm::kFirstDecay);
  // Only on the following update does the attack hand over to the first decay, which ends at
  // sustain level 2.
  EXPECT_EQ(op.envelopeCounter, fm::kEnvelopeDecayStart);
  EXPECT_EQ(op.envelopeEnd, fm::kSustainLevels[2]);

  // The loop bounds keep a stuck envelope from hanging the test.
  for (int i = 0; i < 2000 && op.envelopeState == fm::kFirstDecay; ++i) Render(1);
  EXPECT_EQ(op.envelopeState, fm::kSecondDecay);
  EXPECT_EQ(op.envelopeEnd, fm::kEnvelopeOff);
  for (int i = 0; i < 5000 && op.envelopeCounter != fm::kEnvelopeOff; ++i) Render(1);
  EXPECT_EQ(op.envelopeState, fm::kSecondDecay) << "the end of the second decay stays there";
  // At the end of the second decay the step drops to 0, so the envelope holds at the floor instead
  // of going to kOff.
  EXPECT_EQ(op.envelopeStep, 0);

  KeyOn(1, 0x8);
  Render(3);
  KeyOff(1);
  for (int i = 0; i < 5000 && op.envelopeState == fm::kRelease; ++i) Render(1);
  EXPECT_EQ(op.envelopeState, fm::kOff);
  EXPECT_EQ(op.envelopeCounter, fm::kEnvelopeOff);
}

TEST_F(FmTest, KeyScaleChangesTheStepsAtTheNextUpdate) {
  SineVoice(1, 0, 0x100);
  // Bits 7-6 of 0x50 give rate scaling 3 and the low bits attack rate 8, whose table index is 16
  // before key scaling.
  OperatorReg(1, 4, 0x50, 0xC8);  // rate scaling 3, attack rate 8
  FmOperator& op = channel(1).slot[3];
  EXPECT_EQ(op.attackStep, chip().attackRates[16]);
  ChannelReg(1, 0xA4, 7 << 3);  // block 7: key code 28
  ChannelReg(1, 0xA0, 0x00);
  KeyOn(1, 0x8);
  EXPECT_EQ(op.envelopeStep, chip().attackRates[16]) << "the step in use waits for the update";
  Render(1);
  // At rate scaling 3 the full key code 28 is added, so the index becomes 16 + 28.
  EXPECT_EQ(op.keyScaleIndex, 28);
  EXPECT_EQ(op.attackStep, chip().attackRates[16 + 28]);
  // Only attackStep is refreshed; envelopeStep keeps the value copied at key-on until the next
  // phase change.
  EXPECT_EQ(op.envelopeStep, chip().attackRates[16]) << "the running phase keeps its step";
}

TEST_F(FmTest, DacReplacesChannelSix) {
  SineVoice(6, 4, 618);
  KeyOn(6);
  Render(10);
  Reg(0x2B, 0x80);
  Reg(0x2A, 0x80);
  // Channel 6's phase and envelope are saved once the DAC is on, so the test can show they stay
  // frozen while it plays.
  const std::uint32_t phase = channel(6).slot[3].phase;
  const int counter = channel(6).slot[3].envelopeCounter;
  Stereo out = Render(100);
  EXPECT_EQ(out.PeakLeft(), 0) << "0x80 is silence";
  EXPECT_EQ(out.PeakRight(), 0);
  EXPECT_EQ(channel(6).slot[3].phase, phase) << "channel 6 stands still under the DAC";
  EXPECT_EQ(channel(6).slot[3].envelopeCounter, counter);

  Reg(0x2A, 0xFF);
  // Only bit 7 is set, so DAC output appears on the left side alone.
  ChannelReg(6, 0xB4, 0x80);  // the DAC follows channel 6's pan
  out = Render(10);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(out.left[i], 127 * 64);
    EXPECT_EQ(out.right[i], 0);
  }
  Reg(0x2A, 0x00);
  out = Render(1);
  // 0x00 gives (0 - 0x80) x 64 = -8192, the lowest DAC value.
  EXPECT_EQ(out.left[0], -128 * 64);

  Reg(0x2B, 0x00);
  Render(5);
  // With the DAC off, the phase goes on from its frozen value by exactly one step per sample.
  EXPECT_EQ(channel(6).slot[3].phase, phase + 5 * channel(6).slot[3].phaseStep) << "resumes where it stood";
}

TEST_F(FmTest, OutputSaturates) {
  for (int n = 1; n <= 6; ++n) {
    SineVoice(n, 4, 618);
    // Total level 0 on all 24 operators drives the mix past 16 bits, so the output must clamp at
    // both ends.
    for (int op = 1; op <= 4; ++op) OperatorReg(n, op, 0x40, 0);
    KeyOn(n);
  }
  const Stereo out = Render(400);
  EXPECT_EQ(*std::max_element(out.left.begin(), out.left.end()), 32767);
  EXPECT_EQ(*std::min_element(out.left.begin(), out.left.end()), -32768);
  EXPECT_EQ(out.left, out.right);
}

// Renders one sample at a time until timer A's flag appears.
int SamplesUntilTimerA(fm::Ym2612State& chip) {
  int samples = 0;
  // The loop stops after 5000 samples so that a timer that never fires cannot hang the test; the
  // caller then sees 5000.
  while (!(Ym2612Read(chip, 0) & 1) && samples < 5000) {
    std::int16_t l, r;
    std::int16_t* const buffers[2] = {&l, &r};
    Ym2612Update(chip, buffers, 1);
    ++samples;
  }
  return samples;
}

TEST_F(FmTest, TimerAOverflowsAfterWholeSamples) {
  struct Case {
    int ta, samples;
  };
  // The counter reloads to (1024 - TA) x 4096, so TA 1023 overflows after one sample and TA 0
  // after 433.
  for (const Case& c : {Case{0, 433}, Case{1023, 1}, Case{1000, 11}}) {
    SetUp();
    // 0x24 holds the top 8 bits of the 10-bit TA and 0x25 the bottom 2.
    Reg(0x24, c.ta >> 2);
    Reg(0x25, c.ta & 3);
    EXPECT_EQ(chip().timerA, c.ta);
    // Bit 0 of 0x27 loads timer A and bit 2 lets it raise the status flag.
    Reg(0x27, 0x05);  // load and flag timer A
    EXPECT_EQ(SamplesUntilTimerA(chip()), c.samples) << "TA " << c.ta;
    // After an overflow the counter is reset to the full reload value, and the part that went past
    // zero is not carried over.
    EXPECT_EQ(chip().timerACounter, (1024 - c.ta) * 4096) << "reloaded without the overshoot";
  }
  // The flag stays until cleared with bit 4; rewriting the start bit does not restart a running timer.
  Render(1000);
  // A read at address 3 returns the same status bit as a read at address 0.
  EXPECT_EQ(Ym2612Read(chip(), 3), 1);
  const int counter = chip().timerACounter;
  Reg(0x27, 0x05);
  EXPECT_EQ(Ym2612Read(chip(), 0), 1);
  EXPECT_EQ(chip().timerACounter, counter);
  // Bit 4 clears timer A's flag; the load and enable bits stay set, so the timer keeps running.
  Reg(0x27, 0x15);
  EXPECT_EQ(Ym2612Read(chip(), 0), 0);
  // Without the flag bit the timer runs but says nothing.
  Reg(0x27, 0x01);
  Render(1000);
  EXPECT_EQ(Ym2612Read(chip(), 0), 0);
  Reg(0x27, 0x00);
  // Clearing the load bit stops timer A and sets its counter to 0.
  EXPECT_EQ(chip().timerACounter, 0);
}

TEST_F(FmTest, TimerBCountsWholeUpdates) {
  Reg(0x26, 0x00);
  // Bit 1 loads timer B and bit 3 lets it set status bit 1.
  Reg(0x27, 0x0A);  // load and flag timer B
  // With TB 0 the counter starts at 256 x 16 x 4096 = 16,777,216.
  EXPECT_EQ(chip().timerBCounter, 256 * 16 * 4096);
  // Each 367-sample update takes trunc(2.368355 x 4096 x 367) = 3,560,... off 16,777,216.
  for (int update = 1; update <= 4; ++update) {
    Render(367);
    EXPECT_EQ(Ym2612Read(chip(), 0), 0) << "update " << update;
  }
  // Four updates take off about 14.2 million and the fifth takes the total past 16,777,216, so the
  // flag appears only on the fifth.
  Render(367);
  EXPECT_EQ(Ym2612Read(chip(), 0), 2);
  EXPECT_EQ(chip().timerBCounter, 256 * 16 * 4096);
  // 0x2A keeps timer B loaded and flagged, and bit 5 clears its status.
  Reg(0x27, 0x2A);
  EXPECT_EQ(Ym2612Read(chip(), 0), 0);
}

TEST_F(FmTest, CsmReKeysChannelThreeOnEveryTimerAOverflow) {
  SineVoice(3, 4, 618);
  Reg(0x24, 0xFF);
  Reg(0x25, 0x03);   // TA 1023: an overflow every sample
  // Bit 7 of 0x27 turns on CSM and bit 0 loads timer A; bit 2 is clear, so overflows set no
  // status.
  Reg(0x27, 0x81);   // CSM, timer A running
  KeyOn(3);
  EXPECT_EQ(channel(3).slot[3].envelopeState, fm::kOff) << "key writes for channel 3 are ignored in CSM";
  OperatorReg(3, 4, 0x40, 0x20);
  EXPECT_EQ(channel(3).slot[3].totalLevel, (0x20 << 7 | 0x20) >> 2);
  // The new total level is stored but levelInUse keeps its old value until the next CSM key-on
  // copies it over.
  EXPECT_EQ(channel(3).slot[3].levelInUse, 0) << "the level waits for the key event";
  Render(1);
  for (const FmOperator& op : channel(3).slot) {
    // One overflow keys on all four operators of channel 3 and makes each one use its stored
    // level.
    EXPECT_EQ(op.envelopeState, fm::kAttack);
    EXPECT_EQ(op.levelInUse, op.totalLevel);
  }
  const Stereo out = Render(100);
  EXPECT_GT(out.PeakLeft(), 0);
  EXPECT_EQ(Ym2612Read(chip(), 0), 0) << "CSM without the flag bit sets no status";
}

TEST_F(FmTest, ChannelThreeSpecialModeGivesOperatorsTheirOwnFrequencies) {
  // 0x40 in 0x27 gives channel 3's operators separate frequencies.
  Reg(0x27, 0x40);
  ChannelReg(3, 0xA4, 4 << 3);
  ChannelReg(3, 0xA0, 0x80);
  // Registers 0xA8-0xAA and 0xAC-0xAE hold the special entries; entries 1, 2 and 0 drive operators
  // 1, 2 and 3, and operator 4 uses the channel's own pitch.
  Reg(0xAD, 5 << 3);  // entry 1 (operator 1)
  Reg(0xA9, 0x80);
  Reg(0xAE, 3 << 3);  // entry 2 (operator 2)
  Reg(0xAA, 0x80);
  Reg(0xAC, 2 << 3);  // entry 0 (operator 3)
  Reg(0xA8, 0x80);
  // This bank-1 write must not change special entry 1, which should keep block 5 rather than
  // become block 7.
  Reg(0x1AD, 7 << 3);  // bank 1 has no special frequencies
  Reg(0x1A9, 0x80);
  Render(1);
  const int base = chip().fnumberSteps[0x80];
  const std::uint32_t m = static_cast<std::uint32_t>(channel(3).slot[0].multiple);
  EXPECT_EQ(channel(3).slot[0].phaseStep, static_cast<std::uint32_t>(base >> 2) * m);  // block 5
  EXPECT_EQ(channel(3).slot[2].phaseStep, static_cast<std::uint32_t>(base >> 4) * m);  // block 3
  EXPECT_EQ(channel(3).slot[1].phaseStep, static_cast<std::uint32_t>(base >> 5) * m);  // block 2
  EXPECT_EQ(channel(3).slot[3].phaseStep, static_cast<std::uint32_t>(base >> 3) * m);  // the channel's own
  // Entry 1 keeps the block 5 value base >> 2, so the bank-1 write above had no effect.
  EXPECT_EQ(chip().special[1].frequencyStep, base >> 2);
}

// Whatever the sound CPU writes, on any port, is accepted.
TEST_F(FmTest, AnyWriteIsAccepted) {
  // The fixed seed makes the random register stream the same on every run.
  std::mt19937 random(2612);
  PsgState psgChip;
  PsgInit(psgChip, kPsgClockGenesis, 22050);
  std::vector<std::int16_t> psg(700);
  for (int round = 0; round < 300; ++round) {
    for (int i = 0; i < 200; ++i) {
      const int value = static_cast<int>(random() & 0xFF);
      // random() & 3 picks any of the four ports, and the same byte goes to the PSG.
      Ym2612Write(chip(), static_cast<int>(random() & 3), value);
      PsgWrite(psgChip, value);
    }
    const int length = static_cast<int>(random() % 700);
    const Stereo out = Render(length);
    // The PSG buffer is cleared before each update, so samples past this round's length are 0 and
    // pass the bound.
    std::fill(psg.begin(), psg.end(), 0);
    PsgUpdate(psgChip, psg.data(), length);
    for (std::int16_t s : psg) ASSERT_LE(std::abs(s), 4 * kPsgFullVolume) << "the PSG stays within its four channels' swing";
  }
}

}  // namespace
