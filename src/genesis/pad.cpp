// Pad 1 from the keyboard. A button bit is 1 while released; the low byte is
// the pad's answer with TH high, the high byte its answer with TH low.
#include "genesis/genesis.h"

namespace {

// The second key of a pair is read only when the first is not held.
bool Held(int first, int second = -1) { return host::IsKeyDown(first) || (second >= 0 && host::IsKeyDown(second)); }

}  // namespace

std::uint16_t ReadPadKeys() {
  const bool a = Held(0x61, 'A');  // numeric keypad 1, A
  const bool b = Held(0x73, 'S');  // F4, S
  const bool c = Held(0x64, 'D');  // numeric keypad 4, D
  const bool start = Held(host::VK_RETURN);
  const bool left = Held(host::VK_LEFT);
  const bool right = Held(host::VK_RIGHT);
  const bool up = Held(host::VK_UP);
  const bool down = Held(host::VK_DOWN);

  std::uint16_t word = 0x3F7F;  // nothing pressed
  auto press = [&word](bool held, std::uint16_t bits) {
    if (held) word = static_cast<std::uint16_t>(word & ~bits);
  };
  press(up, 0x0101);
  press(down, 0x0202);
  press(left, 0x0404);
  press(right, 0x0808);
  press(b, 0x0010);
  press(c, 0x0020);
  press(a, 0x1000);
  press(start, 0x2000);
  return word;
}
