// The SN76489 PSG: three square-wave tone channels and one noise channel.
//
// The running chip is integer fixed point: one output sample is kStep units,
// and each channel's square wave is integrated over the sample, so a tone
// faster than the output rate comes out at its average level instead of
// aliasing.
#include <algorithm>
#include <iterator>

#include "sound/sound.h"

namespace {

constexpr int kStep = 0x10000;  // one output sample
constexpr std::uint32_t kNoisePreset = 0x0F35;
constexpr int kWhiteNoiseFeedback = 0x12000;
constexpr int kPeriodicNoiseFeedback = 0x08000;

void RestartNoise(PsgState& chip) {
  chip.noiseShiftRegister = kNoisePreset;
  chip.output[3] = static_cast<int>(chip.noiseShiftRegister & 1);
}

// The noise shift interval: a fixed rate, or twice tone 2's half-period.
void SetNoisePeriod(PsgState& chip) {
  const int rate = chip.registers[6] & 3;
  chip.period[3] = rate == 3 ? 2 * chip.period[2] : static_cast<int>(chip.updateStep << (5 + rate));
}

// A tone register changed: its half-period follows, and the noise when it
// runs from tone 2.
void ToneRegisterChanged(PsgState& chip, int reg) {
  const int channel = reg / 2;
  chip.period[channel] = static_cast<int>(chip.updateStep * static_cast<std::uint32_t>(chip.registers[reg]));
  if (chip.period[channel] == 0) chip.period[channel] = static_cast<int>(chip.updateStep);
  if (reg == 4 && (chip.registers[6] & 3) == 3) chip.period[3] = 2 * chip.period[2];
}

// How long, in kStep units, a tone's output was 1 during the next sample.
inline int IntegrateTone(int& count, int& output, int period) {
  int high = 0;
  if (output) high += count;
  count -= kStep;
  while (count <= 0) {
    count += period;
    if (count > 0) {
      output ^= 1;
      if (output) high += period;
      break;
    }
    // A whole period passed inside the sample: the output is back where it
    // was and was 1 for half of it.
    count += period;
    high += period;
  }
  if (output) high -= count;
  return high;
}

inline int IntegrateNoise(int& count, int& output, int period, std::uint32_t& shiftRegister, int feedback) {
  int high = 0;
  int left = kStep;
  do {
    const int next = std::min(count, left);
    if (output) high += count;
    count -= next;
    if (count <= 0) {
      if (shiftRegister & 1) shiftRegister ^= static_cast<std::uint32_t>(feedback);
      shiftRegister >>= 1;
      output = static_cast<int>(shiftRegister & 1);
      count += period;
      if (output) high += period;
    }
    if (output) high -= count;
    left -= next;
  } while (left > 0);
  return high;
}

}  // namespace

int PsgInit(PsgState& chip, int clock, int sampleRate) {
  chip.sampleRate = sampleRate;
  PsgSetClock(chip, clock);
  PsgBuildVolumeTable(chip, 0);
  for (int& volume : chip.volume) volume = 0;
  chip.lastRegister = 0;
  for (int reg = 0; reg < 8; ++reg) chip.registers[reg] = (reg & 1) ? 15 : 0;
  for (int channel = 0; channel < 4; ++channel) {
    chip.output[channel] = 0;
    chip.period[channel] = static_cast<int>(chip.updateStep);
    chip.count[channel] = static_cast<int>(chip.updateStep);
  }
  RestartNoise(chip);
  // The noise feedback is left alone: it keeps the chip's last game's value
  // (0 for a new chip) until register 6 is written.
  return 0;
}

void PsgSetClock(PsgState& chip, int clock) {
  chip.updateStep = static_cast<std::uint32_t>(65536.0 * chip.sampleRate * 16.0 / clock);
}

void PsgBuildVolumeTable(PsgState& chip, int gain) {
  // A quarter of full scale: the output swings by this much either side of
  // zero, so all four channels at full volume still fit without clipping.
  double value = kPsgFullVolume;
  for (int step = 0; step < (gain & 0xFF); ++step) value *= 1.023292992;  // 0.2 dB
  for (int i = 0; i < 15; ++i) {
    chip.volumeTable[i] = value > kPsgFullVolume ? kPsgFullVolume : static_cast<int>(value);
    value /= 1.258925412;  // 2 dB
  }
  chip.volumeTable[15] = 0;
}

void PsgWrite(PsgState& chip, int data) {
  int reg;
  if (data & 0x80) {
    reg = (data >> 4) & 7;
    chip.lastRegister = reg;
    chip.registers[reg] = (chip.registers[reg] & 0x3F0) | (data & 0x0F);
  } else {
    // A data byte only carries the high bits of a tone period.
    reg = chip.lastRegister;
    if (reg != 0 && reg != 2 && reg != 4) return;
    chip.registers[reg] = ((data & 0x3F) << 4) | (chip.registers[reg] & 0x0F);
  }
  switch (reg) {
    case 0:
    case 2:
    case 4:
      ToneRegisterChanged(chip, reg);
      break;
    case 6:
      chip.noiseFeedback = (chip.registers[6] & 4) ? kWhiteNoiseFeedback : kPeriodicNoiseFeedback;
      SetNoisePeriod(chip);
      RestartNoise(chip);  // every write restarts it, even with the same value
      break;
    default:  // 1, 3, 5, 7: attenuation
      chip.volume[reg / 2] = chip.volumeTable[data & 0x0F];
      break;
  }
}

void PsgUpdate(PsgState& chip, std::int16_t* buffer, int length) {
  // A chip that was never set up has no periods to count down.
  if (length <= 0 || chip.updateStep == 0) return;

  // A muted channel keeps its phase through the render: its count is pushed
  // past the render instead of being run down.
  const long long renderSpan = static_cast<long long>(length) * kStep;
  for (int channel = 0; channel < 4; ++channel) {
    if (chip.volume[channel] == 0 && chip.count[channel] <= renderSpan) {
      chip.count[channel] = static_cast<int>(chip.count[channel] + renderSpan);
    }
  }

  // A tone period of 0 or 1 holds the output high (it would change faster
  // than the output stage follows): games play samples through the volume.
  const bool held0 = chip.registers[0] <= 1;
  const bool held1 = chip.registers[2] <= 1;
  const bool held2 = chip.registers[4] <= 1;
  const std::int64_t volume0 = chip.volume[0];
  const std::int64_t volume1 = chip.volume[1];
  const std::int64_t volume2 = chip.volume[2];
  const std::int64_t volume3 = chip.volume[3];
  // The channels' running state in locals for the loop (written back after it),
  // so nothing ties it to the chip's memory while samples are stored.
  int count0 = chip.count[0], count1 = chip.count[1], count2 = chip.count[2], count3 = chip.count[3];
  int output0 = chip.output[0], output1 = chip.output[1], output2 = chip.output[2], output3 = chip.output[3];
  const int period0 = chip.period[0], period1 = chip.period[1], period2 = chip.period[2], period3 = chip.period[3];
  std::uint32_t shiftRegister = chip.noiseShiftRegister;
  const int feedback = chip.noiseFeedback;
  for (int i = 0; i < length; ++i) {
    // Each channel swings between -volume (output 0) and +volume (output 1),
    // so a playing tone is centred on zero: 2 x high - kStep is its level
    // over the sample in kStep units.
    const int level0 = held0 ? kStep : 2 * IntegrateTone(count0, output0, period0) - kStep;
    const int level1 = held1 ? kStep : 2 * IntegrateTone(count1, output1, period1) - kStep;
    const int level2 = held2 ? kStep : 2 * IntegrateTone(count2, output2, period2) - kStep;
    const int level3 = 2 * IntegrateNoise(count3, output3, period3, shiftRegister, feedback) - kStep;
    const std::int64_t out = level0 * volume0 + level1 * volume1 + level2 * volume2 + level3 * volume3;
    const int sample = buffer[i] + static_cast<int>(out >> 16);
    buffer[i] = static_cast<std::int16_t>(std::clamp(sample, -32768, 32767));
  }
  const int counts[4] = {count0, count1, count2, count3};
  const int outputs[4] = {output0, output1, output2, output3};
  std::copy(std::begin(counts), std::end(counts), chip.count);
  std::copy(std::begin(outputs), std::end(outputs), chip.output);
  chip.noiseShiftRegister = shiftRegister;
}
