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

// ------------------------------------------------------------------ files

// The program names files the way a case-blind file system lets it: it
// upper-cases the paths users choose and builds new names from them. Each
// path component that does not exist as written is matched without regard to
// case against the entries of its directory (an exact match always wins); a
// final component that matches nothing is kept as written, so new files are
// created under the name the program chose.
std::string ResolvePath(const std::string& path);
// Opens the resolved path with the stdio mode. Opening for reading refuses
// anything but a regular file (a directory or a device cannot be an image).
std::FILE* OpenFile(const std::string& path, const char* mode);
bool RemoveFile(const std::string& path);
// Replaces `to` by `from` in one step.
bool RenameFile(const std::string& from, const std::string& to);
// Makes `parts`, one after the other, the whole content of the file at path.
// They are written to a temporary file beside it (path + ".part" unless one
// is named) that is then renamed over it, so a failed write never leaves a
// broken file in place of a good one. False with the reason in error.
bool ReplaceFile(const std::string& path, std::initializer_list<std::span<const std::uint8_t>> parts,
                 std::string& error, const std::string& temporary = {});

// ------------------------------------------------------------- time, frames

// Milliseconds on a free-running clock.
std::uint32_t TimeMs();
void Sleep(std::uint32_t ms);

// Every console frame loop calls this once per emulated frame. Batch runs
// count frames here (scripted keys, frame limit).
void FrameCompleted();

}  // namespace host
