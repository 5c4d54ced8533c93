// The Z80's I/O ports: the video chip, the PSG, the I/O control register and
// pad 1 from the keyboard.
#include "host/host.h"
#include "sound/sound.h"

#include "sms/sms.h"

namespace {

// Port 0xDC bits (0 while held); bits 6 and 7 belong to pad 2, never held.
constexpr std::uint8_t kUp = 0x01, kDown = 0x02, kLeft = 0x04, kRight = 0x08, kButton1 = 0x10, kButton2 = 0x20;

constexpr int kNumpad1 = host::VK_NUMPAD0 + 1;
constexpr int kF4 = host::VK_F1 + 3;

bool Held(int key, int other = -1) { return host::IsKeyDown(key) || (other >= 0 && host::IsKeyDown(other)); }

}  // namespace

void SmsReadPad() {
  std::uint8_t pad = 0xFF;
  auto press = [&pad](bool held, std::uint8_t bit) {
    if (held) pad = static_cast<std::uint8_t>(pad & ~bit);
  };
  press(Held(host::VK_UP), kUp);
  press(Held(host::VK_DOWN), kDown);
  press(Held(host::VK_LEFT), kLeft);
  press(Held(host::VK_RIGHT), kRight);
  press(Held('A', kNumpad1), kButton1);
  press(Held('S', kF4), kButton2);
  sms.pad = pad;
}

std::uint8_t SmsPortRead(std::uint16_t port) {
  switch (port & 0xFF) {
    case kSmsVdpDataPort:
    case kSmsVdpControlPort: return SmsVdpRead(static_cast<std::uint8_t>(port));
    case 0xC0:
    case 0xDC: return sms.pad;
    case 0xC1:
    case 0xDD:
      // Only the two output levels written through port 0x3F come back.
      return static_cast<std::uint8_t>((sms.ioControl & 0x80) | ((sms.ioControl & 0x20) << 1));
    default: return 0xFF;  // the beam counters (0x7E, 0x7F) among them
  }
}

void SmsPortWrite(std::uint16_t port, std::uint8_t value) {
  switch (port & 0xFF) {
    case 0x3F: sms.ioControl = value & 0xA0; break;
    case 0x7E:
    case 0x7F: PsgWrite(0, value); break;
    case kSmsVdpDataPort:
    case kSmsVdpControlPort: SmsVdpWrite(static_cast<std::uint8_t>(port), value); break;
    default: break;
  }
}
