// The platform layer: everything the shell, the frame loops, the presenter, the
// sound stream and the debugger console need from the machine they run on.
//
// The program was shaped around a desktop window system: windows with
// procedures, a message queue, a key-state test, modal message boxes, an
// open-file dialog, a lockable back surface, a looping sound buffer and a text
// console. This header offers exactly those services in those terms. The
// message queue and the window registry are shared code (host.cpp); the rest
// is delegated to one installed back end (headless for tests and batch runs,
// desktop for interactive use).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace host {

// ---------------------------------------------------------------- messages

using Window = std::uint32_t;  // 0: no window
constexpr Window kNoWindow = 0;

// Message numbers, with the values the shell's window procedure was written for.
constexpr std::uint32_t WM_CREATE = 0x0001;
constexpr std::uint32_t WM_DESTROY = 0x0002;
constexpr std::uint32_t WM_SIZE = 0x0005;
constexpr std::uint32_t WM_PAINT = 0x000F;
constexpr std::uint32_t WM_CLOSE = 0x0010;
constexpr std::uint32_t WM_QUIT = 0x0012;
constexpr std::uint32_t WM_KEYDOWN = 0x0100;
constexpr std::uint32_t WM_KEYUP = 0x0101;
constexpr std::uint32_t WM_CHAR = 0x0102;
constexpr std::uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr std::uint32_t WM_COMMAND = 0x0111;

struct Message {
  Window window = kNoWindow;
  std::uint32_t message = 0;
  std::uintptr_t wParam = 0;
  std::intptr_t lParam = 0;
};

using WindowProc = std::intptr_t (*)(Window, std::uint32_t, std::uintptr_t, std::intptr_t);

// Takes the oldest pending message, if any, without waiting. The back end's
// own events (window close, keys, menu clicks) are turned into messages first.
bool PeekMessage(Message& out);
void PostMessage(Window window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
// Queues WM_QUIT (wParam = exit code); it is taken after the messages already queued.
void PostQuitMessage(int exitCode);
// Hands a message to its window's procedure; 0 when the window does not exist.
std::intptr_t DispatchMessage(const Message& message);
// What a procedure returns for messages it leaves alone.
std::intptr_t DefWindowProc(Window window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
// Drops every pending message (used between scripted runs in tests).
void ClearMessages();

// ----------------------------------------------------------------- windows

enum class WindowShape {
  Splash,      // borderless, screen-sized, on top
  FullScreen,  // borderless, screen-sized
  Fixed,       // caption and close box, not resizable
  Resizable,   // ordinary resizable window
};

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

struct WindowSpec {
  WindowShape shape = WindowShape::Resizable;
  int width = 0, height = 0;  // outer size
  std::string title;
  bool hasMenu = false;
  WindowProc procedure = nullptr;
};

// Creates the window and delivers WM_CREATE to its procedure before returning,
// as the shell expects. Returns kNoWindow on failure.
Window CreateWindow(const WindowSpec& spec);
// Delivers WM_DESTROY, then forgets the window.
void DestroyWindow(Window window);
bool IsWindow(Window window);
void MoveWindow(Window window, int x, int y, int width, int height, bool repaint);
Rect GetWindowRect(Window window);
void SetWindowTitle(Window window, const std::string& title);
std::string GetWindowTitle(Window window);
void CheckMenuItem(Window window, int commandId, bool checked);
bool IsMenuItemChecked(Window window, int commandId);
void SetFocus(Window window);
int ScreenWidth();
int ScreenHeight();

// --------------------------------------------------------------- keyboard

// Virtual key codes the pads, keypads and shortcuts use.
constexpr int VK_RETURN = 0x0D;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_NUMPAD0 = 0x60;  // numeric keypad 0-9 are 0x60-0x69
constexpr int VK_F1 = 0x70;       // F1-F12 are 0x70-0x7B
// Letters and digits use their upper-case ASCII codes ('A' = 0x41, '0' = 0x30).

// True while the key is held.
bool IsKeyDown(int virtualKey);

// ---------------------------------------------------------------- dialogs

// A modal message with an OK button. A null caption shows the system's default
// caption ("Error").
void MessageBox(Window owner, const std::string& text, const char* caption);

struct FileFilter {
  std::string description;
  std::string patterns;  // "*.SMD;*.BIN"
};

struct OpenFileRequest {
  Window owner = kNoWindow;
  std::vector<FileFilter> filters;
  std::string title;
  std::size_t bufferSize = 260;  // the chosen path must fit, terminator included
};

// Returns true with the chosen path, or false with an error code in errorCode
// (0 when the user cancelled; otherwise one of the common-dialog error codes,
// 0x3003 when the path does not fit the buffer).
bool GetOpenFileName(const OpenFileRequest& request, std::string& path, std::uint32_t& errorCode);

// ------------------------------------------------------------ presentation

// Result codes of the display calls; failures use the codes the presenter maps
// to its messages.
constexpr std::uint32_t DD_OK = 0;
constexpr std::uint32_t DDERR_GENERIC = 0x80004005;
constexpr std::uint32_t DDERR_OUTOFMEMORY = 0x8007000E;
constexpr std::uint32_t DDERR_INVALIDPARAMS = 0x80070057;
constexpr std::uint32_t DDERR_INVALIDOBJECT = 0x88760082;
constexpr std::uint32_t DDERR_SURFACELOST = 0x887601C2;
constexpr std::uint32_t DDERR_WASSTILLDRAWING = 0x8876021C;

struct PixelFormat {
  int bitsPerPixel = 0;
  std::uint32_t greenMask = 0;
};

// The display: one primary (the window or the screen) and one back surface the
// blitters fill.
std::uint32_t DisplayOpen(Window window, bool fullScreen);       // cooperative level / display acquisition
std::uint32_t DisplaySetMode(int width, int height, int bits);   // full screen only
std::uint32_t DisplayCreateBackSurface(int width, int height);   // the surface the blitters write
std::uint32_t DisplayGetPixelFormat(PixelFormat& format);
// Lends the back surface's pixels (rows packed at width x bytes per pixel).
std::uint32_t DisplayLock(void*& pixels);
std::uint32_t DisplayUnlock();
// Shows the rectangle (0, 0, width, height) of the back surface.
std::uint32_t DisplayShow(int width, int height);
void DisplayClose();

// ------------------------------------------------------------------ sound

// A looping buffer of 16-bit stereo samples, written one segment at a time.
struct AudioDevice;
struct AudioBuffer;

AudioDevice* AudioCreateDevice();
bool AudioSetCooperativeLevel(AudioDevice* device, Window window);
bool AudioCreatePrimary(AudioDevice* device);
bool AudioSetFormat(AudioDevice* device, int rate);
bool AudioPlayPrimary(AudioDevice* device);
AudioBuffer* AudioCreateBuffer(AudioDevice* device, int rate, std::uint32_t bytes);
bool AudioPlay(AudioBuffer* buffer);  // from its current position, looping
bool AudioStop(AudioBuffer* buffer);
// Locks bytes at offset; a lock that wraps gives a second region.
bool AudioLock(AudioBuffer* buffer, std::uint32_t offset, std::uint32_t bytes, void*& first,
               std::uint32_t& firstBytes, void*& second, std::uint32_t& secondBytes);
void AudioUnlock(AudioBuffer* buffer, void* first, std::uint32_t firstBytes, void* second,
                 std::uint32_t secondBytes);
void AudioReleaseBuffer(AudioBuffer* buffer);
void AudioReleasePrimary(AudioDevice* device);
void AudioReleaseDevice(AudioDevice* device);

// ---------------------------------------------------------------- console

void ConsoleOpen();
void ConsoleClose();
void ConsoleClear();
void ConsoleSetTitle(const std::string& title);
bool ConsoleWrite(const char* text, std::size_t length);
// Waits for one key: 1 cursor down, 2 up, 3 left, 4 right, otherwise the
// character; 0 for a key without a character. At the end of the input the
// console reads "q" and Enter for ever.
int ConsoleReadKey();
// For a console command that may run for long (running to an address):
// between ConsoleStartBreakWatch and ConsoleStopBreakWatch, Ctrl+C stops the
// command instead of the program, and ConsoleBreakRequested tells whether
// the command should stop: Ctrl+C was pressed, a key was pressed on a
// terminal (the key is used up), or the input has ended.
void ConsoleStartBreakWatch();
bool ConsoleBreakRequested();
void ConsoleStopBreakWatch();

// ------------------------------------------------------------------ files

// Inputs (images, the BIOS, save states to load) are opened by the path the
// user gave. Only when nothing exists there is each component that does not
// exist as written matched without regard to case against the entries of its
// directory (an exact match always wins), so images copied from a case-blind
// disk still open; a final component that matches nothing is kept as written.
// Outputs are never matched this way: they are written exactly where named.
std::string ResolvePath(const std::string& path);
// Opens an input for reading (a mode starting with 'r', without '+') through
// ResolvePath, refusing anything but a regular file (a directory or a device
// cannot be an image). Any other mode opens the path exactly as given.
std::FILE* OpenFile(const std::string& path, const char* mode);
// Exact paths: these are used on outputs.
bool RemoveFile(const std::string& path);
bool RenameFile(const std::string& from, const std::string& to);

// An output file written so that nothing the user has is lost or written
// through by accident:
// - a regular file (or a new name) is written to a temporary file of a
//   unique name beside it, created exclusively (an existing name, a planted
//   link included, is never opened), and renamed over it only when every
//   byte is written and synced, so a failed write leaves the old file whole
//   and two runs writing the same output never mix their bytes;
// - a symbolic link is followed: its destination is written that way, and
//   the link stays a link;
// - a FIFO or a device is written directly (there is nothing to replace);
// - a file the user cannot write (no write permission) is reported and left
//   alone, as is a folder or anything else that is not a file.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();  // an output neither committed nor abandoned is abandoned
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // False with the reason in error when the output cannot be written.
  bool Open(const std::string& path, std::string& error);
  // The stream to write to while open; null otherwise.
  std::FILE* Stream() const { return stream_; }
  // False for a FIFO or a device, which is written as a stream only.
  bool Seekable() const { return !direct_; }
  // Finishes the output: for a temporary, flushes, syncs and renames it over
  // the target. False with the reason in error (the old file then stays).
  bool Commit(std::string& error);
  // Drops what was written (a temporary is removed; the target is untouched).
  void Abandon();

 private:
  std::string path_;       // as the user named it (for messages)
  std::string target_;     // where the bytes end up (links followed)
  std::string temporary_;  // empty when written directly
  std::FILE* stream_ = nullptr;
  bool direct_ = false;
};

// The folder for the user's data kept between runs (the SegaCD backup
// memory): $XDG_DATA_HOME/quillon, or ~/.local/share/quillon when that is
// not set (or not an absolute path). Empty when no home folder is known. The
// folder may not exist yet.
std::string UserDataDirectory();

// Makes `parts`, one after the other, the whole content of the output at
// path, as OutputFile writes it. False with the reason in error. (The
// temporary's name is always a unique one of its own; `temporary` is no
// longer used and stays for existing callers.)
bool ReplaceFile(const std::string& path, std::initializer_list<std::span<const std::uint8_t>> parts,
                 std::string& error, const std::string& temporary = {});

// ------------------------------------------------------------- time, frames

// Milliseconds on a free-running clock.
std::uint32_t TimeMs();
void Sleep(std::uint32_t ms);

// Every console frame loop calls this once per emulated frame. Batch runs
// count frames here (scripted keys, frame limit).
void FrameCompleted();
// True once the run has completed as many frames as it was asked to run (at
// once for a limit of 0): frame loops then stop before the next frame.
bool FrameLimitReached();

}  // namespace host
