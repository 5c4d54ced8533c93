// The pads from the keyboard: two of them, port 1 on the arrows and A S D,
// port 2 on T F G H and J K L.
#include "genesis/genesis_driver.h"

namespace {

struct PadKeys {
  int up, down, left, right, a, b, c, start;  // second keys: -1 for none
  int a2, b2, c2;
  int x, y, z, mode;
};

// Port 1: arrows, A S D (or keypad 1, F4, keypad 4), Enter; Q W E R for
// X Y Z Mode. Port 2: T F G H for up, left, down, right, J K L for A B C,
// Space for Start; U I O P for X Y Z Mode.
constexpr PadKeys kPadKeys[2] = {
    {host::VK_UP, host::VK_DOWN, host::VK_LEFT, host::VK_RIGHT, 'A', 'S', 'D', host::VK_RETURN,
     host::VK_NUMPAD0 + 1, host::VK_F1 + 3, host::VK_NUMPAD0 + 4, 'Q', 'W', 'E', 'R'},
    {'T', 'G', 'F', 'H', 'J', 'K', 'L', ' ', -1, -1, -1, 'U', 'I', 'O', 'P'},
};

// Either key of a pair holds the button; -1 is no key.
bool Held(int first, int second = -1) {
  return (first >= 0 && host::IsKeyDown(first)) || (second >= 0 && host::IsKeyDown(second));
}

}  // namespace

std::uint32_t ReadPadButtons(int port) {
  const PadKeys& k = kPadKeys[port & 1];
  std::uint32_t buttons = 0;
  auto press = [&buttons](bool held, std::uint32_t button) {
    if (held) buttons |= button;
  };
  press(Held(k.up), quillon::kButtonUp);
  press(Held(k.down), quillon::kButtonDown);
  press(Held(k.left), quillon::kButtonLeft);
  press(Held(k.right), quillon::kButtonRight);
  press(Held(k.a, k.a2), quillon::kButtonA);
  press(Held(k.b, k.b2), quillon::kButtonB);
  press(Held(k.c, k.c2), quillon::kButtonC);
  press(Held(k.start), quillon::kButtonStart);
  press(Held(k.x), quillon::kButtonX);
  press(Held(k.y), quillon::kButtonY);
  press(Held(k.z), quillon::kButtonZ);
  press(Held(k.mode), quillon::kButtonMode);
  return buttons;
}
