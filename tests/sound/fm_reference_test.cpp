// The renderer works channel by channel over blocks of samples, with each
// algorithm compiled separately. This renders the same updates the plain way,
// sample by sample with the operators wired through their targets, and the
// two must agree to the bit on random register programs.
#include <random>

#include "fm_test_support.h"

namespace {

using namespace fm;

// ---- the plain renderer

int ReferenceAttenuation(FmOperator& op, int am) {
  // The step is added before the end check, so a stage can end on the same sample it crosses
  // envelopeEnd; every branch below resets the counter, so any overshoot past the end is dropped
  // rather than carried into the next stage.
  op.envelopeCounter += op.envelopeStep;
  if (op.envelopeCounter >= op.envelopeEnd) {
    if (op.envelopeState == kAttack) {
      op.envelopeState = kFirstDecay;
      // Attack hands over to first decay, which restarts at kEnvelopeDecayStart and runs up to the
      // operator's sustain level with its own step.
      op.envelopeCounter = kEnvelopeDecayStart;
      op.envelopeEnd = op.sustainLevel;
      op.envelopeStep = op.firstDecayStep;
    } else if (op.envelopeState == kFirstDecay) {
      // Second decay picks up exactly at the sustain level and runs until kEnvelopeOff.
      op.envelopeState = kSecondDecay;
      op.envelopeCounter = op.sustainLevel;
      op.envelopeEnd = kEnvelopeOff;
      op.envelopeStep = op.secondDecayStep;
    } else if (op.envelopeState == kSecondDecay || op.envelopeState == kRelease) {
      // Second decay and release both park the counter at kEnvelopeOff with step 0 and an end one
      // above it, so this check never fires again; only release also moves the state to kOff.
      if (op.envelopeState == kRelease) op.envelopeState = kOff;
      op.envelopeCounter = kEnvelopeOff;
      op.envelopeEnd = kEnvelopeOff + 1;
      op.envelopeStep = 0;
    }
  }
  // The envelope curve is indexed by the counter's top bits and added to the operator's level;
  // larger totals pick quieter level-table entries further down.
  int attenuation = op.levelInUse + Tables().envelopeCurve[op.envelopeCounter >> 16];
  // AM adds amDepth times the LFO value over 65536, so an operator with amDepth 0 ignores the LFO.
  if (op.amDepth) attenuation += (op.amDepth * am) >> 16;
  return attenuation;
}

// acc is indexed by Target: M2, M3, M4, left, right, both, nowhere.
void ReferenceChannel(FmChannel& ch, int am, int pm, int* acc) {
  const int* level = Tables().level;
  const int* sine = Tables().sine;
  // Integer division truncates toward zero, so a small pm or sensitivity leaves p at 0 and the
  // plain step below.
  const int p = pm * ch.pmSensitivity / 65536;
  for (FmOperator& op : ch.slot) {
    if (p != 0) {
      // The step is bent by p/1024 of itself in 64 bits so the product cannot overflow, e.g. p 16
      // on a step of 1024000 adds 16000; all four phases advance every sample, even for silent
      // operators.
      op.phase += op.phaseStep +
                  static_cast<std::uint32_t>(static_cast<std::int64_t>(p) * static_cast<std::int32_t>(op.phaseStep) / 1024);
    } else {
      op.phase += op.phaseStep;
    }
  }
  FmOperator& op1 = ch.slot[0];
  const int a1 = ReferenceAttenuation(op1, am);
  // A silent operator 1 leaves its feedback history untouched and feeds nothing to the modulators.
  if (a1 < kSilentLevel) {
    std::uint32_t input = op1.phase;
    if (ch.feedbackShift) {
      // Feedback adds the sum of the last two outputs shifted down by feedbackShift; history[1]
      // only moves while feedback is on.
      input += static_cast<std::uint32_t>((ch.history[0] + ch.history[1]) >> ch.feedbackShift);
      ch.history[1] = ch.history[0];
    }
    // Bits 13 to 23 of the phase pick one of 2048 sine entries, each a level-table index to which
    // the attenuation is added.
    ch.history[0] = level[sine[(input >> 13) & 2047] + a1];
    // Routed to all modulators, operator 1 sets each modulator input directly; otherwise they are
    // cleared first, and its output is added to its target, which may be an output slot shared by
    // all channels.
    if (ch.target[0] == kToAllModulators) {
      acc[kToM2] = acc[kToM3] = acc[kToM4] = ch.history[0];
    } else {
      acc[kToM2] = acc[kToM3] = acc[kToM4] = 0;
      acc[ch.target[0]] += ch.history[0];
    }
  } else {
    acc[kToM2] = acc[kToM3] = acc[kToM4] = 0;
  }
  // Operator i+2 reads modulation[i], so an operator can only be modulated by ones evaluated
  // before it in this order.
  const int order[3] = {2, 1, 3};  // operators 2, 3, 4
  const Target modulation[3] = {kToM2, kToM3, kToM4};
  for (int i = 0; i < 3; ++i) {
    FmOperator& op = ch.slot[order[i]];
    const int a = ReferenceAttenuation(op, am);
    if (a < kSilentLevel) {
      const std::uint32_t in = op.phase + static_cast<std::uint32_t>(acc[modulation[i]]);
      // A silent operator adds nothing, but its target keeps whatever earlier operators put there.
      acc[ch.target[i + 1]] += level[sine[(in >> 13) & 2047] + a];
    }
  }
  // The low 13 bits of whichever accumulator the last operator feeds are cleared, including what
  // earlier channels added there.
  acc[ch.target[3]] &= ~0x1FFF;
}

void ReferenceUpdate(Ym2612State& chip, std::int16_t* left, std::int16_t* right, int length) {
  // Channel steps are worked out once per update, so register writes only take effect between
  // updates.
  FmRecalculateChannels(chip);
  for (int k = 0; k < length; ++k) {
    int am = 0, pm = 0;
    // With the LFO off, am and pm stay 0; pm is the same wave value moved to centre on zero.
    if (chip.lfoStep) {
      chip.lfoCounter += chip.lfoStep;
      am = chip.lfoWave[chip.lfoCounter >> 23];
      pm = am - 0x8000;
    }
    int acc[8] = {};
    for (int c = 0; c < 6; ++c) {
      // With the DAC on, channel 6 is not rendered at all, so its phases and envelopes stand
      // still, and the DAC value goes to its last operator's target.
      if (c == 5 && chip.dacEnable) {
        acc[chip.channels[5].target[3]] += chip.dacValue;
      } else {
        ReferenceChannel(chip.channels[c], am, pm, acc);
      }
    }
    // The clamp keeps the shift inside int16: 0x0FFFFFFF >> 13 is 32767 and -0x10000000 >> 13 is
    // -32768; the centre slot feeds both sides.
    left[k] = static_cast<std::int16_t>(std::clamp(acc[kToLeft] + acc[kToCentre], -0x10000000, 0x0FFFFFFF) >> 13);
    right[k] = static_cast<std::int16_t>(std::clamp(acc[kToRight] + acc[kToCentre], -0x10000000, 0x0FFFFFFF) >> 13);
    // A counter of 0 means stopped; on expiry the flag is set only with mode bit 2, the reload
    // drops any overshoot, and mode bit 0x80 also triggers FmCsmKeyEvent.
    if (chip.timerACounter) {
      chip.timerACounter -= static_cast<int>(chip.rateFactor * 4096);
      if (chip.timerACounter <= 0) {
        if (chip.mode & 4) chip.status |= 1;
        chip.timerACounter = (1024 - chip.timerA) * 4096;
        if (chip.mode & 0x80) FmCsmKeyEvent(chip);
      }
    }
  }
  // Timer B is charged for the whole update at once, so it can expire at most once per call
  // however long the update.
  if (chip.timerBCounter) {
    chip.timerBCounter -= static_cast<int>(chip.rateFactor * 4096 * length);
    if (chip.timerBCounter <= 0) {
      if (chip.mode & 8) chip.status |= 2;
      chip.timerBCounter = (256 - chip.timerB) * 16 * 4096;
    }
  }
}

// ---- random programs

class FmReferenceTest : public FmTest {
 protected:
  std::mt19937 random{1};
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

  void RandomVoice(int n) {
    ChannelReg(n, 0xB0, Pick(0, 0x3F));
    ChannelReg(n, 0xB4, Pick(0, 0xFF));
    for (int op = 1; op <= 4; ++op) {
      OperatorReg(n, op, 0x30, Pick(0, 0x7F));
      // Three picks in four keep the total level at or below 0x30, so most operators stay audible.
      OperatorReg(n, op, 0x40, Pick(0, 3) ? Pick(0, 0x30) : Pick(0, 0x7F));
      OperatorReg(n, op, 0x50, Pick(0, 0xFF));
      OperatorReg(n, op, 0x60, Pick(0, 0x9F));
      OperatorReg(n, op, 0x70, Pick(0, 0x1F));
      OperatorReg(n, op, 0x80, Pick(0, 0xFF));
    }
    ChannelReg(n, 0xA4, Pick(0, 0x3F));
    ChannelReg(n, 0xA0, Pick(0, 0xFF));
  }

  void RandomChanges() {
    // Picks 7 to 9 all fall to the default, so key writes to 0x28 are the most frequent change.
    switch (Pick(0, 9)) {
      case 0: Reg(0x22, Pick(0, 15)); break;
      case 1: Reg(0x28, Pick(0, 0xFF)); break;
      case 2: RandomVoice(Pick(1, 6)); break;
      case 3: Reg(0x2B, Pick(0, 1) * 0x80); Reg(0x2A, Pick(0, 0xFF)); break;
      case 4:
        // Values near the top give short timer periods through the reload formulas, so timers
        // expire within the renders.
        Reg(0x24, Pick(0xF0, 0xFF));
        Reg(0x26, Pick(0xF0, 0xFF));
        Reg(0x27, Pick(0, 0xFF));
        break;
      case 5:
        Reg(0xAC + Pick(0, 2), Pick(0, 0x3F));
        Reg(0xA8 + Pick(0, 2), Pick(0, 0xFF));
        break;
      case 6: ChannelReg(Pick(1, 6), 0xB4, Pick(0, 0xFF)); break;
      default: Reg(0x28, (Pick(0, 15) << 4) | Pick(0, 7)); break;
    }
  }

  // Compares the state both renderers carry into the next update, not only the output, tagged with
  // the round so the first divergence shows.
  static void ExpectSameState(const Ym2612State& a, const Ym2612State& b, int round) {
    EXPECT_EQ(a.status, b.status) << round;
    EXPECT_EQ(a.timerACounter, b.timerACounter) << round;
    EXPECT_EQ(a.timerBCounter, b.timerBCounter) << round;
    EXPECT_EQ(a.lfoCounter, b.lfoCounter) << round;
    for (int c = 0; c < 6; ++c) {
      EXPECT_EQ(a.channels[c].history[0], b.channels[c].history[0]) << round << " channel " << c;
      EXPECT_EQ(a.channels[c].history[1], b.channels[c].history[1]) << round << " channel " << c;
      for (int s = 0; s < 4; ++s) {
        const FmOperator& x = a.channels[c].slot[s];
        const FmOperator& y = b.channels[c].slot[s];
        EXPECT_EQ(x.phase, y.phase) << round << " channel " << c << " slot " << s;
        EXPECT_EQ(x.envelopeState, y.envelopeState) << round << " channel " << c << " slot " << s;
        EXPECT_EQ(x.envelopeCounter, y.envelopeCounter) << round << " channel " << c << " slot " << s;
        EXPECT_EQ(x.envelopeStep, y.envelopeStep) << round << " channel " << c << " slot " << s;
        EXPECT_EQ(x.levelInUse, y.levelInUse) << round << " channel " << c << " slot " << s;
      }
    }
  }
};

TEST_F(FmReferenceTest, BlockRendererMatchesThePlainOne) {
  for (int seed = 1; seed <= 12; ++seed) {
    // SetUp builds a fresh chip, so each seed starts from the initial state.
    SetUp();
    random.seed(static_cast<unsigned>(seed));
    for (int n = 1; n <= 6; ++n) RandomVoice(n);
    Reg(0x22, 8 | Pick(0, 7));
    // Keys on all operators of channels 1, 2, 4, 5 and 6 in KeyOn's encoding; channel 3 is left to
    // the random changes.
    Reg(0x28, 0xF0);
    Reg(0x28, 0xF1);
    Reg(0x28, 0xF4);
    Reg(0x28, 0xF5);
    Reg(0x28, 0xF6);
    for (int round = 0; round < 40; ++round) {
      // Two updates in three are 1 to 40 samples, the rest 200 to 700.
      const int length = Pick(0, 2) ? Pick(1, 40) : Pick(200, 700);  // short updates and block-crossing ones
      // The reference renders a copy taken before Render, so both start from the same state.
      Ym2612State copy = chip();
      std::vector<std::int16_t> refLeft(static_cast<std::size_t>(length)), refRight(refLeft.size());
      ReferenceUpdate(copy, refLeft.data(), refRight.data(), length);
      const Stereo out = Render(length);
      ASSERT_EQ(out.left, refLeft) << "seed " << seed << " round " << round;
      ASSERT_EQ(out.right, refRight) << "seed " << seed << " round " << round;
      ExpectSameState(chip(), copy, round);
      // Later rounds would only repeat a divergence already reported.
      if (HasFailure()) return;
      for (int changes = Pick(0, 3); changes > 0; --changes) RandomChanges();
    }
  }
}

}  // namespace
