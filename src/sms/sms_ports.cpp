// The Z80's I/O ports, decoded as the console does from address bits 7, 6
// and 0: the memory and I/O control registers, the beam counters and the
// PSG, the video chip, the two pad ports; on the Game Gear also its own
// ports 0x00-0x06. And the keyboard standing in for the pads and buttons.
#include <algorithm>
#include <iterator>

#include "cpu/z80/z80.h"
#include "host/host.h"
#include "sound/sound.h"

#include "sms/sms.h"

namespace {

// Port 0x3F: bit 0/2 TR of pad port A/B is an input, bit 1/3 TH likewise;
// bits 4-7 the levels driven on TR A, TH A, TR B, TH B when they are outputs.
constexpr std::uint8_t kTrADirection = 0x01, kThADirection = 0x02, kTrBDirection = 0x04, kThBDirection = 0x08;
constexpr std::uint8_t kTrALevel = 0x10, kThALevel = 0x20, kTrBLevel = 0x40, kThBLevel = 0x80;

constexpr int kNumpad1 = host::VK_NUMPAD0 + 1;
constexpr int kF4 = host::VK_F1 + 3;

// A pin reads what it drives as an output, and high as an input (nothing
// on the pads pulls TH low).
bool PinLevel(std::uint8_t control, std::uint8_t direction, std::uint8_t level) {
  return (control & direction) != 0 || (control & level) != 0;
}

// The H counter is latched when a TH pin goes from low to high.
void WriteIoControl(SmsGlobals& console, std::uint8_t value) {
  const std::uint8_t before = console.ioControl;
  const bool rise = (!PinLevel(before, kThADirection, kThALevel) && PinLevel(value, kThADirection, kThALevel)) ||
                    (!PinLevel(before, kThBDirection, kThBLevel) && PinLevel(value, kThBDirection, kThBLevel));
  console.ioControl = value;
  if (rise) console.video.hLatch = SmsHCounterAt(console.lineCyclesBefore + z80_cycles_done(console.z80));
}

std::uint8_t ReadGameGearPort(const SmsGlobals& console, int port) {
  if (port == 0) return static_cast<std::uint8_t>((console.gg.registers[0] & 0x7F) | (console.input.start ? 0 : 0x80));
  return console.gg.registers[port];
}

void WriteGameGearPort(SmsGlobals& console, int port, std::uint8_t value) {
  // 0x00 (buttons and region) and 0x04 (serial data received) are read only.
  if (port != 0 && port != 4) console.gg.registers[port] = value;
}

bool Held(int key, int other = -1) { return host::IsKeyDown(key) || (other >= 0 && host::IsKeyDown(other)); }

struct PadKeys {
  int up, down, left, right, button1, button1Other, button2, button2Other;
};
constexpr PadKeys kPad1Keys = {host::VK_UP, host::VK_DOWN, host::VK_LEFT, host::VK_RIGHT, 'A', kNumpad1, 'S', kF4};
// Pad 2 on the keys of the Genesis pad 2: T G F H for the directions, J and K
// for the buttons (the Genesis A and B).
constexpr PadKeys kPad2Keys = {'T', 'G', 'F', 'H', 'J', -1, 'K', -1};
constexpr int kBackspace = 0x08;

std::uint8_t ReadPad(const PadKeys& keys) {
  std::uint8_t pad = 0xFF;
  auto press = [&pad](bool held, std::uint8_t bit) {
    if (held) pad = static_cast<std::uint8_t>(pad & ~bit);
  };
  press(Held(keys.up), kSmsPadUp);
  press(Held(keys.down), kSmsPadDown);
  press(Held(keys.left), kSmsPadLeft);
  press(Held(keys.right), kSmsPadRight);
  press(Held(keys.button1, keys.button1Other), kSmsPadButton1);
  press(Held(keys.button2, keys.button2Other), kSmsPadButton2);
  return pad;
}

}  // namespace

void SmsReadInput() {
  SmsInput& input = sms.input;
  input.pad1 = ReadPad(kPad1Keys);
  // The Game Gear has one pad, no pause and no reset button: Enter is its Start.
  input.pad2 = sms.gameGear ? 0xFF : ReadPad(kPad2Keys);
  const bool enter = host::IsKeyDown(host::VK_RETURN);
  input.start = sms.gameGear && enter;
  input.pause = !sms.gameGear && enter;
  input.reset = !sms.gameGear && host::IsKeyDown(kBackspace);
}

void SmsResetPorts() {
  sms.ioControl = 0xFF;  // every pin an input
  sms.memoryControl = 0;
  sms.input = {};
  sms.pauseWasHeld = false;
  std::copy(std::begin(kGgPortDefaults), std::end(kGgPortDefaults), sms.gg.registers);
}

std::uint8_t SmsPortDC() {
  const std::uint8_t control = sms.ioControl;
  // Bits 0-5 pad 1, bits 6-7 up and down of pad 2; TR A (bit 5) reads its
  // level when it is an output.
  std::uint8_t value = static_cast<std::uint8_t>((sms.input.pad1 & 0x3F) | (sms.input.pad2 << 6));
  if (!(control & kTrADirection)) value = static_cast<std::uint8_t>((value & ~0x20) | ((control & kTrALevel) ? 0x20 : 0));
  return value;
}

std::uint8_t SmsPortDD() {
  const std::uint8_t control = sms.ioControl;
  // Bits 0-3: left, right and the buttons of pad 2 (TR B in bit 3); bit 4 the
  // reset button; bit 5 unconnected; bits 6 and 7 the TH pins of A and B.
  std::uint8_t value = static_cast<std::uint8_t>(((sms.input.pad2 >> 2) & 0x0F) | 0x20);
  if (!(control & kTrBDirection)) value = static_cast<std::uint8_t>((value & ~0x08) | ((control & kTrBLevel) ? 0x08 : 0));
  if (!sms.input.reset) value |= 0x10;
  if (PinLevel(control, kThADirection, kThALevel)) value |= 0x40;
  if (PinLevel(control, kThBDirection, kThBLevel)) value |= 0x80;
  return value;
}

std::uint8_t SmsPortRead(SmsGlobals& console, std::uint16_t port16) {
  const int port = port16 & 0xFF;
  if (console.gameGear && port < 7) return ReadGameGearPort(console, port);
  switch (port & 0xC1) {
    case 0x40: return SmsVdpVCounter();
    case 0x41: return console.video.hLatch;
    case 0x80: return SmsVdpRead(kSmsVdpDataPort);
    case 0x81: return SmsVdpRead(kSmsVdpControlPort);
    case 0xC0: return SmsPortDC();
    case 0xC1: return SmsPortDD();
    default: return 0xFF;  // 0x00-0x3F read nothing
  }
}

void SmsPortWrite(SmsGlobals& console, std::uint16_t port16, std::uint8_t value) {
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
    case 0x80: SmsVdpWrite(kSmsVdpDataPort, value); break;
    case 0x81: SmsVdpWrite(kSmsVdpControlPort, value); break;
    default: break;  // the pad ports take no writes
  }
}
