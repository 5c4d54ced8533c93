// The desktop's pads: the controls of each console, the keys and game-
// controller buttons the settings bind to them (kept as names there, turned
// into SDL's codes here), and what the held keys and the plugged-in
// controllers press on the running console's pads.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "settings/settings.h"

namespace quillon::desktop {

// The consoles as the settings group them: the Game Gear shares the Master
// System's mapping (its pad 1, and Pause as its Start).
enum class MappedConsole { kGenesis, kMasterSystem, kSg1000 };
constexpr MappedConsole kMappedConsoles[] = {MappedConsole::kGenesis, MappedConsole::kMasterSystem,
                                             MappedConsole::kSg1000};
MappedConsole MappingOf(Console console);
// How many pads a mapped console has on the keyboard.
int KeyboardPads(MappedConsole console);

// What a control presses: a pad's button, or a button on the console.
struct Control {
  enum Kind : std::uint8_t { kPadButton, kPause, kReset } kind = kPadButton;
  std::uint32_t button = 0;  // kButton... for kPadButton
};

// One control of a console's pad (or of the console itself) with its key
// binding and its controller binding in a Settings. The controller's pad 2
// shares pad 1's binding (each controller drives its own pad the same way).
struct ControlSlot {
  const char* name;  // English; the remap dialog translates it
  int pad;           // 0 or 1; console buttons count as pad 0
  Control control;
  settings::Binding* keys;
  settings::Binding* buttons;
};
// The controls of a console in the settings' order: pad 1's, pad 2's (where
// the keyboard has one), then the console's buttons.
std::vector<ControlSlot> ControlSlots(MappedConsole console, settings::Settings& settings);

// Names and SDL codes. An unknown name gives SDLK_UNKNOWN /
// SDL_CONTROLLER_BUTTON_INVALID.
SDL_Keycode KeyFromName(const std::string& name);
std::string KeyName(SDL_Keycode key);
SDL_GameControllerButton ButtonFromName(const std::string& name);
std::string ButtonName(SDL_GameControllerButton button);

// The settings' names resolved into codes for every console.
class PadBindings {
 public:
  struct KeyBinding {
    SDL_Keycode key;
    int pad;
    Control control;
  };
  struct ButtonBinding {
    SDL_GameControllerButton button;
    Control control;
  };

  // A name that is no key or button (a hand-edited file) leaves that control
  // with its default binding; each is described in `problems`.
  void Resolve(const settings::Settings& settings, std::vector<std::string>& problems);
  const std::vector<KeyBinding>& Keys(MappedConsole console) const { return keys_[Index(console)]; }
  const std::vector<ButtonBinding>& Buttons(MappedConsole console) const { return buttons_[Index(console)]; }

 private:
  static int Index(MappedConsole console) { return static_cast<int>(console); }
  std::vector<KeyBinding> keys_[3];
  std::vector<ButtonBinding> buttons_[3];
};

// What the keyboard and the game controllers hold, turned into a console's
// input. A key or button pressed and released between two reads still
// counts for the next read, so a tap shorter than a frame is not lost.
class PadInput {
 public:
  PadInput();
  ~PadInput();
  PadInput(const PadInput&) = delete;
  PadInput& operator=(const PadInput&) = delete;

  void SetBindings(const PadBindings& bindings) { bindings_ = bindings; }
  const PadBindings& Bindings() const { return bindings_; }

  // Key, controller and hot-plug events; others are ignored. Controllers
  // plugged in are opened (the first is pad 1, the second pad 2) and closed
  // when pulled out.
  void HandleEvent(const SDL_Event& event);
  // Opens the controllers already plugged in (SDL also announces them as
  // added, which then finds them open).
  void OpenAttachedControllers();
  // The input of the console from what is held now and what was pressed
  // since the last read.
  Input Read(Console console);
  // Everything released (the window lost the focus, a dialog took the keys).
  void Clear();

  int ControllerCount() const { return static_cast<int>(controllers_.size()); }
  SDL_GameController* ControllerAt(int index) const;

 private:
  struct Held {
    std::vector<SDL_Keycode> keys;
    std::uint32_t buttons = 0;  // bit per SDL_GameControllerButton
    bool Has(SDL_Keycode key) const;
  };
  struct Controller {
    SDL_GameController* handle = nullptr;
    SDL_JoystickID id = -1;
    std::uint32_t held = 0, pressed = 0;  // buttons: now, and since the last read
    std::int16_t x = 0, y = 0;            // the left stick
  };
  void Open(int deviceIndex);
  void Close(SDL_JoystickID id);
  Controller* Find(SDL_JoystickID id);
  void KeyEvent(SDL_Keycode key, bool down);

  PadBindings bindings_;
  Held heldKeys_;
  std::vector<SDL_Keycode> pressedKeys_;  // since the last read
  std::vector<Controller> controllers_;   // in the order they were plugged in
  bool subsystem_ = false;
};

// The key an SDL key event stands for in the bindings: its key code, or on
// a layout without Latin letters the letter at the key's place.
SDL_Keycode BoundKey(const SDL_Keysym& key);

}  // namespace quillon::desktop
