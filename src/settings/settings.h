// The desktop's remembered settings: key and game-controller mappings per
// console, the window's scale, size and filter, the sound rate and buffers,
// the language, the splash, the last folder and the recent images.
//
// They live in one plain text file (see FormatSettings for its layout; the
// written file explains itself in a comment at its top). Keys and
// controller buttons are kept as the names the desktop library gives them
// ("Return", "Keypad 1", "dpup", "leftshoulder"): this library only stores
// them, the front end turns them into key codes, so nothing here depends on
// a window system.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace settings {

// The names of the keys (or controller buttons) that hold one control: any
// of them holds it; none leaves the control without one.
using Binding = std::vector<std::string>;

// A Genesis pad: three buttons and Start, and the six-button pad's X Y Z and
// Mode.
struct GenesisPad {
  Binding up, down, left, right, a, b, c, start, x, y, z, mode;
  bool operator==(const GenesisPad&) const = default;
};

// A Master System or SG-1000 pad (the Game Gear uses pad 1).
struct EightBitPad {
  Binding up, down, left, right, button1, button2;
  bool operator==(const EightBitPad&) const = default;
};

// The buttons on the Master System itself: Pause (which is Start on the Game
// Gear) and Reset.
struct ConsoleButtons {
  Binding pause, reset;
  bool operator==(const ConsoleButtons&) const = default;
};

// The keyboard: two pads for the Genesis and the Master System (the Game
// Gear has pad 1 only), one for the SG-1000.
struct KeyMap {
  GenesisPad genesis[2];
  EightBitPad masterSystem[2];
  ConsoleButtons masterSystemButtons;
  EightBitPad sg1000;
  Binding sg1000Reset;
  bool operator==(const KeyMap&) const = default;
};

// A game controller, by console: the first controller drives pad 1, the
// second pad 2, each with the same mapping.
struct ControllerMap {
  GenesisPad genesis;
  EightBitPad masterSystem;
  ConsoleButtons masterSystemButtons;
  EightBitPad sg1000;
  Binding sg1000Reset;
  bool operator==(const ControllerMap&) const = default;
};

// The keys as the program has always had them (arrows, A S D, Enter, ...).
KeyMap DefaultKeyMap();
// The usual layout of a modern controller: the d-pad for the directions,
// the face buttons for the console's, Start for Start or Pause.
ControllerMap DefaultControllerMap();

// The names SDL gives a game controller's buttons; any other name is refused
// in a controller binding.
const std::vector<std::string_view>& ControllerButtonNames();

enum class Filter { kSharp, kSmooth };
// kAuto follows the locale (LC_ALL, LC_MESSAGES, LANG) as the program
// always has.
enum class Language { kAuto, kEnglish, kGerman, kItalian, kSpanish };

// The sound rates and buffer counts the program offers.
inline constexpr int kSoundRates[] = {8192, 11025, 22050, 44100, 48000};
inline constexpr int kSoundBufferCounts[] = {4, 8, 12, 24};
inline constexpr int kLargestScale = 4;
inline constexpr std::size_t kMostRecent = 10;
// Window sizes are remembered up to this many pixels each way.
inline constexpr int kLargestWindowSide = 16384;

// The window's size in pixels; 0 x 0 when none has been remembered yet.
struct WindowSize {
  int width = 0, height = 0;
  bool operator==(const WindowSize&) const = default;
};

// Default-constructed, every member holds its default.
struct Settings {
  KeyMap keys = DefaultKeyMap();
  ControllerMap controller = DefaultControllerMap();

  int scale = 0;  // 1 to kLargestScale; 0: the largest that fits the screen
  bool integerScaling = false;  // only whole multiples of the console's picture
  Filter filter = Filter::kSharp;
  WindowSize windowSize;

  int soundRate = 22050;  // one of kSoundRates
  int soundBuffers = 12;  // one of kSoundBufferCounts

  Language language = Language::kAuto;
  bool splash = true;
  std::string lastFolder;           // the open dialog's folder; empty: none yet
  std::vector<std::string> recent;  // most recent first, no repeats, at most kMostRecent

  // Puts path first in the recent list: an earlier entry of the same text
  // is removed, and the list keeps kMostRecent entries. An empty path is
  // ignored. Paths are compared as given (the caller passes them absolute).
  void AddRecent(const std::string& path);

  bool operator==(const Settings&) const = default;
};

// ---- the file

// $XDG_CONFIG_HOME/quillon/settings.conf, or ~/.config/quillon/settings.conf
// when that is not set (or is not an absolute path, which the convention
// ignores). Empty when no home folder is known.
std::string SettingsFilePath();

struct LoadResult {
  Settings settings;  // as read; the defaults when the file is missing or damaged
  // Empty when the file was read or is missing. Otherwise one message naming
  // the file and what is wrong with it; settings then holds the defaults, and
  // the caller shows the message once and saves those defaults over the file
  // at its next save.
  std::string problem;
};

// Reads the settings at path. A missing file (or an empty path) gives the
// defaults and no problem. Keys or sections the program does not know are
// skipped, so a file written by a later version still loads; a key left out
// keeps its default.
LoadResult LoadSettings(const std::string& path);

// Writes the settings to path, creating its missing folders (only the user
// may enter them), through a temporary file beside it that replaces the old
// file only once complete: a crash or a full disk leaves the old file whole.
// Empty on success, otherwise the reason, naming the file.
std::string SaveSettings(const Settings& settings, const std::string& path);

// ---- the text form (what LoadSettings and SaveSettings read and write)

// The file's text, with the comment header that explains the format.
std::string FormatSettings(const Settings& settings);
// Reads a file's text; sourceName names it in the problem message.
LoadResult ParseSettings(std::string_view text, const std::string& sourceName);

}  // namespace settings
