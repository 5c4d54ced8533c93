// The YM2612's bank of instances: creation, reset, the four ports and the
// per-frame update.
#include <cerrno>
#include <cstdlib>

#include "sound/sound_internal.h"

namespace fm {

FmBank& Bank() { return sound.fm; }

Ym2612State* Chip(int n) {
  FmBank& bank = sound.fm;
  if (!bank.chips || n < 0 || n >= bank.count) return nullptr;
  return &bank.chips[n];
}

}  // namespace fm

using namespace fm;

namespace {

// What the system says went wrong with an allocation.
int LastError() { return errno ? errno : ENOMEM; }

// The DAC's 8-bit sample as channel 6's carrier level (0x80 is silence).
int DacLevel(int data) { return (data - 128) * (1 << 19); }

}  // namespace

bool Ym2612Exists(int chip) { return Chip(chip) != nullptr; }

int Ym2612Init(int count, int clock, int rate) {
  FmBank& bank = Bank();
  if (bank.chips) return kFmBankExists;
  if (count < 1) return EINVAL;
  errno = 0;
  // Zero-filled: the LFO, the DAC value and everything a reset leaves alone
  // start at 0.
  auto* chips = static_cast<Ym2612State*>(std::calloc(static_cast<std::size_t>(count), sizeof(Ym2612State)));
  if (!chips) return LastError();
  if (!BuildGlobalTables(bank.tables)) {
    const int error = LastError();
    std::free(chips);
    return error;
  }
  bank.chips = chips;
  bank.count = count;
  for (int n = 0; n < count; ++n) {
    chips[n].index = static_cast<std::uint8_t>(n);
    chips[n].clock = clock;
    chips[n].rate = rate;
    Ym2612Reset(n);
  }
  return 0;
}

void Ym2612Shutdown() {
  FmBank& bank = Bank();
  if (!bank.chips) return;
  FreeGlobalTables(bank.tables);
  std::free(bank.chips);
  bank.chips = nullptr;
  bank.count = 0;
}

void Ym2612Reset(int n) {
  Ym2612State* chip = Chip(n);
  if (!chip) return;
  chip->rateFactor = chip->rate ? static_cast<double>(chip->clock) / chip->rate / 144.0 : 0.0;
  BuildChipTables(*chip);

  FmWriteMode(*chip, 0x27, 0x30);  // both status bits cleared, both timers stopped
  chip->mode = 0;
  chip->status = 0;
  chip->timerA = chip->timerB = 0;
  chip->timerACounter = chip->timerBCounter = 0;
  for (FmChannel& channel : chip->channels) {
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
    FmWriteReg(*chip, reg, 0xC0);
    FmWriteReg(*chip, reg | 0x100, 0xC0);
  }
  for (int reg = 0xB2; reg >= 0x30; --reg) {
    FmWriteReg(*chip, reg, 0);
    FmWriteReg(*chip, reg | 0x100, 0);
  }
  chip->dacEnable = 0;
}

int Ym2612Read(int n, int) {
  const Ym2612State* chip = Chip(n);
  return chip ? chip->status : 0;
}

void Ym2612Write(int n, int address, int data) {
  Ym2612State* chip = Chip(n);
  if (!chip) return;
  data &= 0xFF;
  switch (address & 3) {
    case 0:
      chip->port0Latch = static_cast<std::uint8_t>(data);
      break;
    case 1:
      if (chip->port0Latch == 0x2A) {
        chip->dacValue = DacLevel(data);
      } else if (chip->port0Latch == 0x2B) {
        chip->dacEnable = data & 0x80;
      } else if (chip->port0Latch >= 0x20 && chip->port0Latch <= 0x2F) {
        FmWriteMode(*chip, chip->port0Latch, data);
      } else {
        FmWriteReg(*chip, chip->port0Latch, data);
      }
      break;
    case 2:
      chip->port1Latch = data;
      break;
    default:
      FmWriteReg(*chip, chip->port1Latch | 0x100, data);
      break;
  }
}

bool Ym2612QueueDacWrite(int n, int address, int data, int offset) {
  Ym2612State* chip = Chip(n);
  if (!chip || (address & 3) != 1 || chip->port0Latch != 0x2A || chip->dacQueueCount == kDacQueueSize) return false;
  chip->dacQueue[chip->dacQueueCount++] = {offset < 0 ? 0 : offset, DacLevel(data & 0xFF)};
  return true;
}

bool Ym2612TimersRunning(int n) {
  const Ym2612State* chip = Chip(n);
  return chip && (chip->timerACounter != 0 || chip->timerBCounter != 0);
}

void Ym2612Update(int n, std::int16_t* const* buffers, int length) {
  Ym2612State* chip = Chip(n);
  if (!chip) return;
  if (buffers && length > 0) {
    FmRecalculateChannels(*chip);
    FmRender(*chip, buffers[0], buffers[1], length);
  }
  // Values queued for the update's end or beyond take effect now (an empty
  // update only does this).
  for (int i = 0; i < chip->dacQueueCount; ++i) chip->dacValue = chip->dacQueue[i].value;
  chip->dacQueueCount = 0;
}
