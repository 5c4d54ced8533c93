// The keys: what they press on each console's pads, the save-state keys, and
// the scripted keys of batch runs.
#include <cctype>
#include <charconv>

#include "frontend/frontend.h"

namespace quillon::frontend {

namespace {

// A pad button and the keys that hold it (either one).
struct Binding {
  // The bit this binding ORs into the pad word when either of its keys is held; other is
  // Key::kNone when only one key holds the button.
  std::uint32_t button;
  Key key, other;
};

// Pad 1 and pad 2 share no key, so two players can hold buttons on one keyboard at once without
// one pressing the other's pad.
constexpr Binding kGenesisPad1[] = {
    {kButtonUp, Key::kUp, Key::kNone},      {kButtonDown, Key::kDown, Key::kNone},
    {kButtonLeft, Key::kLeft, Key::kNone},  {kButtonRight, Key::kRight, Key::kNone},
    {kButtonA, Letter('A'), Keypad(1)},     {kButtonB, Letter('S'), Function(4)},
    {kButtonC, Letter('D'), Keypad(4)},     {kButtonStart, Key::kEnter, Key::kNone},
    {kButtonX, Letter('Q'), Key::kNone},    {kButtonY, Letter('W'), Key::kNone},
    {kButtonZ, Letter('E'), Key::kNone},    {kButtonMode, Letter('R'), Key::kNone},
};
constexpr Binding kGenesisPad2[] = {
    {kButtonUp, Letter('T'), Key::kNone},   {kButtonDown, Letter('G'), Key::kNone},
    {kButtonLeft, Letter('F'), Key::kNone}, {kButtonRight, Letter('H'), Key::kNone},
    {kButtonA, Letter('J'), Key::kNone},    {kButtonB, Letter('K'), Key::kNone},
    {kButtonC, Letter('L'), Key::kNone},    {kButtonStart, Key::kSpace, Key::kNone},
    {kButtonX, Letter('U'), Key::kNone},    {kButtonY, Letter('I'), Key::kNone},
    {kButtonZ, Letter('O'), Key::kNone},    {kButtonMode, Letter('Y'), Key::kNone},
};
// The first pad of both the Master System and the Game Gear: the Genesis pad 1's keys for the
// directions and A, B only.
constexpr Binding kEightBitPad1[] = {
    {kButtonUp, Key::kUp, Key::kNone},     {kButtonDown, Key::kDown, Key::kNone},
    {kButtonLeft, Key::kLeft, Key::kNone}, {kButtonRight, Key::kRight, Key::kNone},
    {kButtonA, Letter('A'), Keypad(1)},    {kButtonB, Letter('S'), Function(4)},
};
// The Master System's pad 2 lies on the keys of the Genesis pad 2.
constexpr Binding kMasterSystemPad2[] = {
    {kButtonUp, Letter('T'), Key::kNone},   {kButtonDown, Letter('G'), Key::kNone},
    {kButtonLeft, Letter('F'), Key::kNone}, {kButtonRight, Letter('H'), Key::kNone},
    {kButtonA, Letter('J'), Key::kNone},    {kButtonB, Letter('K'), Key::kNone},
};
// The SG-1000's keypad: the numeric keypad, and beside it the cursor keys
// and A, S for the buttons.
constexpr Binding kSg1000Pad[] = {
    {kButtonUp, Keypad(8), Key::kUp},      {kButtonDown, Keypad(2), Key::kDown},
    {kButtonLeft, Keypad(4), Key::kLeft},  {kButtonRight, Keypad(6), Key::kRight},
    {kButtonA, Keypad(7), Letter('A')},    {kButtonB, Keypad(9), Letter('S')},
};

// A binding with no second key leaves other at Key::kNone; it is skipped rather than asked whether
// Key::kNone is held.
bool Held(const KeyState& keys, Key key, Key other) {
  return keys.Held(key) || (other != Key::kNone && keys.Held(other));
}

// Each binding's button bit is ORed in when one of its keys is held: on the Genesis pad 1, Up with
// keypad 1 gives kButtonUp | kButtonA. Nothing keeps opposite directions apart, so Up and Down
// held together set both bits.
template <std::size_t N>
std::uint32_t Pad(const KeyState& keys, const Binding (&bindings)[N]) {
  std::uint32_t pad = 0;
  for (const Binding& b : bindings) {
    if (Held(keys, b.key, b.other)) pad |= b.button;
  }
  return pad;
}

// Each char goes to toupper as an unsigned char, because a negative char value is not allowed
// there.
std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// The whole text must be a number that fits a long and is not negative: "12" gives 12, while "12x"
// fails as the parse stops short of the end, "-3" fails the value >= 0 test, and "+5" or "" never
// parse.
bool ParseFrame(std::string_view text, long& value) {
  if (text.empty()) return false;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value >= 0;
}

}  // namespace

// Fields not set for a console keep their defaults in Input: only the Master System has a pause,
// and only the Master System and the SG-1000 have a reset.
Input InputFromKeys(Console console, const KeyState& keys) {
  Input input;
  switch (console) {
    case Console::kGenesis:
      input.pads[0] = Pad(keys, kGenesisPad1);
      input.pads[1] = Pad(keys, kGenesisPad2);
      break;
    case Console::kMasterSystem:
      input.pads[0] = Pad(keys, kEightBitPad1);
      input.pads[1] = Pad(keys, kMasterSystemPad2);
      input.pause = keys.Held(Key::kEnter);
      input.reset = keys.Held(Key::kF9);
      break;
    case Console::kGameGear:
      // One pad, no pause and no reset button: Enter is its Start.
      input.pads[0] = Pad(keys, kEightBitPad1) | (keys.Held(Key::kEnter) ? std::uint32_t{kButtonStart} : 0u);
      break;
    case Console::kSg1000:
      input.pads[0] = Pad(keys, kSg1000Pad);
      // Keypad 0 is free for reset, as the SG-1000 pad takes only keypad 2, 4, 6, 7, 8 and 9.
      input.reset = keys.Held(Keypad(0));
      break;
  }
  return input;
}

// A request is made only on the poll where its key goes down: F5 held for ten frames gives one
// save, and a second needs a release first, since held_ keeps each key's state from the previous
// poll.
std::vector<StateRequest> StateKeys::Poll(const KeyState& keys) {
  // F5 save, F8 load, F6 previous slot and F7 next slot; each key pairs with the request at the
  // same index below.
  static constexpr Key kKeys[4] = {Function(5), Function(8), Function(6), Function(7)};
  static constexpr StateRequest kRequests[4] = {StateRequest::kSave, StateRequest::kLoad,
                                                StateRequest::kPreviousSlot, StateRequest::kNextSlot};
  std::vector<StateRequest> requests;
  for (int i = 0; i < 4; ++i) {
    const bool down = keys.Held(kKeys[i]);
    if (down && !held_[i]) requests.push_back(kRequests[i]);
    held_[i] = down;
  }
  return requests;
}

// Names match in any case: "return" and "Enter" both give Key::kEnter, "num7" gives keypad 7 and
// "f10" gives F10. Anything unknown is Key::kNone, which ParseKeyScript refuses.
Key KeyFromName(std::string_view name) {
  const std::string key = Upper(name);
  struct Named {
    const char* name;
    Key key;
  };
  static const Named kNames[] = {
      {"ENTER", Key::kEnter}, {"RETURN", Key::kEnter}, {"LEFT", Key::kLeft},   {"RIGHT", Key::kRight},
      {"UP", Key::kUp},       {"DOWN", Key::kDown},     {"SPACE", Key::kSpace}, {"ESCAPE", Key::kEscape},
  };
  for (const Named& n : kNames) {
    if (key == n.name) return n.key;
  }
  if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z') return Letter(key[0]);
  // A lone digit is a top-row digit key; the numeric keypad is named "NUM0" to "NUM9".
  if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') return Digit(key[0] - '0');
  if (key.size() == 4 && key.compare(0, 3, "NUM") == 0 && key[3] >= '0' && key[3] <= '9') return Keypad(key[3] - '0');
  // Only F1 to F12: "F0" and "F13" fail the range test, "F" alone is too short, and "F01" parses
  // as F1.
  if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F') {
    long n = 0;
    if (ParseFrame(std::string_view(key).substr(1), n) && n >= 1 && n <= 12) return Function(static_cast<int>(n));
  }
  return Key::kNone;
}

// Items are comma-separated "FRAMES:KEYS", FRAMES being N or an inclusive N-M and KEYS names
// joined by '+'. "0-59:RIGHT,60:A+ENTER" gives ranges 0..59 holding Right and 60..60 holding A and
// Enter. The first bad item stops the parse with its message and leaves ranges holding the items
// before it; a trailing comma is accepted, while an empty item or empty key name is not.
bool ParseKeyScript(const std::string& text, std::vector<KeyRange>& ranges, std::string& error) {
  ranges.clear();
  std::string_view rest(text);
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    const std::string_view item = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);

    const std::size_t colon = item.find(':');
    if (colon == std::string_view::npos) {
      error = "key script item '" + std::string(item) + "' needs FRAMES:KEYS";
      return false;
    }
    const std::string_view frames = item.substr(0, colon);
    std::string_view keys = item.substr(colon + 1);
    KeyRange range;
    const std::size_t dash = frames.find('-');
    // A single frame such as "5" sets first and last to 5 through the comma expression; "5-" and
    // "-5" fail, as one side is empty.
    const bool ok = dash == std::string_view::npos
                        ? ParseFrame(frames, range.first) && (range.last = range.first, true)
                        : ParseFrame(frames.substr(0, dash), range.first) &&
                              ParseFrame(frames.substr(dash + 1), range.last);
    // A reversed range such as "9-3" is refused rather than read as empty.
    if (!ok || range.last < range.first) {
      error = "bad frame range '" + std::string(frames) + "' in key script";
      return false;
    }
    while (true) {
      const std::size_t plus = keys.find('+');
      const std::string_view name = keys.substr(0, plus);
      const Key key = KeyFromName(name);
      if (key == Key::kNone) {
        error = "unknown key '" + std::string(name) + "' in key script";
        return false;
      }
      range.keys.push_back(key);
      if (plus == std::string_view::npos) break;
      keys = keys.substr(plus + 1);
    }
    ranges.push_back(std::move(range));
  }
  if (ranges.empty()) {
    error = "empty key script";
    return false;
  }
  return true;
}

// The keys held at a frame are the union of all ranges that include it, so overlapping ranges add
// their keys; a frame outside every range holds no key.
KeyState ScriptedKeys(const std::vector<KeyRange>& script, long frame) {
  KeyState keys;
  for (const KeyRange& range : script) {
    if (frame < range.first || frame > range.last) continue;
    for (Key key : range.keys) keys.Set(key, true);
  }
  return keys;
}

}  // namespace quillon::frontend
