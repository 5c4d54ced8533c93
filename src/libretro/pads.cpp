// A libretro joypad on each console. The Genesis' A, B and C sit on the
// joypad's Y, B and A (the row along the bottom-left of a modern pad), its
// X, Y and Z on L, X and R, Mode on Select. The 8-bit pads' buttons 1 and 2
// are the joypad's B and A. Start is the Genesis' and the Game Gear's Start,
// and the Master System's pause button on its console; Select is the Master
// System's and the SG-1000's reset button.
#include <iterator>

#include "libretro/core_session.h"

namespace quillon::libretro {

namespace {

struct Binding {
  unsigned id;  // RETRO_DEVICE_ID_JOYPAD_*
  std::uint32_t button;
  const char* name;
};

constexpr Binding kDirections[] = {
    {RETRO_DEVICE_ID_JOYPAD_UP, kButtonUp, "Up"},
    {RETRO_DEVICE_ID_JOYPAD_DOWN, kButtonDown, "Down"},
    {RETRO_DEVICE_ID_JOYPAD_LEFT, kButtonLeft, "Left"},
    {RETRO_DEVICE_ID_JOYPAD_RIGHT, kButtonRight, "Right"},
};

constexpr Binding kGenesisButtons[] = {
    {RETRO_DEVICE_ID_JOYPAD_Y, kButtonA, "A"},         {RETRO_DEVICE_ID_JOYPAD_B, kButtonB, "B"},
    {RETRO_DEVICE_ID_JOYPAD_A, kButtonC, "C"},         {RETRO_DEVICE_ID_JOYPAD_START, kButtonStart, "Start"},
    {RETRO_DEVICE_ID_JOYPAD_L, kButtonX, "X"},         {RETRO_DEVICE_ID_JOYPAD_X, kButtonY, "Y"},
    {RETRO_DEVICE_ID_JOYPAD_R, kButtonZ, "Z"},         {RETRO_DEVICE_ID_JOYPAD_SELECT, kButtonMode, "Mode"},
};
constexpr std::size_t kGenesisThreeButtons = 4;  // the first four above

constexpr Binding kEightBitButtons[] = {
    {RETRO_DEVICE_ID_JOYPAD_B, kButtonA, "Button 1"},
    {RETRO_DEVICE_ID_JOYPAD_A, kButtonB, "Button 2"},
};
constexpr Binding kGameGearStart = {RETRO_DEVICE_ID_JOYPAD_START, kButtonStart, "Start"};

bool Held(retro_input_state_t state, unsigned port, unsigned id) {
  return state(port, RETRO_DEVICE_JOYPAD, 0, id) != 0;
}

std::uint32_t Read(retro_input_state_t state, unsigned port, const Binding* first, const Binding* last) {
  std::uint32_t buttons = 0;
  for (const Binding* b = first; b != last; ++b) {
    if (Held(state, port, b->id)) buttons |= b->button;
  }
  return buttons;
}

}  // namespace

std::uint32_t ReadPad(Console console, bool sixButtons, retro_input_state_t state, unsigned port) {
  std::uint32_t buttons = Read(state, port, std::begin(kDirections), std::end(kDirections));
  switch (console) {
    case Console::kGenesis:
      return buttons | Read(state, port, std::begin(kGenesisButtons),
                            std::begin(kGenesisButtons) + (sixButtons ? std::size(kGenesisButtons) : kGenesisThreeButtons));
    case Console::kGameGear:
      if (port == 0 && Held(state, port, kGameGearStart.id)) buttons |= kGameGearStart.button;
      [[fallthrough]];
    case Console::kMasterSystem:
    case Console::kSg1000:
      return buttons | Read(state, port, std::begin(kEightBitButtons), std::end(kEightBitButtons));
  }
  return buttons;
}

void ReadConsoleButtons(Console console, retro_input_state_t state, const bool connected[2], Input& input) {
  if (console == Console::kGenesis || console == Console::kGameGear) return;
  for (unsigned port = 0; port < 2; ++port) {
    if (!connected[port]) continue;
    if (console == Console::kMasterSystem && Held(state, port, RETRO_DEVICE_ID_JOYPAD_START)) input.pause = true;
    if (Held(state, port, RETRO_DEVICE_ID_JOYPAD_SELECT)) input.reset = true;
  }
}

std::vector<retro_input_descriptor> InputDescriptors(Console console, bool sixButtons) {
  std::vector<retro_input_descriptor> list;
  const unsigned ports = console == Console::kGameGear ? 1 : 2;
  for (unsigned port = 0; port < ports; ++port) {
    auto add = [&](const Binding& b) { list.push_back({port, RETRO_DEVICE_JOYPAD, 0, b.id, b.name}); };
    for (const Binding& b : kDirections) add(b);
    switch (console) {
      case Console::kGenesis:
        for (std::size_t i = 0; i < (sixButtons ? std::size(kGenesisButtons) : kGenesisThreeButtons); ++i) {
          add(kGenesisButtons[i]);
        }
        break;
      case Console::kGameGear:
        for (const Binding& b : kEightBitButtons) add(b);
        add(kGameGearStart);
        break;
      case Console::kMasterSystem:
        for (const Binding& b : kEightBitButtons) add(b);
        add({RETRO_DEVICE_ID_JOYPAD_START, 0, "Pause"});
        add({RETRO_DEVICE_ID_JOYPAD_SELECT, 0, "Reset"});
        break;
      case Console::kSg1000:
        for (const Binding& b : kEightBitButtons) add(b);
        add({RETRO_DEVICE_ID_JOYPAD_SELECT, 0, "Reset"});
        break;
    }
  }
  list.push_back({0, 0, 0, 0, nullptr});
  return list;
}

}  // namespace quillon::libretro
