// The YM2612's renderer: channel recalculation, the envelope generator, the
// operators, the LFO, the DAC and the timers.
//
// The chip is described sample by sample: for each sample every channel adds
// its carriers into the shared accumulators (left, right, both), then the
// timers run. The only things that couple channels within an update are those
// accumulators and the CSM key event of timer A, which touches channel 3 only.
// So the renderer works channel by channel over a block of samples instead:
// each accumulator still sees the same operations in the same order, the
// result is the same to the bit, and each channel's operators stay in
// registers for the whole block with its algorithm fixed at compile time.
#include <algorithm>
#include <cstdint>

#include "sound/ym2612_chip.h"

namespace fm {

namespace {

constexpr int kBlock = 256;
constexpr int kChannel3 = 2;
constexpr int kCarrierMask = ~0x1FFF;  // a channel's carrier sum keeps 13 fractional bits cleared

struct Block {
  int length;
  bool lfo;                   // the LFO runs during this update
  int am[kBlock];             // LFO triangle, 0..65536
  int pm[kBlock];             // the same, centred on 0
  int accumulator[4][kBlock]; // left, right, both, nowhere
  int csmEvents[kBlock];      // samples after which timer A re-keys channel 3
  int csmEventCount;
};

int* CarrierOf(Block& block, std::uint8_t target) {
  switch (target) {
    case kToLeft: return block.accumulator[0];
    case kToRight: return block.accumulator[1];
    case kToCentre: return block.accumulator[2];
    default: return block.accumulator[3];
  }
}

// The hot part of one operator, held in locals for a span of samples.
struct OperatorRun {
  std::uint32_t phase;
  std::uint32_t step;
  int counter;
  int end;
  int envelopeStep;
  int level;    // TLL
  int amDepth;

  explicit OperatorRun(const FmOperator& op)
      : phase(op.phase),
        step(op.phaseStep),
        counter(op.envelopeCounter),
        end(op.envelopeEnd),
        envelopeStep(op.envelopeStep),
        level(op.levelInUse),
        amDepth(op.amDepth) {}

  void StoreInto(FmOperator& op) const {
    op.phase = phase;
    op.envelopeCounter = counter;
    op.envelopeEnd = end;
    op.envelopeStep = envelopeStep;
  }
};

// The envelope reached the end of its phase. Rare, so out of line; it works
// on the operator's record (the caller reloads its locals) so that the
// renderer's locals never have to live in memory.
[[gnu::noinline]] void NextEnvelopePhase(FmOperator& op) {
  switch (op.envelopeState) {
    case kAttack:
      op.envelopeState = kFirstDecay;
      op.envelopeCounter = kEnvelopeDecayStart;
      op.envelopeEnd = op.sustainLevel;
      op.envelopeStep = op.firstDecayStep;
      break;
    case kFirstDecay:
      op.envelopeState = kSecondDecay;
      op.envelopeCounter = op.sustainLevel;
      op.envelopeEnd = kEnvelopeOff;
      op.envelopeStep = op.secondDecayStep;
      break;
    case kSecondDecay:
      op.envelopeCounter = kEnvelopeOff;
      op.envelopeEnd = kEnvelopeOff + 1;
      op.envelopeStep = 0;
      break;
    case kRelease:
      op.envelopeState = kOff;
      op.envelopeCounter = kEnvelopeOff;
      op.envelopeEnd = kEnvelopeOff + 1;
      op.envelopeStep = 0;
      break;
    default:
      break;
  }
}

// Attenuation of one operator for this sample, after stepping its envelope.
template <bool kModulated>
[[gnu::always_inline]] inline int Attenuation(FmOperator& op, OperatorRun& run, const int* curve, int am) {
  run.counter += run.envelopeStep;
  if (run.counter >= run.end) [[unlikely]] {
    op.envelopeCounter = run.counter;
    NextEnvelopePhase(op);
    run.counter = op.envelopeCounter;
    run.end = op.envelopeEnd;
    run.envelopeStep = op.envelopeStep;
  }
  int attenuation = run.level + curve[run.counter >> 16];
  if constexpr (kModulated) {
    if (run.amDepth) attenuation += (run.amDepth * am) >> 16;
  }
  return attenuation;
}

// The phase step bent by the LFO's pitch value p (p / 1024 of the step).
inline std::uint32_t BentStep(std::uint32_t step, int p) {
  if (p == 0) return step;
  const auto bend = static_cast<std::int64_t>(p) * static_cast<std::int32_t>(step) / 1024;
  return step + static_cast<std::uint32_t>(bend);
}

// Renders samples [from, to) of one channel into its carrier accumulator.
template <int kAlgorithm, bool kModulated>
void RenderSpan(const FmTables& tables, FmChannel& channel, Block& block, int* carrier, int from, int to) {
  const int* level = tables.level;
  const int* sine = tables.sine;
  const int* curve = tables.envelopeCurve;
  FmOperator& op1 = channel.slot[0];
  FmOperator& op2 = channel.slot[2];
  FmOperator& op3 = channel.slot[1];
  FmOperator& op4 = channel.slot[3];
  OperatorRun run1(op1), run2(op2), run3(op3), run4(op4);
  const int feedbackShift = channel.feedbackShift;
  const int pmSensitivity = channel.pmSensitivity;
  int history0 = channel.history[0];
  int history1 = channel.history[1];

  auto output = [&](const OperatorRun& run, int attenuation, int modulation) [[gnu::always_inline]] {
    return level[sine[((run.phase + static_cast<std::uint32_t>(modulation)) >> 13) & 2047] + attenuation];
  };

  // The pitch value moves only when the LFO's triangle steps, so the bent
  // steps are kept until it does.
  int lastP = 0;
  std::uint32_t step1 = run1.step, step2 = run2.step, step3 = run3.step, step4 = run4.step;

  for (int k = from; k < to; ++k) {
    int am = 0;
    if constexpr (kModulated) {
      am = block.am[k];
      const int p = block.pm[k] * pmSensitivity / 65536;
      if (p != lastP) [[unlikely]] {
        lastP = p;
        step1 = BentStep(run1.step, p);
        step2 = BentStep(run2.step, p);
        step3 = BentStep(run3.step, p);
        step4 = BentStep(run4.step, p);
      }
    }
    run1.phase += step1;
    run2.phase += step2;
    run3.phase += step3;
    run4.phase += step4;

    int m2 = 0, m3 = 0, m4 = 0, out = 0;

    const int a1 = Attenuation<kModulated>(op1, run1, curve, am);
    if (a1 < kSilentLevel) {
      std::uint32_t input = run1.phase;
      if (feedbackShift) {
        input += static_cast<std::uint32_t>((history0 + history1) >> feedbackShift);
        history1 = history0;
      }
      history0 = level[sine[(input >> 13) & 2047] + a1];
      if constexpr (kAlgorithm == 0 || kAlgorithm == 3 || kAlgorithm == 4 || kAlgorithm == 6) m2 = history0;
      if constexpr (kAlgorithm == 1) m3 = history0;
      if constexpr (kAlgorithm == 2) m4 = history0;
      if constexpr (kAlgorithm == 5) m2 = m3 = m4 = history0;
      if constexpr (kAlgorithm == 7) out += history0;
    }

    const int a2 = Attenuation<kModulated>(op2, run2, curve, am);
    if (a2 < kSilentLevel) {
      const int v = output(run2, a2, m2);
      if constexpr (kAlgorithm <= 2) m3 += v;
      if constexpr (kAlgorithm == 3) m4 += v;
      if constexpr (kAlgorithm >= 4) out += v;
    }

    const int a3 = Attenuation<kModulated>(op3, run3, curve, am);
    if (a3 < kSilentLevel) {
      const int v = output(run3, a3, m3);
      if constexpr (kAlgorithm <= 4) m4 += v;
      if constexpr (kAlgorithm >= 5) out += v;
    }

    const int a4 = Attenuation<kModulated>(op4, run4, curve, am);
    if (a4 < kSilentLevel) out += output(run4, a4, m4);

    carrier[k] = (carrier[k] + out) & kCarrierMask;
  }

  run1.StoreInto(op1);
  run2.StoreInto(op2);
  run3.StoreInto(op3);
  run4.StoreInto(op4);
  channel.history[0] = history0;
  channel.history[1] = history1;
}

// A channel whose four operators are all off adds nothing; only the phases
// run on, and they run exactly as they would have.
bool SkipSilentSpan(FmChannel& channel, const Block& block, bool modulated, int from, int to) {
  for (const FmOperator& op : channel.slot) {
    if (op.envelopeState != kOff) return false;
  }
  for (FmOperator& op : channel.slot) {
    if (!modulated) {
      op.phase += op.phaseStep * static_cast<std::uint32_t>(to - from);
      continue;
    }
    for (int k = from; k < to; ++k) op.phase += BentStep(op.phaseStep, block.pm[k] * channel.pmSensitivity / 65536);
  }
  return true;
}

template <bool kModulated>
void RenderSpanFor(const FmTables& tables, FmChannel& channel, Block& block, int* carrier, int from, int to) {
  switch (channel.algorithm & 7) {
    case 0: RenderSpan<0, kModulated>(tables, channel, block, carrier, from, to); break;
    case 1: RenderSpan<1, kModulated>(tables, channel, block, carrier, from, to); break;
    case 2: RenderSpan<2, kModulated>(tables, channel, block, carrier, from, to); break;
    case 3: RenderSpan<3, kModulated>(tables, channel, block, carrier, from, to); break;
    case 4: RenderSpan<4, kModulated>(tables, channel, block, carrier, from, to); break;
    case 5: RenderSpan<5, kModulated>(tables, channel, block, carrier, from, to); break;
    case 6: RenderSpan<6, kModulated>(tables, channel, block, carrier, from, to); break;
    default: RenderSpan<7, kModulated>(tables, channel, block, carrier, from, to); break;
  }
}

void RenderChannelSpan(const FmTables& tables, FmChannel& channel, Block& block, int from, int to) {
  if (from >= to) return;
  bool modulated = false;
  if (block.lfo) {
    modulated = channel.pmSensitivity != 0;
    for (const FmOperator& op : channel.slot) modulated = modulated || op.amDepth != 0;
  }
  if (SkipSilentSpan(channel, block, modulated, from, to)) return;
  int* carrier = CarrierOf(block, channel.target[3]);
  if (modulated) {
    RenderSpanFor<true>(tables, channel, block, carrier, from, to);
  } else {
    RenderSpanFor<false>(tables, channel, block, carrier, from, to);
  }
}

// The DAC's level into samples [start, start + length) of the update, taking
// on each queued value at its sample (the queue is emptied by the update).
void RenderDac(Ym2612State& chip, int* carrier, int start, int length) {
  int k = 0;
  for (int i = 0; i < chip.dacQueueCount && k < length; ++i) {
    const FmDacChange& change = chip.dacQueue[i];
    const int until = std::min(change.offset - start, length);
    for (; k < until; ++k) carrier[k] += chip.dacValue;
    if (change.offset - start >= length) break;
    if (change.offset >= start) chip.dacValue = change.value;
  }
  for (; k < length; ++k) carrier[k] += chip.dacValue;
}

void RunLfo(Ym2612State& chip, Block& block) {
  block.lfo = chip.lfoStep != 0;
  if (!block.lfo) return;
  for (int k = 0; k < block.length; ++k) {
    chip.lfoCounter += chip.lfoStep;
    block.am[k] = chip.lfoWave[chip.lfoCounter >> 23];
    block.pm[k] = block.am[k] - 0x8000;
  }
}

// Timer A runs per output sample; nothing it does changes the sound except
// the CSM key event, so its overflows are found before the channels render.
void RunTimerA(Ym2612State& chip, Block& block) {
  block.csmEventCount = 0;
  if (chip.timerACounter == 0) return;
  for (int k = 0; k < block.length; ++k) {
    chip.timerACounter -= chip.timerADecrement;
    if (chip.timerACounter > 0) continue;
    if (chip.mode & 4) chip.status |= 1;
    chip.timerACounter = (1024 - chip.timerA) * 4096;  // the overshoot is not carried
    if (chip.mode & 0x80) block.csmEvents[block.csmEventCount++] = k;
  }
}

void RunTimerB(Ym2612State& chip, int length) {
  if (chip.timerBCounter == 0) return;
  chip.timerBCounter -= static_cast<int>(chip.rateFactor * 4096.0 * length);
  if (chip.timerBCounter > 0) return;
  if (chip.mode & 8) chip.status |= 2;
  chip.timerBCounter = (256 - chip.timerB) * 16 * 4096;
}

void RecalculateOperator(FmOperator& op, int frequencyStep, int keyCode) {
  op.phaseStep = static_cast<std::uint32_t>(frequencyStep * op.multiple + op.detuneRow[keyCode]);
  const int keyScale = keyCode >> op.keyScaleShift;
  if (keyScale != op.keyScaleIndex) {
    // The steps change; the envelope keeps the step of its current phase.
    op.keyScaleIndex = keyScale;
    op.attackStep = op.attackRate[keyScale];
    op.firstDecayStep = op.firstDecayRate[keyScale];
    op.secondDecayStep = op.secondDecayRate[keyScale];
    op.releaseStep = op.releaseRate[keyScale];
  }
  op.levelInUse = op.totalLevel;
}

}  // namespace

void FmRecalculateChannels(Ym2612State& chip) {
  // In its special mode channel 3's operators 1, 2 and 3 take their own
  // frequencies from entries 1, 2 and 0.
  static constexpr int kSpecialEntryOfOperator[3] = {1, 2, 0};
  for (int c = 0; c < 6; ++c) {
    FmChannel& channel = chip.channels[c];
    if (channel.slot[0].phaseStep != kRecalculate) continue;
    const bool special = c == kChannel3 && (chip.mode & 0xC0);
    for (int op = 0; op < 4; ++op) {
      FmOperator& target = channel.slot[kSlotOfOperator[op]];
      if (special && op < 3) {
        const FmSpecialFrequency& entry = chip.special[kSpecialEntryOfOperator[op]];
        RecalculateOperator(target, entry.frequencyStep, entry.keyCode);
      } else {
        RecalculateOperator(target, channel.frequencyStep, channel.keyCode);
      }
    }
  }
}

void FmRender(Ym2612State& chip, std::int16_t* left, std::int16_t* right, int length) {
  const FmTables& tables = Tables();
  Block block;  // the update's scratch; nothing in it outlives the update
  for (int start = 0; start < length; start += kBlock) {
    block.length = std::min(kBlock, length - start);
    RunLfo(chip, block);
    RunTimerA(chip, block);
    for (auto& accumulator : block.accumulator) std::fill_n(accumulator, block.length, 0);

    for (int c = 0; c < 6; ++c) {
      FmChannel& channel = chip.channels[c];
      if (c == 5 && chip.dacEnable) {
        // The DAC replaces channel 6, whose operators stand still meanwhile.
        RenderDac(chip, CarrierOf(block, channel.target[3]), start, block.length);
        continue;
      }
      int from = 0;
      if (c == kChannel3) {
        for (int e = 0; e < block.csmEventCount; ++e) {
          const int after = block.csmEvents[e] + 1;
          RenderChannelSpan(tables, channel, block, from, after);
          FmCsmKeyEvent(chip);
          from = after;
        }
      }
      RenderChannelSpan(tables, channel, block, from, block.length);
    }

    const int* l = block.accumulator[0];
    const int* r = block.accumulator[1];
    const int* both = block.accumulator[2];
    for (int k = 0; k < block.length; ++k) {
      left[start + k] = static_cast<std::int16_t>(std::clamp(l[k] + both[k], -0x10000000, 0x0FFFFFFF) >> 13);
      right[start + k] = static_cast<std::int16_t>(std::clamp(r[k] + both[k], -0x10000000, 0x0FFFFFFF) >> 13);
    }
  }
  RunTimerB(chip, length);
}

}  // namespace fm
