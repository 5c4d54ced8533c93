// The held keys and the plugged-in game controllers, as a console's input.
#include <algorithm>
#include <cstdio>

#include "frontend/desktop/bindings.h"

namespace quillon::desktop {

namespace {

// How far the left stick leans before it counts as the d-pad (of 32767):
// far enough that a worn stick resting off centre presses nothing.
constexpr int kStickThreshold = 16000;

// The button's bit in a 32-bit mask. SDL_CONTROLLER_BUTTON_INVALID (−1), or any value of 32 or
// more, gives 0, which never matches a held button.
std::uint32_t Bit(SDL_GameControllerButton button) {
  return button >= 0 && button < 32 ? std::uint32_t{1} << button : 0;
}

void Apply(Input& input, int pad, const Control& control, Console console) {
  switch (control.kind) {
    case Control::kPadButton: input.pads[pad] |= control.button; break;
    // Pause on the Game Gear presses Start on pad 0, whichever pad's binding asked for it.
    case Control::kPause:
      // The Game Gear has no pause button: its Start is where the Master
      // System's pause is.
      if (console == Console::kGameGear) {
        input.pads[0] |= kButtonStart;
      } else {
        input.pause = true;
      }
      break;
    case Control::kReset:
      // Reset is dropped on the Game Gear.
      if (console != Console::kGameGear) input.reset = true;
      break;
  }
}

}  // namespace

bool PadInput::Held::Has(SDL_Keycode key) const { return std::find(keys.begin(), keys.end(), key) != keys.end(); }

PadInput::PadInput() = default;

// Closes every controller still open. It quits the controller subsystem only if
// OpenAttachedControllers started it.
PadInput::~PadInput() {
  for (Controller& c : controllers_) SDL_GameControllerClose(c.handle);
  controllers_.clear();
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Gives a null pointer for any index outside the open controllers.
SDL_GameController* PadInput::ControllerAt(int index) const {
  return index >= 0 && index < ControllerCount() ? controllers_[static_cast<std::size_t>(index)].handle : nullptr;
}

// May be called again: the subsystem starts once, and Open skips a controller already open. If the
// subsystem fails to start, nothing is opened and subsystem_ stays false, so Open keeps refusing.
void PadInput::OpenAttachedControllers() {
  if (!subsystem_) {
    // A controller keeps playing while another window has the keyboard
    // (a second player's, a terminal with the debugger): SDL would otherwise
    // drop its events then.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
      std::fprintf(stderr, "quillon: game controllers are not available: %s\n", SDL_GetError());
      return;
    }
    subsystem_ = true;
  }
  for (int i = 0; i < SDL_NumJoysticks(); ++i) Open(i);
}

PadInput::Controller* PadInput::Find(SDL_JoystickID id) {
  for (Controller& c : controllers_) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

// Takes a device index, not an instance id. A device seen both here at start and in an added event
// is opened once, because Find matches its instance id. Joysticks that are not game controllers
// are skipped.
void PadInput::Open(int deviceIndex) {
  if (!subsystem_ || !SDL_IsGameController(deviceIndex)) return;
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  if (id < 0 || Find(id)) return;
  SDL_GameController* handle = SDL_GameControllerOpen(deviceIndex);
  if (!handle) return;
  controllers_.push_back({handle, id});
}

// Takes an instance id, which is what a removal event carries. An id that is not open is ignored.
void PadInput::Close(SDL_JoystickID id) {
  for (auto it = controllers_.begin(); it != controllers_.end(); ++it) {
    if (it->id != id) continue;
    SDL_GameControllerClose(it->handle);
    controllers_.erase(it);
    return;
  }
}

// A key stays in held until its release. It is also kept in pressedKeys_ until Read, so a key
// pressed and released between two reads still counts once.
void PadInput::KeyEvent(SDL_Keycode key, bool down) {
  auto& held = heldKeys_.keys;
  const auto at = std::find(held.begin(), held.end(), key);
  if (down) {
    if (at == held.end()) held.push_back(key);
    if (std::find(pressedKeys_.begin(), pressedKeys_.end(), key) == pressedKeys_.end()) pressedKeys_.push_back(key);
  } else if (at != held.end()) {
    held.erase(at);
  }
}

void PadInput::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Repeats are skipped: the key is already held.
      if (event.key.repeat) break;
      KeyEvent(BoundKey(event.key.keysym), event.type == SDL_KEYDOWN);
      break;
    case SDL_CONTROLLERDEVICEADDED: Open(event.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: Close(event.cdevice.which); break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (Controller* c = Find(event.cbutton.which)) {
        const std::uint32_t bit = Bit(static_cast<SDL_GameControllerButton>(event.cbutton.button));
        if (event.type == SDL_CONTROLLERBUTTONDOWN) {
          c->held |= bit;
          c->pressed |= bit;
        } else {
          // A release clears only the held bit; the pressed bit lasts until Read, so a quick tap
          // is not lost.
          c->held &= ~bit;
        }
      }
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (Controller* c = Find(event.caxis.which)) {
        // The raw axis values are kept; the threshold is applied in Read.
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) c->x = event.caxis.value;
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) c->y = event.caxis.value;
      }
      break;
    default: break;
  }
}

// Drops every held and pressed key and button. The stick positions are kept.
void PadInput::Clear() {
  heldKeys_.keys.clear();
  pressedKeys_.clear();
  for (Controller& c : controllers_) c.held = c.pressed = 0;
}

// Bindings for a pad beyond the console's pad count are ignored; on the Game Gear, for example,
// only pad 0's keys count. The first open controller drives pad 0 and the second pad 1, in the
// order they were opened. Read consumes the pressed keys and buttons, so a tap counts in one read
// only.
Input PadInput::Read(Console console) {
  const MappedConsole mapped = MappingOf(console);
  // The Game Gear and the SG-1000 have one pad.
  const int pads = console == Console::kGenesis || console == Console::kMasterSystem ? 2 : 1;
  Input input;
  for (const PadBindings::KeyBinding& b : bindings_.Keys(mapped)) {
    if (b.pad >= pads) continue;
    if (heldKeys_.Has(b.key) || std::find(pressedKeys_.begin(), pressedKeys_.end(), b.key) != pressedKeys_.end()) {
      Apply(input, b.pad, b.control, console);
    }
  }
  pressedKeys_.clear();
  for (int pad = 0; pad < pads && pad < ControllerCount(); ++pad) {
    Controller& c = controllers_[static_cast<std::size_t>(pad)];
    const std::uint32_t down = c.held | c.pressed;
    c.pressed = 0;
    for (const PadBindings::ButtonBinding& b : bindings_.Buttons(mapped)) {
      if (down & Bit(b.button)) Apply(input, pad, b.control, console);
    }
    // The left stick moves the d-pad too.
    if (c.x <= -kStickThreshold) input.pads[pad] |= kButtonLeft;
    if (c.x >= kStickThreshold) input.pads[pad] |= kButtonRight;
    if (c.y <= -kStickThreshold) input.pads[pad] |= kButtonUp;
    if (c.y >= kStickThreshold) input.pads[pad] |= kButtonDown;
  }
  return input;
}

}  // namespace quillon::desktop
