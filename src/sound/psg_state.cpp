// What a save state keeps of a PSG.
#include <algorithm>
#include <iterator>

#include "sound/sound.h"
#include "state/state.h"

namespace {

// Bounds that hold for every rate a machine takes (up to 192 kHz) and keep
// the render's sums inside an int: periods are at most 1023 x 2 update
// steps, and a muted channel's count runs at most two frames ahead.
constexpr std::uint32_t kLongestPeriod = 1u << 27;
constexpr std::uint32_t kLongestCount = 1u << 29;
constexpr std::uint32_t kWhiteNoise = 0x12000, kPeriodicNoise = 0x08000;

// Where a channel's amplitude sits in the chip's volume steps (15: silent).
std::uint8_t VolumeStep(const PsgState& chip, int volume) {
  const auto* at = std::find(std::begin(chip.volumeTable), std::end(chip.volumeTable), volume);
  return static_cast<std::uint8_t>(at == std::end(chip.volumeTable) ? 15 : at - std::begin(chip.volumeTable));
}

}  // namespace

void PsgWriteState(const PsgState& chip, quillon::state::Writer& out) {
  out.u32(static_cast<std::uint32_t>(chip.sampleRate));
  for (int value : chip.registers) out.u16(static_cast<std::uint16_t>(value));
  out.u8(static_cast<std::uint8_t>(chip.lastRegister));
  for (int value : chip.volume) out.u8(VolumeStep(chip, value));
  out.u32(chip.noiseShiftRegister);
  out.u32(static_cast<std::uint32_t>(chip.noiseFeedback));
  for (int value : chip.period) out.u32(static_cast<std::uint32_t>(value));
  for (int value : chip.count) out.u32(static_cast<std::uint32_t>(value));
  for (int value : chip.output) out.u8(static_cast<std::uint8_t>(value));
}

bool PsgReadState(quillon::state::ChunkReader& in, PsgState& chip) {
  const std::uint32_t savedRate = in.ranged(in.u32(), 1, 1000000);
  for (int reg = 0; reg < 8; ++reg) {
    // Tone periods have 10 bits, attenuations 4, the noise control 3.
    const std::uint32_t highest = reg == 6 ? 7 : (reg & 1) ? 15 : 0x3FF;
    chip.registers[reg] = static_cast<int>(in.ranged(in.u16(), 0, highest));
  }
  chip.lastRegister = static_cast<int>(in.ranged(in.u8(), 0, 7));
  for (int& value : chip.volume) value = chip.volumeTable[in.ranged(in.u8(), 0, 15)];
  chip.noiseShiftRegister = in.ranged(in.u32(), 0, 0x1FFFF);
  const std::uint32_t feedback = in.u32();
  if (feedback != 0 && feedback != kWhiteNoise && feedback != kPeriodicNoise) in.fail();
  chip.noiseFeedback = static_cast<int>(feedback);
  std::uint32_t period[4], count[4];
  for (std::uint32_t& value : period) value = in.ranged(in.u32(), 1, kLongestPeriod);
  for (std::uint32_t& value : count) value = in.ranged(in.u32(), 1, kLongestCount);
  for (int& value : chip.output) value = static_cast<int>(in.ranged(in.u8(), 0, 1));
  if (!in.done()) return false;

  // Periods and counts are kept in output samples: a state saved at another
  // rate keeps its place in each wave.
  const std::uint64_t from = savedRate, to = static_cast<std::uint64_t>(chip.sampleRate);
  for (int channel = 0; channel < 4; ++channel) {
    const std::uint64_t p = std::max<std::uint64_t>(1, period[channel] * to / from);
    const std::uint64_t c = std::max<std::uint64_t>(1, count[channel] * to / from);
    if (p > kLongestPeriod || c > kLongestCount) return false;
    chip.period[channel] = static_cast<int>(p);
    chip.count[channel] = static_cast<int>(c);
  }
  return true;
}
