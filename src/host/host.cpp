// The shared half of the platform layer: the message queue, the window
// registry and the sound buffers' memory. Everything else goes to the
// installed back end.
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <set>

#include "host/backend.h"

namespace host {

// Holds only whether a primary buffer exists; AudioSetFormat and AudioPlayPrimary refuse without
// it.
struct AudioDevice {
  bool primary = false;
};

// Owns the sound bytes. Back ends see them only through Info (pointer, size, rate); the vector is
// sized once in AudioCreateBuffer, so that pointer stays the same for the buffer's life.
struct AudioBuffer {
  std::vector<std::uint8_t> data;
  int rate = 0;
  AudioBufferInfo Info() const { return {data.data(), static_cast<std::uint32_t>(data.size()), rate}; }
};

namespace {

// The host's own copy of a window's rectangle, title and checked menu items, so the Get and Is
// queries answer without asking the back end.
struct WindowRecord {
  WindowSpec spec;
  Rect rect;
  std::string title;
  std::set<int> checkedItems;
};

struct HostState {
  Backend* backend = nullptr;
  std::deque<Message> queue;
  std::map<Window, WindowRecord> windows;
  Window nextWindow = 1;
};

// A function-local static is built on first use, so calls made during other static initialisation
// still find it.
HostState& State() {
  static HostState state;
  return state;
}

Backend& TheBackend() {
  Backend* backend = State().backend;
  if (!backend) {
    // Every program installs a back end first thing; reaching this is a
    // programming error, not a user's.
    std::fputs("quillon: no host back end installed\n", stderr);
    std::abort();
  }
  return *backend;
}

WindowRecord* FindWindow(Window window) {
  auto it = State().windows.find(window);
  return it == State().windows.end() ? nullptr : &it->second;
}

}  // namespace

// Drops queued messages and forgets every window without sending WM_DESTROY or calling
// WindowDestroyed, and window numbering restarts at 1.
void InstallBackend(Backend* backend) {
  HostState& state = State();
  state.backend = backend;
  state.queue.clear();
  state.windows.clear();
  state.nextWindow = 1;
}

Backend* CurrentBackend() { return State().backend; }

// ---------------------------------------------------------------- messages

bool PeekMessage(Message& out) {
  // The back end is pumped first, so messages it posts while handling events are returned by this
  // same call, in the order posted.
  TheBackend().PumpEvents();
  auto& queue = State().queue;
  if (queue.empty()) return false;
  out = queue.front();
  queue.pop_front();
  return true;
}

void PostMessage(Window window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  State().queue.push_back({window, message, wParam, lParam});
}

void PostQuitMessage(int exitCode) {
  PostMessage(kNoWindow, WM_QUIT, static_cast<std::uintptr_t>(exitCode), 0);
}

// Pushed to the front, so this quit is the next message read, ahead of anything already queued.
void PostQuitMessageNow(int exitCode) {
  State().queue.push_front({kNoWindow, WM_QUIT, static_cast<std::uintptr_t>(exitCode), 0});
}

std::intptr_t DispatchMessage(const Message& message) {
  WindowRecord* record = FindWindow(message.window);
  // A message for an unknown or destroyed window, or for one without a procedure, is dropped and
  // gives 0.
  if (!record || !record->spec.procedure) return 0;
  return record->spec.procedure(message.window, message.message, message.wParam, message.lParam);
}

std::intptr_t DefWindowProc(Window, std::uint32_t, std::uintptr_t, std::intptr_t) { return 0; }

void ClearMessages() { State().queue.clear(); }

// ----------------------------------------------------------------- windows

Window CreateWindow(const WindowSpec& spec) {
  HostState& state = State();
  // The record is stored before WindowCreated, so GetWindowRect and GetWindowTitle already answer
  // during that call. If the back end refuses, the record is erased and the spent number is not
  // reused. WM_CREATE is sent only to an accepted window.
  Window window = state.nextWindow++;
  WindowRecord record;
  record.spec = spec;
  record.title = spec.title;
  // Rectangles are kept as edges, starting at the origin with the spec's size.
  record.rect = {0, 0, spec.width, spec.height};
  state.windows[window] = record;
  if (!TheBackend().WindowCreated(window, spec)) {
    state.windows.erase(window);
    return kNoWindow;
  }
  if (spec.procedure) spec.procedure(window, WM_CREATE, 0, 0);
  return window;
}

void DestroyWindow(Window window) {
  WindowRecord* record = FindWindow(window);
  if (!record) return;
  // WM_DESTROY reaches the procedure while the window is still registered, before the back end is
  // told and the record erased.
  if (record->spec.procedure) record->spec.procedure(window, WM_DESTROY, 0, 0);
  TheBackend().WindowDestroyed(window);
  State().windows.erase(window);
}

bool IsWindow(Window window) { return FindWindow(window) != nullptr; }

void MoveWindow(Window window, int x, int y, int width, int height, bool) {
  WindowRecord* record = FindWindow(window);
  if (!record) return;
  // Stored as edges: x 10, y 20, width 100 and height 50 give {10, 20, 110, 70}. The last argument
  // is ignored.
  record->rect = {x, y, x + width, y + height};
  TheBackend().WindowMoved(window, record->rect);
}

// Unlike MoveWindow, only records the rectangle and does not tell the back end.
void NoteWindowRect(Window window, const Rect& rect) {
  if (WindowRecord* record = FindWindow(window)) record->rect = rect;
}

Rect GetWindowRect(Window window) {
  WindowRecord* record = FindWindow(window);
  return record ? record->rect : Rect{};
}

void SetWindowTitle(Window window, const std::string& title) {
  WindowRecord* record = FindWindow(window);
  if (!record) return;
  record->title = title;
  TheBackend().WindowTitleChanged(window, title);
}

std::string GetWindowTitle(Window window) {
  WindowRecord* record = FindWindow(window);
  return record ? record->title : std::string();
}

void CheckMenuItem(Window window, int commandId, bool checked) {
  WindowRecord* record = FindWindow(window);
  // For a window without a menu the change is ignored and the back end is not told.
  if (!record || !record->spec.hasMenu) return;
  if (checked) {
    record->checkedItems.insert(commandId);
  } else {
    record->checkedItems.erase(commandId);
  }
  TheBackend().MenuCheckChanged(window, commandId, checked);
}

bool IsMenuItemChecked(Window window, int commandId) {
  WindowRecord* record = FindWindow(window);
  return record && record->checkedItems.count(commandId) != 0;
}

void SetFocus(Window window) { TheBackend().FocusChanged(window); }
int ScreenWidth() { return TheBackend().ScreenWidth(); }
int ScreenHeight() { return TheBackend().ScreenHeight(); }

bool IsKeyDown(int virtualKey) { return TheBackend().IsKeyDown(virtualKey); }

// ---------------------------------------------------------------- dialogs

void MessageBox(Window owner, const std::string& text, const char* caption) {
  // A null caption becomes "Error".
  TheBackend().MessageBox(owner, text, caption ? caption : "Error");
}

bool GetOpenFileName(const OpenFileRequest& request, std::string& path, std::uint32_t& errorCode) {
  // Reset first, so a back end that sets neither output leaves an empty path and error code 0.
  path.clear();
  errorCode = 0;
  return TheBackend().GetOpenFileName(request, path, errorCode);
}

// ------------------------------------------------------------ presentation

std::uint32_t DisplayOpen(Window window, bool fullScreen) { return TheBackend().DisplayOpen(window, fullScreen); }
std::uint32_t DisplaySetMode(int width, int height, int bits) {
  return TheBackend().DisplaySetMode(width, height, bits);
}
std::uint32_t DisplayCreateBackSurface(int width, int height) {
  return TheBackend().DisplayCreateBackSurface(width, height);
}
std::uint32_t DisplayGetPixelFormat(PixelFormat& format) { return TheBackend().DisplayGetPixelFormat(format); }
std::uint32_t DisplayLock(void*& pixels) { return TheBackend().DisplayLock(pixels); }
std::uint32_t DisplayUnlock() { return TheBackend().DisplayUnlock(); }
std::uint32_t DisplayShow(int width, int height) { return TheBackend().DisplayShow(width, height); }
void DisplayClose() { TheBackend().DisplayClose(); }

// ------------------------------------------------------------------ sound

AudioDevice* AudioCreateDevice() {
  // A device object exists only if the back end opened the device.
  if (!TheBackend().AudioOpenDevice()) return nullptr;
  return new AudioDevice;
}

bool AudioSetCooperativeLevel(AudioDevice* device, Window window) {
  return device && TheBackend().AudioSetCooperativeLevel(window);
}

bool AudioCreatePrimary(AudioDevice* device) {
  if (!device || !TheBackend().AudioCreatePrimary()) return false;
  device->primary = true;
  return true;
}

bool AudioSetFormat(AudioDevice* device, int rate) {
  return device && device->primary && TheBackend().AudioSetFormat(rate);
}

bool AudioPlayPrimary(AudioDevice* device) { return device && device->primary && TheBackend().AudioPlayPrimary(); }

AudioBuffer* AudioCreateBuffer(AudioDevice* device, int rate, std::uint32_t bytes) {
  // Zero-sized buffers are refused. Memory is zero-filled; if the back end refuses, unique_ptr
  // frees it. On success the caller owns the buffer and must hand it to AudioReleaseBuffer.
  if (!device || bytes == 0) return nullptr;
  auto buffer = std::make_unique<AudioBuffer>();
  buffer->data.assign(bytes, 0);
  buffer->rate = rate;
  if (!TheBackend().AudioBufferCreated(buffer->Info())) return nullptr;
  return buffer.release();
}

bool AudioPlay(AudioBuffer* buffer) { return buffer && TheBackend().AudioBufferPlay(buffer->Info()); }

bool AudioStop(AudioBuffer* buffer) {
  if (!buffer) return false;
  TheBackend().AudioBufferStop(buffer->Info());
  return true;
}

bool AudioLock(AudioBuffer* buffer, std::uint32_t offset, std::uint32_t bytes, void*& first,
               std::uint32_t& firstBytes, void*& second, std::uint32_t& secondBytes) {
  first = second = nullptr;
  firstBytes = secondBytes = 0;
  if (!buffer) return false;
  const auto size = static_cast<std::uint32_t>(buffer->data.size());
  // The buffer is a ring: the offset must lie inside it and no more than its whole size can be
  // locked. With a size of 1000, offset 900 and 300 bytes, the first part is 100 bytes at 900 and
  // the second 200 bytes at the start.
  if (offset >= size || bytes > size) return false;
  if (!TheBackend().AudioBufferLock(buffer->Info())) return false;
  first = buffer->data.data() + offset;
  firstBytes = std::min(bytes, size - offset);
  if (firstBytes < bytes) {
    second = buffer->data.data();
    secondBytes = bytes - firstBytes;
  }
  return true;
}

void AudioUnlock(AudioBuffer* buffer, void* first, std::uint32_t firstBytes, void* second,
                 std::uint32_t secondBytes) {
  if (!buffer) return;
  const std::uint8_t* base = buffer->data.data();
  // Offsets are recovered from the pointers relative to the buffer's start. Each non-empty part is
  // reported on its own, so a wrapped write gives two AudioBufferWritten calls, the end part
  // first.
  if (first && firstBytes) {
    TheBackend().AudioBufferWritten(buffer->Info(), static_cast<std::uint32_t>(static_cast<std::uint8_t*>(first) - base),
                                    firstBytes);
  }
  if (second && secondBytes) {
    TheBackend().AudioBufferWritten(buffer->Info(), static_cast<std::uint32_t>(static_cast<std::uint8_t*>(second) - base),
                                    secondBytes);
  }
}

void AudioReleaseBuffer(AudioBuffer* buffer) {
  if (!buffer) return;
  // The back end is told before the memory is freed, so the Info pointer is still valid during the
  // call.
  TheBackend().AudioBufferReleased(buffer->Info());
  delete buffer;
}

void AudioReleasePrimary(AudioDevice* device) {
  // Only clears the flag, without telling the back end; format and primary play then fail until
  // AudioCreatePrimary succeeds again.
  if (device) device->primary = false;
}

void AudioReleaseDevice(AudioDevice* device) {
  if (!device) return;
  // Closes the device at the back end; buffers still alive are not released here.
  TheBackend().AudioCloseDevice();
  delete device;
}

// ---------------------------------------------------------------- console

void ConsoleOpen() { TheBackend().ConsoleOpen(); }
void ConsoleClose() { TheBackend().ConsoleClose(); }
void ConsoleClear() { TheBackend().ConsoleClear(); }
void ConsoleSetTitle(const std::string& title) { TheBackend().ConsoleSetTitle(title); }
bool ConsoleWrite(const char* text, std::size_t length) { return TheBackend().ConsoleWrite(text, length); }
int ConsoleReadKey() { return TheBackend().ConsoleReadKey(); }
void ConsoleStartBreakWatch() { TheBackend().ConsoleStartBreakWatch(); }
bool ConsoleBreakRequested() { return TheBackend().ConsoleBreakRequested(); }
void ConsoleStopBreakWatch() { TheBackend().ConsoleStopBreakWatch(); }

// ------------------------------------------------------------- time, frames

std::uint32_t TimeMs() { return TheBackend().TimeMs(); }
// Pacing is left to the back end; the host only forwards the wait.
void Sleep(std::uint32_t ms) { TheBackend().Sleep(ms); }
void FrameCompleted() { TheBackend().FrameCompleted(); }
// Counting frames and deciding the limit are left entirely to the back end.
bool FrameLimitReached() { return TheBackend().FrameLimitReached(); }

}  // namespace host
