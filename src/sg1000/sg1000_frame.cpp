// One SG-1000 frame: the keypad, the lines with the Z80's slices, the sound
// and the interrupt.
#include "cpu/z80/z80.h"
#include "sound/sound.h"

#include "sg1000/sg1000.h"

namespace {

// The keys of the pad lines: the numeric keypad, and beside it the cursor
// keys and A, S for the buttons.
struct PadKey {
  int line;
  int key;
  int secondKey;
};
constexpr PadKey kPadKeys[] = {
    {kSgUp, host::VK_NUMPAD0 + 8, host::VK_UP},
    {kSgDown, host::VK_NUMPAD0 + 2, host::VK_DOWN},
    {kSgLeft, host::VK_NUMPAD0 + 4, host::VK_LEFT},
    {kSgRight, host::VK_NUMPAD0 + 6, host::VK_RIGHT},
    {kSgButton1, host::VK_NUMPAD0 + 7, 'A'},
    {kSgButton2, host::VK_NUMPAD0 + 9, 'S'},
    {kSgReset, host::VK_NUMPAD0 + 0, -1},
};

}  // namespace

void SgReadKeypad() {
  for (std::uint8_t& key : sg1000.keys) key = 1;
  for (const PadKey& k : kPadKeys) {
    const bool down = host::IsKeyDown(k.key) || (k.secondKey >= 0 && host::IsKeyDown(k.secondKey));
    sg1000.keys[k.line] = down ? 0 : 1;
  }
}

std::uint8_t SgPadByteA() {
  int value = 0;
  for (int line = kSgUp; line <= kSgPlayer2Down; ++line) value |= sg1000.keys[line] << line;
  return static_cast<std::uint8_t>(value);
}

std::uint8_t SgPadByteB() {
  int value = 0xE0;  // bits 5-7 are not wired
  for (int line = kSgPlayer2Left; line <= kSgReset; ++line) value |= sg1000.keys[line] << (line - kSgPlayer2Left);
  return static_cast<std::uint8_t>(value);
}

void SgRunFrame() {
  // 192 lines of 244 cycles; the chip's 193rd step ends the frame.
  while (!TmsLine(sg1000.vdp)) z80_run(sg1000.z80, kSgCyclesPerLine);

  // One frame of PSG sound, the same on both sides.
  PsgFrameOutput(sg1000.psg);

  // The vertical interrupt reaches the Z80 only if it is enabled at this
  // moment: the request is withdrawn at once.
  z80_assert_irq(sg1000.z80, 0xFF);
  z80_clear_irq(sg1000.z80);
}
