// The Z80's I/O ports, decoded as the console does from address bits 7, 6
// and 0: the memory and I/O control registers, the beam counters and the
// PSG, the video chip, the two pad ports; on the Game Gear also its own
// ports 0x00-0x06. And the pads and buttons the player holds.
#include <algorithm>
#include <iterator>

#include "cpu/z80/z80.h"
#include "sound/sound.h"

#include "sms/sms.h"

namespace {

// Port 0x3F: bit 0/2 TR of pad port A/B is an input, bit 1/3 TH likewise;
// bits 4-7 the levels driven on TR A, TH A, TR B, TH B when they are outputs.
constexpr std::uint8_t kTrADirection = 0x01, kThADirection = 0x02, kTrBDirection = 0x04, kThBDirection = 0x08;
constexpr std::uint8_t kTrALevel = 0x10, kThALevel = 0x20, kTrBLevel = 0x40, kThBLevel = 0x80;

// A pin reads what it drives as an output, and high as an input (nothing
// on the pads pulls TH low).
bool PinLevel(std::uint8_t control, std::uint8_t direction, std::uint8_t level) {
  return (control & direction) != 0 || (control & level) != 0;
}

// The H counter is latched when a TH pin goes from low to high.
void WriteIoControl(SmsConsole& console, std::uint8_t value) {
  const std::uint8_t before = console.ioControl;
  const bool rise = (!PinLevel(before, kThADirection, kThALevel) && PinLevel(value, kThADirection, kThALevel)) ||
                    (!PinLevel(before, kThBDirection, kThBLevel) && PinLevel(value, kThBDirection, kThBLevel));
  console.ioControl = value;
  if (rise) console.video.hLatch = SmsHCounterAt(console.lineCyclesBefore + z80_cycles_done(console.z80));
}

std::uint8_t ReadGameGearPort(const SmsConsole& console, int port) {
  if (port == 0) return static_cast<std::uint8_t>((console.gg.registers[0] & 0x7F) | (console.input.start ? 0 : 0x80));
  return console.gg.registers[port];
}

void WriteGameGearPort(SmsConsole& console, int port, std::uint8_t value) {
  // 0x00 (buttons and region) and 0x04 (serial data received) are read only.
  if (port != 0 && port != 4) console.gg.registers[port] = value;
}

// A pad's buttons as the pad port reads them (0 = held).
std::uint8_t PadByte(std::uint32_t buttons) {
  std::uint8_t pad = 0xFF;
  auto press = [&pad, buttons](std::uint32_t button, std::uint8_t bit) {
    if (buttons & button) pad = static_cast<std::uint8_t>(pad & ~bit);
  };
  press(quillon::kButtonUp, kSmsPadUp);
  press(quillon::kButtonDown, kSmsPadDown);
  press(quillon::kButtonLeft, kSmsPadLeft);
  press(quillon::kButtonRight, kSmsPadRight);
  press(quillon::kButtonA, kSmsPadButton1);
  press(quillon::kButtonB, kSmsPadButton2);
  return pad;
}

}  // namespace

void SmsSetInput(SmsConsole& console, const quillon::Input& held) {
  SmsInput& input = console.input;
  input.pad1 = PadByte(held.pads[0]);
  // The Game Gear has one pad, no pause and no reset button; its Start
  // button sits on the pad.
  input.pad2 = console.gameGear ? 0xFF : PadByte(held.pads[1]);
  input.start = console.gameGear && (held.pads[0] & quillon::kButtonStart) != 0;
  input.pause = !console.gameGear && held.pause;
  input.reset = !console.gameGear && held.reset;
  // The pause button raises the non-maskable interrupt when it goes down.
  if (input.pause && !console.pauseWasHeld) z80_pulse_nmi(console.z80);
  console.pauseWasHeld = input.pause;
}

void SmsResetPorts(SmsConsole& console) {
  console.ioControl = 0xFF;  // every pin an input
  console.memoryControl = 0;
  console.input = {};
  console.pauseWasHeld = false;
  std::copy(std::begin(kGgPortDefaults), std::end(kGgPortDefaults), console.gg.registers);
}

std::uint8_t SmsPortDC(const SmsConsole& console) {
  const std::uint8_t control = console.ioControl;
  // Bits 0-5 pad 1, bits 6-7 up and down of pad 2; TR A (bit 5) reads its
  // level when it is an output.
  std::uint8_t value = static_cast<std::uint8_t>((console.input.pad1 & 0x3F) | (console.input.pad2 << 6));
  if (!(control & kTrADirection)) value = static_cast<std::uint8_t>((value & ~0x20) | ((control & kTrALevel) ? 0x20 : 0));
  return value;
}

std::uint8_t SmsPortDD(const SmsConsole& console) {
  const std::uint8_t control = console.ioControl;
  // Bits 0-3: left, right and the buttons of pad 2 (TR B in bit 3); bit 4 the
  // reset button; bit 5 unconnected; bits 6 and 7 the TH pins of A and B.
  std::uint8_t value = static_cast<std::uint8_t>(((console.input.pad2 >> 2) & 0x0F) | 0x20);
  if (!(control & kTrBDirection)) value = static_cast<std::uint8_t>((value & ~0x08) | ((control & kTrBLevel) ? 0x08 : 0));
  if (!console.input.reset) value |= 0x10;
  if (PinLevel(control, kThADirection, kThALevel)) value |= 0x40;
  if (PinLevel(control, kThBDirection, kThBLevel)) value |= 0x80;
  return value;
}

std::uint8_t SmsPortRead(SmsConsole& console, std::uint16_t port16) {
  const int port = port16 & 0xFF;
  if (console.gameGear && port < 7) return ReadGameGearPort(console, port);
  switch (port & 0xC1) {
    case 0x40: return SmsVdpVCounter(console.video);
    case 0x41: return console.video.hLatch;
    case 0x80: return SmsVdpRead(console, kSmsVdpDataPort);
    case 0x81: return SmsVdpRead(console, kSmsVdpControlPort);
    case 0xC0: return SmsPortDC(console);
    case 0xC1: return SmsPortDD(console);
    default: return 0xFF;  // 0x00-0x3F read nothing
  }
}

void SmsPortWrite(SmsConsole& console, std::uint16_t port16, std::uint8_t value) {
  const int port = port16 & 0xFF;
  if (console.gameGear && port < 7) {
    WriteGameGearPort(console, port, value);
    return;
  }
  switch (port & 0xC1) {
    case 0x00: console.memoryControl = value; break;
    case 0x01: WriteIoControl(console, value); break;
    case 0x40:
    case 0x41: PsgWrite(console.psg, value); break;
    case 0x80: SmsVdpWrite(console, kSmsVdpDataPort, value); break;
    case 0x81: SmsVdpWrite(console, kSmsVdpControlPort, value); break;
    default: break;  // the pad ports take no writes
  }
}
