// The mappings a new user starts with: the keys the program has always read,
// and a controller layout that puts each console's buttons where the hands
// expect them.
#include <utility>

#include "settings/settings.h"

namespace settings {

namespace {

EightBitPad Arrows(Binding button1, Binding button2) {
  return {{"Up"}, {"Down"}, {"Left"}, {"Right"}, std::move(button1), std::move(button2)};
}

// The d-pad for the directions, the bottom and right face buttons for the
// two buttons (1 is the left one on the pad).
EightBitPad ControllerEightBitPad() { return {{"dpup"}, {"dpdown"}, {"dpleft"}, {"dpright"}, {"a"}, {"b"}}; }

}  // namespace

KeyMap DefaultKeyMap() {
  KeyMap keys;
  // Pad 1: arrows, A S D (or keypad 1, F4, keypad 4), Enter; Q W E R for the
  // six-button pad's X Y Z Mode. Pad 2: T F G H as a cross (up, left, down,
  // right), J K L, Space; U I O Y (P is the pause key).
  keys.genesis[0] = {{"Up"},  {"Down"}, {"Left"}, {"Right"}, {"A", "Keypad 1"}, {"S", "F4"},
                     {"D", "Keypad 4"}, {"Return"}, {"Q"}, {"W"}, {"E"}, {"R"}};
  keys.genesis[1] = {{"T"}, {"G"}, {"F"}, {"H"}, {"J"}, {"K"}, {"L"}, {"Space"}, {"U"}, {"I"}, {"O"}, {"Y"}};
  // The Master System's pads use the Genesis pads' keys for buttons 1 and 2.
  keys.masterSystem[0] = Arrows({"A", "Keypad 1"}, {"S", "F4"});
  keys.masterSystem[1] = {{"T"}, {"G"}, {"F"}, {"H"}, {"J"}, {"K"}};
  // Reset on F9 as it has always been: Backspace is held to rewind.
  keys.masterSystemButtons = {{"Return"}, {"F9"}};
  // The SG-1000 on the numeric keypad, with the arrows and A, S beside it.
  keys.sg1000 = {{"Keypad 8", "Up"},   {"Keypad 2", "Down"}, {"Keypad 4", "Left"},
                 {"Keypad 6", "Right"}, {"Keypad 7", "A"},   {"Keypad 9", "S"}};
  keys.sg1000Reset = {"Keypad 0"};
  return keys;
}

ControllerMap DefaultControllerMap() {
  ControllerMap map;
  // The Genesis pad's bottom row (A B C) on the left, bottom and right face
  // buttons, its top row (X Y Z) on the left shoulder, the top face button
  // and the right shoulder; Mode on Back.
  map.genesis = {{"dpup"}, {"dpdown"}, {"dpleft"}, {"dpright"}, {"x"},           {"a"},
                 {"b"},    {"start"},  {"leftshoulder"}, {"y"}, {"rightshoulder"}, {"back"}};
  map.masterSystem = ControllerEightBitPad();
  map.masterSystemButtons = {{"start"}, {"back"}};
  map.sg1000 = ControllerEightBitPad();
  map.sg1000Reset = {"back"};
  return map;
}

const std::vector<std::string_view>& ControllerButtonNames() {
  static const std::vector<std::string_view> names = {
      "a",         "b",          "x",        "y",           "back",         "guide",         "start",
      "leftstick", "rightstick", "leftshoulder", "rightshoulder", "dpup", "dpdown", "dpleft",
      "dpright",   "misc1",      "paddle1",  "paddle2",     "paddle3",      "paddle4",       "touchpad"};
  return names;
}

}  // namespace settings
