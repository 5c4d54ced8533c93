// One SG-1000 frame: the lines with the Z80's slices and the interrupt; and
// the pads the player holds.
#include "cpu/z80/z80.h"

#include "sg1000/sg1000.h"

namespace {

// The pad lines a pad's buttons hold.
struct PadButton {
  int line;
  std::uint32_t button;
};
constexpr PadButton kPadButtons[] = {
    {kSgUp, quillon::kButtonUp},       {kSgDown, quillon::kButtonDown}, {kSgLeft, quillon::kButtonLeft},
    {kSgRight, quillon::kButtonRight}, {kSgButton1, quillon::kButtonA}, {kSgButton2, quillon::kButtonB},
};
constexpr int kPlayer2 = kSgPlayer2Up - kSgUp;

}  // namespace

void SgSetInput(Sg1000Console& console, const quillon::Input& input) {
  for (const PadButton& b : kPadButtons) {
    console.keys[b.line] = (input.pads[0] & b.button) ? 0 : 1;
    console.keys[b.line + kPlayer2] = (input.pads[1] & b.button) ? 0 : 1;
  }
  console.keys[kSgReset] = input.reset ? 0 : 1;
}

std::uint8_t SgPadByteA(const Sg1000Console& console) {
  int value = 0;
  for (int line = kSgUp; line <= kSgPlayer2Down; ++line) value |= console.keys[line] << line;
  return static_cast<std::uint8_t>(value);
}

std::uint8_t SgPadByteB(const Sg1000Console& console) {
  int value = 0xE0;  // bits 5-7 are not wired
  for (int line = kSgPlayer2Left; line <= kSgReset; ++line) value |= console.keys[line] << (line - kSgPlayer2Left);
  return static_cast<std::uint8_t>(value);
}

void SgRunFrame(Sg1000Console& console) {
  // 192 lines of 244 cycles; the chip's 193rd step ends the frame.
  while (!TmsLine(console.vdp)) z80_run(console.z80, kSgCyclesPerLine);

  // The vertical interrupt reaches the Z80 only if it is enabled at this
  // moment: the request is withdrawn at once.
  z80_assert_irq(console.z80, 0xFF);
  z80_clear_irq(console.z80);
  ++console.frames;
}
