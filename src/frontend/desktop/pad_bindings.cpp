// The controls of each console, and the settings' key and button names
// turned into SDL's codes.
#include "frontend/desktop/bindings.h"

namespace quillon::desktop {

namespace {

// A control that ORs the given button bit into its pad's input.
constexpr Control Pad(std::uint32_t button) { return {Control::kPadButton, button}; }

// The member pointers let one table point each slot at the same field of the key settings and of
// the controller settings. The slots keep pointers into both structures, so those must outlive the
// slots.
void AddGenesisPad(std::vector<ControlSlot>& slots, int pad, settings::GenesisPad& keys,
                   settings::GenesisPad& buttons) {
  const struct {
    const char* name;
    std::uint32_t button;
    settings::Binding settings::GenesisPad::*member;
  } kControls[] = {
      {"Up", kButtonUp, &settings::GenesisPad::up},       {"Down", kButtonDown, &settings::GenesisPad::down},
      {"Left", kButtonLeft, &settings::GenesisPad::left}, {"Right", kButtonRight, &settings::GenesisPad::right},
      {"A", kButtonA, &settings::GenesisPad::a},          {"B", kButtonB, &settings::GenesisPad::b},
      {"C", kButtonC, &settings::GenesisPad::c},          {"Start", kButtonStart, &settings::GenesisPad::start},
      {"X", kButtonX, &settings::GenesisPad::x},          {"Y", kButtonY, &settings::GenesisPad::y},
      {"Z", kButtonZ, &settings::GenesisPad::z},          {"Mode", kButtonMode, &settings::GenesisPad::mode},
  };
  // Each slot holds its name, pad index, control, and pointers to the key names and the button
  // names it reads.
  for (const auto& c : kControls) slots.push_back({c.name, pad, Pad(c.button), &(keys.*c.member), &(buttons.*c.member)});
}

void AddEightBitPad(std::vector<ControlSlot>& slots, int pad, settings::EightBitPad& keys,
                    settings::EightBitPad& buttons) {
  const struct {
    const char* name;
    std::uint32_t button;
    settings::Binding settings::EightBitPad::*member;
  } kControls[] = {
      {"Up", kButtonUp, &settings::EightBitPad::up},         {"Down", kButtonDown, &settings::EightBitPad::down},
      {"Left", kButtonLeft, &settings::EightBitPad::left},   {"Right", kButtonRight, &settings::EightBitPad::right},
      {"Button 1", kButtonA, &settings::EightBitPad::button1}, {"Button 2", kButtonB, &settings::EightBitPad::button2},
  };
  for (const auto& c : kControls) slots.push_back({c.name, pad, Pad(c.button), &(keys.*c.member), &(buttons.*c.member)});
}

}  // namespace

// The Game Gear has no mapping of its own: it uses the Master System's bindings.
MappedConsole MappingOf(Console console) {
  switch (console) {
    case Console::kGenesis: return MappedConsole::kGenesis;
    case Console::kSg1000: return MappedConsole::kSg1000;
    case Console::kMasterSystem:
    case Console::kGameGear: break;
  }
  return MappedConsole::kMasterSystem;
}

// The SG-1000 has one set of keyboard keys; the other mappings have two.
int KeyboardPads(MappedConsole console) { return console == MappedConsole::kSg1000 ? 1 : 2; }

// The slots come in a fixed order for each console. Resolve pairs slot i of the chosen settings
// with slot i of the defaults, so the order must not depend on the settings. Both Genesis pads
// point at the same s.controller.genesis. Pause and Reset sit on pad 0.
std::vector<ControlSlot> ControlSlots(MappedConsole console, settings::Settings& s) {
  std::vector<ControlSlot> slots;
  switch (console) {
    case MappedConsole::kGenesis:
      AddGenesisPad(slots, 0, s.keys.genesis[0], s.controller.genesis);
      AddGenesisPad(slots, 1, s.keys.genesis[1], s.controller.genesis);
      break;
    case MappedConsole::kMasterSystem:
      AddEightBitPad(slots, 0, s.keys.masterSystem[0], s.controller.masterSystem);
      AddEightBitPad(slots, 1, s.keys.masterSystem[1], s.controller.masterSystem);
      slots.push_back({"Pause", 0, {Control::kPause, 0}, &s.keys.masterSystemButtons.pause,
                       &s.controller.masterSystemButtons.pause});
      slots.push_back({"Reset", 0, {Control::kReset, 0}, &s.keys.masterSystemButtons.reset,
                       &s.controller.masterSystemButtons.reset});
      break;
    case MappedConsole::kSg1000:
      AddEightBitPad(slots, 0, s.keys.sg1000, s.controller.sg1000);
      slots.push_back({"Reset", 0, {Control::kReset, 0}, &s.keys.sg1000Reset, &s.controller.sg1000Reset});
      break;
  }
  return slots;
}

// An empty name is SDLK_UNKNOWN without asking SDL, so Resolve reports it as an unknown key.
SDL_Keycode KeyFromName(const std::string& name) { return name.empty() ? SDLK_UNKNOWN : SDL_GetKeyFromName(name.c_str()); }

std::string KeyName(SDL_Keycode key) { return key == SDLK_UNKNOWN ? std::string() : SDL_GetKeyName(key); }

// The same goes for controller buttons: an empty name is SDL_CONTROLLER_BUTTON_INVALID.
SDL_GameControllerButton ButtonFromName(const std::string& name) {
  return name.empty() ? SDL_CONTROLLER_BUTTON_INVALID : SDL_GameControllerGetButtonFromString(name.c_str());
}

// SDL gives a null name for a button it has none for; that becomes an empty string.
std::string ButtonName(SDL_GameControllerButton button) {
  const char* name = SDL_GameControllerGetStringForButton(button);
  return name ? name : "";
}

// A symbol above 0x7F is outside ASCII. On such a key, a scancode between A and Z is turned into
// the matching SDLK_a…SDLK_z code, so bindings saved as Latin letters still match.
SDL_Keycode BoundKey(const SDL_Keysym& key) {
  // A layout without Latin letters gives its own characters' codes: the
  // letter at the key's place stands for it, as the keys have always been
  // taken.
  if (key.sym > 0x7F && key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z) {
    return SDLK_a + (key.scancode - SDL_SCANCODE_A);
  }
  return key.sym;
}

// Rebuilds the key and button bindings of every mapped console from scratch. The settings are
// copied because ControlSlots needs non-const references. A default-constructed Settings supplies
// the fallback. Every unknown name is reported, and one unknown name replaces that slot's whole
// list with its defaults. For example, keys {"A", "Foo"} report "Foo" and bind only the default
// keys.
void PadBindings::Resolve(const settings::Settings& settings, std::vector<std::string>& problems) {
  settings::Settings chosen = settings;
  settings::Settings defaults;
  for (const MappedConsole console : kMappedConsoles) {
    std::vector<KeyBinding>& keys = keys_[Index(console)];
    std::vector<ButtonBinding>& buttons = buttons_[Index(console)];
    keys.clear();
    buttons.clear();
    const std::vector<ControlSlot> slots = ControlSlots(console, chosen);
    const std::vector<ControlSlot> fallback = ControlSlots(console, defaults);
    const char* consoleName = console == MappedConsole::kGenesis        ? "Genesis"
                              : console == MappedConsole::kMasterSystem ? "Master System"
                                                                        : "SG-1000";
    for (std::size_t i = 0; i < slots.size(); ++i) {
      const ControlSlot& slot = slots[i];
      // Pad buttons are named with their pad, as in "Genesis pad 2 A". Pause and Reset are named
      // without one, as in "Master System Pause".
      const std::string where = std::string(consoleName) + (slot.control.kind == Control::kPadButton
                                                                ? " pad " + std::to_string(slot.pad + 1) + " "
                                                                : " ") +
                                slot.name;
      std::vector<SDL_Keycode> codes;
      bool known = true;
      for (const std::string& name : *slot.keys) {
        const SDL_Keycode key = KeyFromName(name);
        if (key == SDLK_UNKNOWN) {
          problems.push_back("Unknown key \"" + name + "\" for " + where + ": its default key is used.");
          known = false;
        }
        codes.push_back(key);
      }
      if (!known) {
        codes.clear();
        // The default names are converted without a check; an unknown default would bind
        // SDLK_UNKNOWN.
        for (const std::string& name : *fallback[i].keys) codes.push_back(KeyFromName(name));
      }
      for (const SDL_Keycode key : codes) keys.push_back({key, slot.pad, slot.control});

      // The controller's binding is shared by both pads: taken once.
      if (slot.pad != 0) continue;
      std::vector<SDL_GameControllerButton> pressed;
      known = true;
      for (const std::string& name : *slot.buttons) {
        const SDL_GameControllerButton button = ButtonFromName(name);
        if (button == SDL_CONTROLLER_BUTTON_INVALID) {
          // Without a pad number, since the button binding serves both pads.
          problems.push_back("Unknown controller button \"" + name + "\" for " + std::string(consoleName) + " " +
                             slot.name + ": its default button is used.");
          known = false;
        }
        pressed.push_back(button);
      }
      if (!known) {
        pressed.clear();
        for (const std::string& name : *fallback[i].buttons) pressed.push_back(ButtonFromName(name));
      }
      for (const SDL_GameControllerButton button : pressed) buttons.push_back({button, slot.control});
    }
  }
}

}  // namespace quillon::desktop
