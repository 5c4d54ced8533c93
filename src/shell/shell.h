// The host shell: start-up and the main message loop, the main window's
// procedure with the user options, the opening of images and the choice of a
// console driver, and the abstract console driver every console implements.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "host/host.h"

// The caption of every message box the program shows.
inline constexpr const char* kProgramCaption = "Quillon .51a";

// The driver of one console. Slot order of the virtual operations matters to
// nobody here, but it is kept as the design gives it.
class ConsoleDriver {
 public:
  virtual ~ConsoleDriver() = default;
  // Sets the console up; each concrete constructor calls it directly.
  virtual bool Init() = 0;
  // Reads the image named by path; false after a message box on failure.
  virtual bool LoadRom(const char* path) = 0;
  // Installs the CPUs' maps and resets them.
  virtual void Reset() = 0;
  // The frame loop; returns when the running flag is cleared.
  virtual void Run() = 0;
  virtual std::uint8_t* GetRomBuffer(std::uint32_t size) = 0;
  // Extra pixels on each side of a 320-pixel frame-buffer line.
  virtual std::int8_t GetBorderWidth() = 0;

 protected:
  ConsoleDriver() = default;
};

// Menu command ids.
enum MenuCommand : int {
  kCmdLoadRom = 40001,
  kCmdExit = 40002,
  kCmdAbout = 40005,
  kCmdScanlines = 40006,
  kCmdSoundEnabled = 40007,
  kCmdRate8192 = 40009,
  kCmdRate11025 = 40011,
  kCmdRate22050 = 40012,
  kCmdBuffers4 = 40015,
  kCmdBuffers8 = 40016,
  kCmdBuffers12 = 40017,
  kCmdBuffers24 = 40018,
  kCmdSimple = 40019,
  kCmdPause = 40020,
};

// The shell's globals: window handles, the loop flags and the user options.
// Frame loops read and write them.
struct ShellState {
  host::Window mainWindow = host::kNoWindow;
  host::Window splashWindow = host::kNoWindow;
  bool quit = false;     // set when WM_QUIT is taken by any loop
  bool running = false;  // a console's frame loop runs while it is set

  // Options.
  bool scanlines = false;
  std::uint32_t fullScreen = 0;
  bool simple = false;
  bool pause = false;
  std::int32_t frameSkip = 0;
  std::int32_t menuRate = 22050;
  std::int32_t menuBufferCount = 12;

  // The driver in use, or none. Owned here.
  ConsoleDriver* currentDriver = nullptr;

  // Batch use (no one to look at the screen): a failed load of the image
  // named on the command line ends the run instead of starting the console.
  bool batch = false;
  // false: images are loaded but their consoles are not started (used to
  // check the loading path alone, as the loading fuzzer does).
  bool startConsoles = true;
  // The outcome of the last image opening: true when a driver loaded it (and,
  // for a console that checks its image as it starts, could start it).
  bool lastLoadSucceeded = false;
  // The file last chosen to open, as chosen (for a zipped image, the archive):
  // what a game's saved data is named after.
  std::string openedPath;

  // The image last opened from an archive: the archive's path (which the
  // driver is given as the image's path, so that what belongs to the image
  // lies beside the archive), the member's name and, while the driver loads
  // it, the member's bytes. Empty when the last image was a file of its own.
  struct ArchiveImage {
    std::string archivePath;
    std::string memberName;
    std::vector<std::uint8_t> bytes;
  };
  ArchiveImage archiveImage;

  // The language of the texts (resources::kEnglish, ...).
  int language = 1033;
};

extern ShellState shell;

// Puts the shell's globals back to their program-start values (tests).
void ShellResetState();

// ---- image opening

// Shows the open dialog and starts the chosen image's console; returns after
// that console's Run has returned. 0 after a file was accepted, -1 when the
// dialog failed or was cancelled, or OpenZippedRom's result for an archive.
int OpenRomFile(host::Window owner);
// Shows the message for a common-dialog error code; nothing for 0.
void ReportDialogError(std::uint32_t errorCode, host::Window owner);
// Extracts, loads and runs the first known image of an archive.
int OpenZippedRom(const char* path);
// The string-table text with this id in the user's language, in a shared
// buffer that the next call overwrites.
const char* LoadResourceText(int id);
// The user's language from the locale (LC_ALL, LC_MESSAGES, LANG): German,
// Italian or Spanish when it names one, English otherwise.
int LanguageFromLocale();

// The driver for an extension (".SMD", ".bin", ...), or none.
ConsoleDriver* CreateDriverForExtension(const char* extension);
// The message for a file whose extension no console takes; it names the
// accepted ones.
std::string RefusedExtensionMessage(const std::string& path);

// ---- files that belong to an image (save states, cartridge RAM)

// The file that belongs to the image at imagePath: beside it, named like it,
// with `extension` (".gs0", ".srm") in place of the image's own extension
// (the file name's text from its last '.'; a name without one, or whose only
// '.' starts it, keeps all of it). The image's case is kept. For an image
// read from an archive, imagePath is the archive's path.
//   /games/v1.2/a.bin -> /games/v1.2/a.gs0     /x/.roms/hello.bin -> /x/.roms/hello.gs0
std::string CompanionFilePath(const std::string& imagePath, const std::string& extension);
// Where earlier versions of this program kept that file: the path they were
// given (the image's, or for an archive the member's bare name, which they
// had extracted into the current directory), upper-cased, cut at its first
// '.' after any leading ones, with `extension` appended. Files there are
// still read when none exists under the new name.
std::string LegacyCompanionFilePath(const std::string& imagePath, const std::string& extension);

// ---- helpers for the drivers' image loading

// Shows a message box owned by the main window with the program's caption.
void ShowProgramMessage(const std::string& text);
// Opens an image for reading and learns its size. On failure shows "Error
// Opening File" or "Unable to read file size" and returns null. While an
// archive's member is being loaded, its archive's path opens the member's
// bytes in memory.
std::FILE* OpenImageFile(const char* path, std::uint32_t& size);

// ---- what every console's frame loop does between frames

// Stops the running console and the program once the run has had all the
// frames it was asked for (none for a limit of 0). Otherwise takes at most
// one pending message: WM_QUIT stops the running console and the program;
// any other message is dispatched, so menu commands run from
// here. A command may start another console, which ends the calling driver's
// object: a frame loop uses nothing of its object after this returns unless
// the running flag is still set.
void ServeOneMessage();

// The frame rate shown in the title: frames counted over more than a second.
class FpsMeter {
 public:
  // Counts a frame; true when more than a second has passed since the last
  // measure and `fps` holds a new value. The first measure starts from time
  // 0 of the host's clock, so the first value shown is 0.
  bool FrameDone();
  std::uint32_t fps = 0;

 private:
  std::uint32_t frames_ = 0;
  std::uint32_t secondStart_ = 0;
};

// ---- start-up and the main window

// The main window's procedure (menu commands and keys).
std::intptr_t MainWindowProc(host::Window window, std::uint32_t message, std::uintptr_t wParam,
                             std::intptr_t lParam);
// Creates the main window in the shape the options choose.
bool CreateMainWindow();

struct StartOptions {
  std::string romPath;  // opened as if chosen with Load Rom; empty for none
};
// The program from start-up to shutdown; returns the exit code.
int ShellMain(const StartOptions& options);
