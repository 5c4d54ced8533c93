// The settings file's layout: every section and key, in the order they are
// written. The writer and the reader both walk it, so what is written is
// exactly what is read back.
//
// A visitor offers (help is the comment written above the key or section):
//   Section(name, help)
//   Bool(key, bool&, help)
//   Choice(key, T&, const Names<T>&, help)   one of a fixed set of values
//   Text(key, std::string&, help)             quoted text
//   Size(key, WindowSize&, help)              "none" or WIDTHxHEIGHT
//   Names(key, Binding&, NameKind)            quoted names, comma-separated
//   Recent(std::vector<std::string>&)         keys 1 to kMostRecent
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "settings/settings.h"

namespace settings::layout {

// What the names of a binding are: key names (any text) or controller
// button names (from a fixed list).
enum class NameKind { kKey, kControllerButton };

// A name the file may hold: any key name but an empty one; a controller
// button name from SDL's list. The writer leaves out what the reader would
// refuse, so a file the program wrote always reads back.
inline bool IsValidName(std::string_view name, NameKind kind) {
  if (kind == NameKind::kKey) return !name.empty();
  const auto& known = ControllerButtonNames();
  return std::find(known.begin(), known.end(), name) != known.end();
}

// A remembered window size: both sides within 1 to kLargestWindowSide.
inline bool IsRememberedSize(const WindowSize& size) {
  return size.width >= 1 && size.width <= kLargestWindowSide && size.height >= 1 &&
         size.height <= kLargestWindowSide;
}

template <class T>
using Names = std::vector<std::pair<T, std::string>>;

// The choices of a list of numbers, each named by its digits.
template <std::size_t N>
Names<int> NumberNames(const int (&values)[N]) {
  Names<int> names;
  for (const int value : values) names.emplace_back(value, std::to_string(value));
  return names;
}

inline const Names<int>& ScaleNames() {
  static const Names<int> names = {{0, "auto"}, {1, "1"}, {2, "2"}, {3, "3"}, {4, "4"}};
  return names;
}
inline const Names<Filter>& FilterNames() {
  static const Names<Filter> names = {{Filter::kSharp, "sharp"}, {Filter::kSmooth, "smooth"}};
  return names;
}
inline const Names<Language>& LanguageNames() {
  static const Names<Language> names = {{Language::kAuto, "auto"},   {Language::kEnglish, "en"},
                                        {Language::kGerman, "de"},   {Language::kItalian, "it"},
                                        {Language::kSpanish, "es"}};
  return names;
}
inline const Names<int>& SoundRateNames() {
  static const Names<int> names = NumberNames(kSoundRates);
  return names;
}
inline const Names<int>& SoundBufferNames() {
  static const Names<int> names = NumberNames(kSoundBufferCounts);
  return names;
}

// P is GenesisPad or const GenesisPad (the writer walks a const Settings).
template <class P, class V>
void WalkGenesisPad(P& pad, NameKind kind, V& v) {
  v.Names("up", pad.up, kind);
  v.Names("down", pad.down, kind);
  v.Names("left", pad.left, kind);
  v.Names("right", pad.right, kind);
  v.Names("a", pad.a, kind);
  v.Names("b", pad.b, kind);
  v.Names("c", pad.c, kind);
  v.Names("start", pad.start, kind);
  v.Names("x", pad.x, kind);
  v.Names("y", pad.y, kind);
  v.Names("z", pad.z, kind);
  v.Names("mode", pad.mode, kind);
}

template <class P, class V>
void WalkEightBitPad(P& pad, NameKind kind, V& v) {
  v.Names("up", pad.up, kind);
  v.Names("down", pad.down, kind);
  v.Names("left", pad.left, kind);
  v.Names("right", pad.right, kind);
  v.Names("button1", pad.button1, kind);
  v.Names("button2", pad.button2, kind);
}

template <class S, class V>
void Walk(S& s, V& v) {
  constexpr NameKind kKey = NameKind::kKey;
  constexpr NameKind kButton = NameKind::kControllerButton;

  v.Section("window", "The window and the picture in it.");
  v.Choice("scale", s.scale, ScaleNames(),
           "1 to 4 times the console's picture, or auto: the largest that fits the screen.");
  v.Bool("integer_scaling", s.integerScaling, "true: the picture grows by whole multiples only.");
  v.Choice("filter", s.filter, FilterNames(), "sharp (square pixels) or smooth (blended).");
  v.Size("size", s.windowSize, "The window's size when last closed: WIDTHxHEIGHT, or none.");

  v.Section("sound", "");
  v.Choice("rate", s.soundRate, SoundRateNames(), "Output rate in Hz: 8192, 11025, 22050, 44100 or 48000.");
  v.Choice("buffers", s.soundBuffers, SoundBufferNames(),
           "Frames of sound buffered: 4, 8, 12 or 24 (more is steadier but later).");

  v.Section("general", "");
  v.Choice("language", s.language, LanguageNames(),
           "Menus and messages: en, de, it, es, or auto (from the locale).");
  v.Bool("splash", s.splash, "true: the title picture shows for three seconds at start-up.");
  v.Text("last_folder", s.lastFolder, "Where the open dialog starts.");

  v.Section("recent", "File > Recent, most recent first.");
  v.Recent(s.recent);

  v.Section("keys.genesis.pad1", "Keyboard, Genesis pad 1 (x, y, z and mode count with six-button pads).");
  WalkGenesisPad(s.keys.genesis[0], kKey, v);
  v.Section("keys.genesis.pad2", "Keyboard, Genesis pad 2.");
  WalkGenesisPad(s.keys.genesis[1], kKey, v);
  v.Section("keys.sms.pad1", "Keyboard, Master System and Game Gear pad 1.");
  WalkEightBitPad(s.keys.masterSystem[0], kKey, v);
  v.Section("keys.sms.pad2", "Keyboard, Master System pad 2.");
  WalkEightBitPad(s.keys.masterSystem[1], kKey, v);
  v.Section("keys.sms.console", "Keyboard, the Master System's own buttons (pause is the Game Gear's Start).");
  v.Names("pause", s.keys.masterSystemButtons.pause, kKey);
  v.Names("reset", s.keys.masterSystemButtons.reset, kKey);
  v.Section("keys.sg1000.pad", "Keyboard, SG-1000 pad.");
  WalkEightBitPad(s.keys.sg1000, kKey, v);
  v.Section("keys.sg1000.console", "Keyboard, the SG-1000's reset button.");
  v.Names("reset", s.keys.sg1000Reset, kKey);

  v.Section("controller.genesis", "Game controllers, Genesis (the first controller is pad 1, the second pad 2).");
  WalkGenesisPad(s.controller.genesis, kButton, v);
  v.Section("controller.sms.pad", "Game controllers, Master System and Game Gear.");
  WalkEightBitPad(s.controller.masterSystem, kButton, v);
  v.Section("controller.sms.console", "");
  v.Names("pause", s.controller.masterSystemButtons.pause, kButton);
  v.Names("reset", s.controller.masterSystemButtons.reset, kButton);
  v.Section("controller.sg1000.pad", "Game controllers, SG-1000.");
  WalkEightBitPad(s.controller.sg1000, kButton, v);
  v.Section("controller.sg1000.console", "");
  v.Names("reset", s.controller.sg1000Reset, kButton);
}

}  // namespace settings::layout
