// The YM2612's set-up, reset, the four ports and the per-frame update.
#include "sound/sound.h"

using namespace fm;

namespace {

// The DAC's 8-bit sample as channel 6's carrier level (0x80 is silence).
int DacLevel(int data) { return (data - 128) * (1 << 19); }

}  // namespace

void Ym2612Init(Ym2612State& chip, int clock, int rate) {
  // From nothing: the LFO, the DAC value and everything a reset leaves alone
  // start at 0.
  chip = Ym2612State{};
  chip.clock = clock;
  chip.rate = rate;
  Ym2612Reset(chip);
}

void Ym2612Reset(Ym2612State& chip) {
  chip.rateFactor = chip.rate ? static_cast<double>(chip.clock) / chip.rate / 144.0 : 0.0;
  BuildChipTables(chip);

  FmWriteMode(chip, 0x27, 0x30);  // both status bits cleared, both timers stopped
  chip.mode = 0;
  chip.status = 0;
  chip.timerA = chip.timerB = 0;
  chip.timerACounter = chip.timerBCounter = 0;
  for (FmChannel& channel : chip.channels) {
    channel.frequencyStep = 0;
    channel.pan = 3;
    for (FmOperator& op : channel.slot) {
      op.ssgEg = 0;
      op.envelopeState = kOff;
      op.envelopeCounter = kEnvelopeOff;
      op.envelopeEnd = kEnvelopeOff + 1;
      op.envelopeStep = 0;
    }
  }
  // Every channel on both sides with no LFO sensitivity, then every other
  // register of both banks at 0 (which also gives every operator its tables).
  for (int reg = 0xB6; reg >= 0xB4; --reg) {
    FmWriteReg(chip, reg, 0xC0);
    FmWriteReg(chip, reg | 0x100, 0xC0);
  }
  for (int reg = 0xB2; reg >= 0x30; --reg) {
    FmWriteReg(chip, reg, 0);
    FmWriteReg(chip, reg | 0x100, 0);
  }
  chip.dacEnable = 0;
}

int Ym2612Read(const Ym2612State& chip, int) { return chip.status; }

void Ym2612Write(Ym2612State& chip, int address, int data) {
  data &= 0xFF;
  switch (address & 3) {
    case 0:
      chip.port0Latch = static_cast<std::uint8_t>(data);
      break;
    case 1:
      if (chip.port0Latch == 0x2A) {
        chip.dacValue = DacLevel(data);
      } else if (chip.port0Latch == 0x2B) {
        chip.dacEnable = data & 0x80;
      } else if (chip.port0Latch >= 0x20 && chip.port0Latch <= 0x2F) {
        FmWriteMode(chip, chip.port0Latch, data);
      } else {
        FmWriteReg(chip, chip.port0Latch, data);
      }
      break;
    case 2:
      chip.port1Latch = data;
      break;
    default:
      FmWriteReg(chip, chip.port1Latch | 0x100, data);
      break;
  }
}

bool Ym2612QueueDacWrite(Ym2612State& chip, int address, int data, int offset) {
  if ((address & 3) != 1 || chip.port0Latch != 0x2A || chip.dacQueueCount == kDacQueueSize) return false;
  chip.dacQueue[chip.dacQueueCount++] = {offset < 0 ? 0 : offset, DacLevel(data & 0xFF)};
  return true;
}

bool Ym2612TimersRunning(const Ym2612State& chip) { return chip.timerACounter != 0 || chip.timerBCounter != 0; }

void Ym2612Update(Ym2612State& chip, std::int16_t* const* buffers, int length) {
  if (buffers && length > 0) {
    FmRecalculateChannels(chip);
    FmRender(chip, buffers[0], buffers[1], length);
  }
  // Values queued for the update's end or beyond take effect now (an empty
  // update only does this).
  for (int i = 0; i < chip.dacQueueCount; ++i) chip.dacValue = chip.dacQueue[i].value;
  chip.dacQueueCount = 0;
}
