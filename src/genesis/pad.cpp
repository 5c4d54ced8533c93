// The pads: two of them from the keyboard, answering on the console's ports as
// the 3-button pad does, or as the 6-button pad with its TH-cycle protocol.
//
// A 3-button pad answers by TH: high gives 0 1 C B Right Left Down Up, low
// gives 0 0 Start A 0 0 Down Up (a button bit is 0 while it is held). The two
// zeros with TH low are how games tell a pad is plugged in.
//
// A 6-button pad counts the falling edges of TH and forgets them when TH has
// not changed for about 1.5 ms. Its third TH-low answer has bits 3-0 all 0
// (that marks the 6-button pad), the TH-high answer after it carries the extra
// buttons (C B Mode X Y Z), and the fourth TH-low answer has bits 3-0 all 1.
#include "genesis/genesis.h"
#include "genesis/genesis_clock.h"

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

// The pad's TH-cycle counter is forgotten after a pause in TH's edges.
void ForgetStaleCycle(PadPort& pad, std::uint64_t now) {
  if (now - pad.lastEdge > genesis_clock::kPadCounterTimeout) pad.cycle = 0;
}

}  // namespace

std::uint16_t ReadPadKeys(int port) {
  const PadKeys& k = kPadKeys[port & 1];
  std::uint16_t word = 0x337F;  // nothing held
  auto press = [&word](bool held, std::uint16_t bits) {
    if (held) word = static_cast<std::uint16_t>(word & ~bits);
  };
  press(Held(k.up), 0x0101);
  press(Held(k.down), 0x0202);
  press(Held(k.left), 0x0004);
  press(Held(k.right), 0x0008);
  press(Held(k.b, k.b2), 0x0010);
  press(Held(k.c, k.c2), 0x0020);
  press(Held(k.a, k.a2), 0x1000);
  press(Held(k.start), 0x2000);
  return word;
}

std::uint8_t ReadPadExtraKeys(int port) {
  const PadKeys& k = kPadKeys[port & 1];
  std::uint8_t extra = 0x0F;
  if (Held(k.z)) extra &= ~0x01;
  if (Held(k.y)) extra &= ~0x02;
  if (Held(k.x)) extra &= ~0x04;
  if (Held(k.mode)) extra &= ~0x08;
  return extra;
}

std::uint8_t PadReadData(int port) {
  PadPort& pad = genesis.pads[port];
  const auto high = static_cast<std::uint8_t>(pad.word);
  const auto low = static_cast<std::uint8_t>(pad.word >> 8);
  if (!genesis.sixButtonPads) return pad.th ? high : low;
  ForgetStaleCycle(pad, GenesisTimeNow());
  if (pad.th) return pad.cycle == 3 ? static_cast<std::uint8_t>((high & 0x70) | (pad.extra & 0x0F)) : high;
  if (pad.cycle == 3) return static_cast<std::uint8_t>(low & 0xF0);
  if (pad.cycle == 4) return static_cast<std::uint8_t>((low & 0xF0) | 0x0F);
  return low;
}

void PadWriteData(int port, std::uint8_t byte) {
  PadPort& pad = genesis.pads[port];
  const std::uint8_t th = (byte >> 6) & 1;
  if (th == pad.th) return;
  pad.th = th;
  if (!genesis.sixButtonPads) return;
  const std::uint64_t now = GenesisTimeNow();
  ForgetStaleCycle(pad, now);
  if (!th) pad.cycle = static_cast<std::uint8_t>(pad.cycle % 4 + 1);
  pad.lastEdge = now;
}
