// The pads, answering on the console's ports as the 3-button pad does, or as
// the 6-button pad with its TH-cycle protocol.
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

// The pad's TH-cycle counter is forgotten after a pause in TH's edges.
void ForgetStaleCycle(PadPort& pad, std::uint64_t now) {
  if (now - pad.lastEdge > genesis_clock::kPadCounterTimeout) pad.cycle = 0;
}

}  // namespace

std::uint16_t PadWordFromButtons(std::uint32_t buttons) {
  std::uint16_t word = 0x337F;  // nothing held
  auto press = [&word, buttons](std::uint32_t button, std::uint16_t bits) {
    if (buttons & button) word = static_cast<std::uint16_t>(word & ~bits);
  };
  press(quillon::kButtonUp, 0x0101);
  press(quillon::kButtonDown, 0x0202);
  press(quillon::kButtonLeft, 0x0004);
  press(quillon::kButtonRight, 0x0008);
  press(quillon::kButtonB, 0x0010);
  press(quillon::kButtonC, 0x0020);
  press(quillon::kButtonA, 0x1000);
  press(quillon::kButtonStart, 0x2000);
  return word;
}

std::uint8_t PadExtraFromButtons(std::uint32_t buttons) {
  std::uint8_t extra = 0x0F;
  if (buttons & quillon::kButtonZ) extra &= ~0x01;
  if (buttons & quillon::kButtonY) extra &= ~0x02;
  if (buttons & quillon::kButtonX) extra &= ~0x04;
  if (buttons & quillon::kButtonMode) extra &= ~0x08;
  return extra;
}

std::uint8_t PadReadData(GenesisConsole& genesis, int port) {
  PadPort& pad = genesis.pads[port];
  const auto high = static_cast<std::uint8_t>(pad.word);
  const auto low = static_cast<std::uint8_t>(pad.word >> 8);
  if (!genesis.sixButtonPads) return pad.th ? high : low;
  ForgetStaleCycle(pad, GenesisTimeNow(genesis));
  if (pad.th) return pad.cycle == 3 ? static_cast<std::uint8_t>((high & 0x70) | (pad.extra & 0x0F)) : high;
  if (pad.cycle == 3) return static_cast<std::uint8_t>(low & 0xF0);
  if (pad.cycle == 4) return static_cast<std::uint8_t>((low & 0xF0) | 0x0F);
  return low;
}

void PadWriteData(GenesisConsole& genesis, int port, std::uint8_t byte) {
  PadPort& pad = genesis.pads[port];
  const std::uint8_t th = (byte >> 6) & 1;
  if (th == pad.th) return;
  pad.th = th;
  if (!genesis.sixButtonPads) return;
  const std::uint64_t now = GenesisTimeNow(genesis);
  ForgetStaleCycle(pad, now);
  if (!th) pad.cycle = static_cast<std::uint8_t>(pad.cycle % 4 + 1);
  pad.lastEdge = now;
}
