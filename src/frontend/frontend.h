// What every front end (the headless runner, the desktop) shares around the
// machine it drives: the command line, the keys and what they press, opening
// an image (a file, or a member of a ZIP archive read into memory), the files
// that belong to a game (save-state slots, battery-backed cartridge RAM, the
// SegaCD BIOS and backup memory), the picture and sound outputs (PNG, WAV),
// and the rewind history. Nothing here owns a loop: each front end runs its
// own, a frame at a time, and calls these between frames.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "debugger/debugger.h"
#include "host/host.h"
#include "machine/machine.h"
#include "video/video.h"

namespace quillon::frontend {

// The caption of every message the program shows.
inline constexpr const char* kProgramCaption = "Quillon .51a";

// Exit statuses.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;    // a failed load, output or state request
constexpr int kExitBadUsage = 2;  // a bad command line

// ------------------------------------------------------------------- keys

// The keys the program knows: the pads', the consoles' buttons and the
// hot keys. Front ends translate their own key codes into these.
enum class Key : std::uint8_t {
  kNone,
  kUp, kDown, kLeft, kRight,
  kEnter, kSpace, kBackspace, kEscape, kTab,
  kA, kB, kC, kD, kE, kF, kG, kH, kI, kJ, kK, kL, kM,
  kN, kO, kP, kQ, kR, kS, kT, kU, kV, kW, kX, kY, kZ,
  k0, k1, k2, k3, k4, k5, k6, k7, k8, k9,
  kNum0, kNum1, kNum2, kNum3, kNum4, kNum5, kNum6, kNum7, kNum8, kNum9,
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kCount
};

constexpr Key Letter(char upper) { return static_cast<Key>(static_cast<int>(Key::kA) + (upper - 'A')); }
constexpr Key Digit(int n) { return static_cast<Key>(static_cast<int>(Key::k0) + n); }
constexpr Key Keypad(int n) { return static_cast<Key>(static_cast<int>(Key::kNum0) + n); }
constexpr Key Function(int n) { return static_cast<Key>(static_cast<int>(Key::kF1) + n - 1); }

// The keys held at a moment.
class KeyState {
 public:
  bool Held(Key key) const { return (bits_[Index(key) / 64] >> (Index(key) % 64)) & 1; }
  void Set(Key key, bool held) {
    const std::uint64_t bit = std::uint64_t{1} << (Index(key) % 64);
    if (held) {
      bits_[Index(key) / 64] |= bit;
    } else {
      bits_[Index(key) / 64] &= ~bit;
    }
  }
  void Clear() { bits_[0] = bits_[1] = 0; }

 private:
  static int Index(Key key) { return static_cast<int>(key); }
  std::uint64_t bits_[2] = {0, 0};
};

// What the held keys press on the console's pads and buttons:
//   Genesis pad 1: arrows, A (or keypad 1), S (or F4), D (or keypad 4),
//     Enter for Start; Q W E R for X Y Z Mode.
//   Genesis pad 2: T G F H (up, down, left, right), J K L, Space for Start;
//     U I O Y for X Y Z Mode (P is the pause key).
//   Master System / Game Gear pad 1: arrows, A (or keypad 1) button 1, S (or
//     F4) button 2. Master System pad 2: T G F H, J, K. Enter: the Master
//     System's pause button, the Game Gear's Start. F9: the Master System's
//     reset button.
//   SG-1000: keypad 8 2 4 6 or the arrows, keypad 7 or A button 1, keypad 9
//     or S button 2, keypad 0 the reset button.
Input InputFromKeys(Console console, const KeyState& keys);

// The key held to rewind the desktop's game.
inline constexpr Key kRewindKey = Key::kBackspace;

// Save-state keys, acted on when they go down: F5 saves to the current slot,
// F8 loads it, F6 and F7 pick the previous and next of the ten slots.
enum class StateRequest { kNone, kSave, kLoad, kPreviousSlot, kNextSlot };
class StateKeys {
 public:
  // The requests of the keys that went down since the last call (in the
  // order F5, F8, F6, F7).
  std::vector<StateRequest> Poll(const KeyState& keys);

 private:
  bool held_[4] = {};
};

// Scripted keys for batch runs: "60-70:Enter,100-160:Right+A" holds Enter on
// frames 60 to 70 and Right with A on frames 100 to 160, counted from 0 (a
// single frame "5:A" also works). Keys: Up Down Left Right Enter (Return)
// Space Escape A-Z 0-9 Num0-Num9 F1-F12, without regard to case.
struct KeyRange {
  long first = 0, last = 0;  // inclusive
  std::vector<Key> keys;
};
bool ParseKeyScript(const std::string& text, std::vector<KeyRange>& ranges, std::string& error);
// The key of a script name, or Key::kNone.
Key KeyFromName(std::string_view name);
// The keys the script holds during frame `frame`.
KeyState ScriptedKeys(const std::vector<KeyRange>& script, long frame);

// ---------------------------------------------------------- command line

struct CommandLine {
  bool headless = false;
  std::optional<long> frames;
  std::string romPath;
  std::string screenshotPath;
  bool scanlines = false;
  bool debugger = true;
  long saveStateAt = -1;
  bool loadState = false;
  std::vector<KeyRange> keys;
  std::string wavPath;
  std::optional<int> rate;
  std::optional<std::string> scdBiosPath;
  bool unpaced = false;
  bool sixButtonPads = false;
  int region = -1;  // the Genesis version register, or -1 for the header's
  bool help = false;
  bool version = false;
  bool splash = true;  // the desktop's splash at start

  // Recording a run (pictures, sound, scripted keys) is batch work.
  bool WantsHeadless() const { return headless || !screenshotPath.empty() || !wavPath.empty() || !keys.empty(); }
};

// The text of --help.
extern const char* const kUsage;
// The program's version ("0.51"), as the build gives it.
extern const char* const kVersion;
// False after printing to stderr what is wrong with the command line.
bool ParseCommandLine(int argc, const char* const* argv, CommandLine& line);
// The sound rates the program offers.
constexpr int kSoundRates[] = {8192, 11025, 22050, 44100, 48000};
constexpr int kDefaultSoundRate = 22050;

// -------------------------------------------------------------- messages

// Where the user hears of what went wrong: a message box in a window, a line
// on stderr in batch use.
class Reporter {
 public:
  virtual ~Reporter() = default;
  virtual void Show(const std::string& text, const std::string& caption) = 0;
  void Tell(const std::string& text) { Show(text, kProgramCaption); }
};

// Batch use: "caption: text" on stderr.
class StderrReporter : public Reporter {
 public:
  void Show(const std::string& text, const std::string& caption) override;
};

// The text console beside the program (the debugger's), where notes that
// need no answer go: what the SegaCD unit did with its files, what a machine
// noticed while it ran.
void ConsoleNote(const std::string& text);

// The debugger's console on the program's terminal (stdin and stdout).
class TerminalDebugConsole : public DebugConsole {
 public:
  void Open() override { terminal_.Open(); }
  void Close() override { terminal_.Close(); }
  void Clear() override { terminal_.Clear(); }
  void SetTitle(const std::string& title) override { terminal_.SetTitle(title); }
  void RestoreScreen() override { terminal_.RestoreScreen(); }
  bool Write(const char* text, std::size_t length) override { return terminal_.Write(text, length); }
  int ReadKey() override { return terminal_.ReadKey(); }
  void StartBreakWatch() override { terminal_.StartBreakWatch(); }
  bool BreakRequested() override { return terminal_.BreakRequested(); }
  void StopBreakWatch() override { terminal_.StopBreakWatch(); }

 protected:
  host::TerminalConsole terminal_;
};

// Every Genesis game starts in the 68000 debugger on the console (unless the
// user asked otherwise): the command loop on the machine's first 68000, until
// the user leaves it.
void EnterDebugger(Machine& machine);

// The user's language for the texts (resources::kEnglish, ...), from the
// locale (LC_ALL, LC_MESSAGES, LANG): German, Italian or Spanish when it
// names one, English otherwise.
int LanguageFromLocale();
// The string-table text with this id in the language.
std::string ResourceText(int id, int language);

// ----------------------------------------------------------------- images

// The console an extension (".SMD", ".bin", ...) runs on, or none.
std::optional<Console> ConsoleForExtension(const char* extension);
// The extension of a path's file name from its last '.', or null (folders
// and a name's leading '.' do not count).
const char* FindExtension(const char* path);
// The message for a file whose extension no console takes.
std::string RefusedExtensionMessage(const std::string& path);

// An image read into memory and the console it runs on.
struct Image {
  Console console = Console::kGenesis;
  std::vector<std::uint8_t> bytes;
  // What the image's own files are named after: the file opened (after a
  // name differing only in case was taken for a missing one), or the
  // archive it came from.
  std::string path;
  // The archive member's name, for an image read from a ZIP archive.
  std::string memberName;
  // The built-in demo: it plays at once, never stopping in the debugger,
  // since there is nothing of the user's to debug in it.
  bool builtIn = false;
};

// The longest path an image can be opened by.
constexpr std::size_t kMaxImagePath = 255;
// Opens the image the user chose: a file by its extension, or the first
// member of a .ZIP archive with an image extension. False after telling the
// user why nothing could be read. `language` picks the archive messages'
// texts.
bool OpenImage(const std::string& chosen, Image& image, Reporter& reporter, int language);
// The built-in demo cartridge, run when no image is named. Its files (save
// states, screenshots) are named after kDemoImageName in the user's data
// folder.
inline constexpr const char* kDemoImageName = "demo.bin";
Image DemoImage();

// ------------------------------------------------- the files of a game

// The file that belongs to the image at imagePath: beside it, named like it,
// with `extension` (".gs0", ".srm") in place of the image's own (the file
// name's text from its last '.'; a name without one, or whose only '.' starts
// it, keeps all of it). For an image read from an archive, imagePath is the
// archive's path.
//   /games/v1.2/a.bin -> /games/v1.2/a.gs0     /x/.roms/hello.bin -> /x/.roms/hello.gs0
std::string CompanionFilePath(const std::string& imagePath, const std::string& extension);
// Where earlier versions kept that file: the path they were given (the
// image's, or for an archive the member's bare name, which they extracted
// into the current directory), upper-cased, cut at its first '.' after any
// leading ones, with `extension` appended.
std::string LegacyCompanionFilePath(const std::string& imagePath, const std::string& memberName,
                                    const std::string& extension);

// Changes of battery-backed cartridge RAM reach its file this many frames
// (about two seconds) after the first of them, and when the game ends.
constexpr long kCartridgeRamFlushFrames = 120;
// The SegaCD's files: the BIOS's first 128 KB are used; the backup memory
// (64 KB) lives in the user's data folder under this name.
constexpr std::size_t kSegaCdBiosSize = 0x20000;
constexpr std::size_t kSegaCdBackupSize = 0x10000;
inline constexpr const char* kSegaCdBackupFileName = "scd_backup.ram";

using MachineFactory = std::function<std::unique_ptr<Machine>(Console, std::span<const std::uint8_t>,
                                                              const MachineOptions&, std::string&)>;

// How games are set up (the command line's and the menu's choices).
struct GameSettings {
  int sampleRate = kDefaultSoundRate;
  bool sixButtonPads = false;
  int region = -1;
  std::optional<std::string> segaCdBiosPath;  // named with --scd-bios
};

// A running game: its machine and the files that belong to it. Front ends
// call it between frames.
class Game {
 public:
  // Reads the image's files (the cartridge RAM's; for the Genesis the SegaCD
  // BIOS and backup memory) and creates the machine. Null after telling the
  // user why the image cannot run.
  static std::unique_ptr<Game> Start(Image image, const GameSettings& settings, const MachineFactory& factory,
                                     Reporter& reporter);
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  Machine& machine() { return *machine_; }
  const Machine& machine() const { return *machine_; }
  Console console() const { return image_.console; }
  const Image& image() const { return image_; }

  // After every frame run: cartridge RAM written a while after it changed,
  // and the machine's notes on the console.
  void FrameDone();

  // Save states: the slot files beside the image hold machine().save_state().
  // Failures are told; a missing file only when reportMissing is set.
  int slot() const { return slot_; }
  void SelectSlot(int slot) { slot_ = ((slot % 10) + 10) % 10; }
  std::string SlotPath() const;
  bool SaveState();
  bool LoadState(bool reportMissing);
  // The save-state keys' requests (F5, F8, F6, F7).
  void Serve(StateRequest request);

  // The game ends: changed cartridge RAM and SegaCD backup memory are written.
  // Also done by the destructor. The game may run on afterwards (and be
  // ended again): only what changed since is written then.
  void End();

 private:
  Game(Image image, Reporter& reporter);
  void WriteCartridgeRam();
  void ReadSegaCdFiles(MachineOptions& options, std::vector<std::string>& notes);
  void MoveLegacyBackupIfAny();
  void StoreSegaCdBackup();

  Image image_;
  Reporter& reporter_;
  std::unique_ptr<Machine> machine_;
  int slot_ = 0;
  long frames_ = 0;

  // Cartridge RAM: its file, what the file holds (as far as known), the
  // machine's write count last seen, and a change waiting since a frame.
  std::string ramPath_;
  std::vector<std::uint8_t> ramStored_;
  std::uint64_t ramWrites_ = 0;
  bool ramDirty_ = false;
  long ramDirtySince_ = 0;
  bool ramFailureTold_ = false;

  // SegaCD backup memory: where it is kept, whether it may be written there,
  // and what it held at the start (an unchanged memory is not written).
  std::string backupPath_;
  bool backupWritable_ = false;
  bool legacyBackup_ = false;  // read from an earlier version's file, to be moved
  std::vector<std::uint8_t> backupAtStart_;
};

// ----------------------------------------------------- pictures and sound

// A presented picture (video::ComposeFrame makes it from a machine's).
using video::Frame;

// Writes the frame as an 8-bit RGB PNG (written safely, host::OutputFile).
// False with the reason.
bool WritePng(const std::string& path, const Frame& frame, std::string& error);

// The 44-byte header of a 16-bit stereo PCM WAV file whose sample data is
// dataBytes long.
constexpr std::size_t kWavHeaderBytes = 44;
std::array<std::uint8_t, kWavHeaderBytes> WavHeader(int rate, std::uint32_t dataBytes);

// A WAV file written while the sound plays, so that a run of any length keeps
// none of its sound in memory. The output is written safely (OutputFile); its
// header is completed at the end, or, on a FIFO or a device, where nothing
// can be gone back to, written first claiming the largest size a WAV allows.
class WavRecorder {
 public:
  // False with the reason when the output cannot be written.
  bool Open(const std::string& path, std::string& error);
  bool IsOpen() const { return output_.Stream() != nullptr; }
  // Sound bytes (16-bit little-endian stereo pairs) played at rate Hz;
  // failures are kept for Finish.
  void Append(const std::uint8_t* data, std::size_t bytes, int rate);
  void Append(const Sound& sound, int rate);
  // Completes the file; `rate` serves when no sound was appended. False with
  // the reason (the first failure met while writing, if any).
  bool Finish(int rate, std::string& error);

 private:
  bool WriteHeader(std::uint32_t dataBytes);
  void Fail(const std::string& reason);

  host::OutputFile output_;
  std::string path_;
  std::string error_;
  int rate_ = 0;
  bool headerWritten_ = false;
  std::uint64_t dataBytes_ = 0;
  std::uint8_t carry_[4] = {};
  std::size_t carried_ = 0;
};

// ------------------------------------------------------------------ rewind

// The last stretch of a game's states, kept in memory to step back through.
// Each state is stored as its difference from the state after it (zero runs
// shortened, then deflated), and the newest whole, so a long history of
// mostly unchanged states costs little. Stepping back takes the newest.
class RewindHistory {
 public:
  // Keeps at most `capacity` states (30 s at 60 frames a second by default).
  explicit RewindHistory(std::size_t capacity = 1800);
  // A state to come back to (the state before a frame). States of another
  // size than the last ones (another game) start the history afresh.
  void Push(std::span<const std::uint8_t> state);
  // Takes the newest state out into `state`; false when none is left.
  bool Pop(std::vector<std::uint8_t>& state);
  void Clear();
  std::size_t size() const { return deltas_.size() + (newest_.empty() ? 0 : 1); }
  // Bytes held for the states (the newest and the stored differences).
  std::size_t MemoryBytes() const;

 private:
  std::size_t capacity_;
  std::vector<std::uint8_t> newest_;
  std::deque<std::vector<std::uint8_t>> deltas_;  // oldest first; each against the next newer
  std::size_t deltaBytes_ = 0;
  std::vector<std::uint8_t> scratch_;
};

}  // namespace quillon::frontend
