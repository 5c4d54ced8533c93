// SDL's keys as the program's.
#include "frontend/desktop/desktop.h"

namespace quillon::desktop {

// Returns the keys held now plus every key pressed since the last Take, even one already released.
// A tap that falls between two frames still reaches one frame. The loop starts at 1, so key 0 is
// never carried over from pressed_.
frontend::KeyState FrameKeys::Take() {
  frontend::KeyState keys = held_;
  for (int k = 1; k < static_cast<int>(frontend::Key::kCount); ++k) {
    const auto key = static_cast<frontend::Key>(k);
    if (pressed_.Held(key)) keys.Set(key, true);
  }
  pressed_.Clear();
  return keys;
}

frontend::Key KeyFromSdl(const SDL_Keysym& key) {
  using frontend::Key;
  // The keypad is recognised by scancode before the symbols are read, so keypad 1 to 9 stay apart
  // from the digit row.
  if (key.scancode >= SDL_SCANCODE_KP_1 && key.scancode <= SDL_SCANCODE_KP_9) {
    return frontend::Keypad(1 + (key.scancode - SDL_SCANCODE_KP_1));
  }
  switch (key.scancode) {
    case SDL_SCANCODE_KP_0: return Key::kNum0;
    case SDL_SCANCODE_KP_ENTER: return Key::kEnter;
    default: break;
  }
  const SDL_Keycode sym = key.sym;
  // Letters, digits and F1–F12 are matched by symbol. On a layout whose letters are not Latin, the
  // scancode fallback below gives the letter instead.
  if (sym >= SDLK_a && sym <= SDLK_z) return frontend::Letter(static_cast<char>('A' + (sym - SDLK_a)));
  if (sym >= SDLK_0 && sym <= SDLK_9) return frontend::Digit(sym - SDLK_0);
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return frontend::Function(1 + (sym - SDLK_F1));
  switch (sym) {
    case SDLK_RETURN: return Key::kEnter;
    case SDLK_LEFT: return Key::kLeft;
    case SDLK_UP: return Key::kUp;
    case SDLK_RIGHT: return Key::kRight;
    case SDLK_DOWN: return Key::kDown;
    case SDLK_SPACE: return Key::kSpace;
    case SDLK_ESCAPE: return Key::kEscape;
    case SDLK_TAB: return Key::kTab;
    case SDLK_BACKSPACE: return Key::kBackspace;
    default: break;
  }
  // A layout without Latin letters: the key in the letter's place.
  if (key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z) {
    return frontend::Letter(static_cast<char>('A' + (key.scancode - SDL_SCANCODE_A)));
  }
  return Key::kNone;
}

}  // namespace quillon::desktop
