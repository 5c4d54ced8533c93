// What a back end supplies to the host layer. host.cpp keeps the message
// queue, the window registry and the sound buffers' memory; a back end turns
// them into something a user sees and hears (or records them for tests).
#pragma once

#include <cstdint>
#include <string>

#include "host/host.h"

namespace host {

// The memory of a looping sound buffer lives in host.cpp; back ends play it.
struct AudioBufferInfo {
  const std::uint8_t* data = nullptr;
  std::uint32_t bytes = 0;
  int rate = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Turns pending platform events into posted messages (close, keys, menu).
  virtual void PumpEvents() {}

  // Window registry notifications; the registry itself is shared.
  virtual bool WindowCreated(Window window, const WindowSpec& spec) = 0;
  virtual void WindowDestroyed(Window window) = 0;
  virtual void WindowMoved(Window, const Rect&) {}
  virtual void WindowTitleChanged(Window, const std::string&) {}
  virtual void MenuCheckChanged(Window, int, bool) {}
  virtual void FocusChanged(Window) {}
  virtual int ScreenWidth() = 0;
  virtual int ScreenHeight() = 0;

  virtual bool IsKeyDown(int virtualKey) = 0;

  virtual void MessageBox(Window owner, const std::string& text, const std::string& caption) = 0;
  virtual bool GetOpenFileName(const OpenFileRequest& request, std::string& path,
                               std::uint32_t& errorCode) = 0;

  virtual std::uint32_t DisplayOpen(Window window, bool fullScreen) = 0;
  virtual std::uint32_t DisplaySetMode(int width, int height, int bits) = 0;
  virtual std::uint32_t DisplayCreateBackSurface(int width, int height) = 0;
  virtual std::uint32_t DisplayGetPixelFormat(PixelFormat& format) = 0;
  virtual std::uint32_t DisplayLock(void*& pixels) = 0;
  virtual std::uint32_t DisplayUnlock() = 0;
  virtual std::uint32_t DisplayShow(int width, int height) = 0;
  virtual void DisplayClose() = 0;

  // Sound. Each step may fail (the stream reports which one).
  virtual bool AudioOpenDevice() = 0;
  virtual bool AudioSetCooperativeLevel(Window window) = 0;
  virtual bool AudioCreatePrimary() = 0;
  virtual bool AudioSetFormat(int rate) = 0;
  virtual bool AudioPlayPrimary() = 0;
  virtual bool AudioBufferCreated(const AudioBufferInfo& buffer) = 0;
  virtual bool AudioBufferPlay(const AudioBufferInfo& buffer) = 0;
  virtual void AudioBufferStop(const AudioBufferInfo& buffer) = 0;
  // Asked before a lock is granted; false makes the lock fail.
  virtual bool AudioBufferLock(const AudioBufferInfo&) { return true; }
  // Bytes [offset, offset + bytes) of the buffer were just written.
  virtual void AudioBufferWritten(const AudioBufferInfo& buffer, std::uint32_t offset,
                                  std::uint32_t bytes) = 0;
  virtual void AudioBufferReleased(const AudioBufferInfo& buffer) = 0;
  virtual void AudioCloseDevice() = 0;

  virtual void ConsoleOpen() = 0;
  virtual void ConsoleClose() = 0;
  virtual void ConsoleClear() = 0;
  virtual void ConsoleSetTitle(const std::string& title) = 0;
  virtual bool ConsoleWrite(const char* text, std::size_t length) = 0;
  virtual int ConsoleReadKey() = 0;
  virtual void ConsoleStartBreakWatch() {}
  virtual bool ConsoleBreakRequested() { return false; }
  virtual void ConsoleStopBreakWatch() {}

  virtual std::uint32_t TimeMs() = 0;
  virtual void Sleep(std::uint32_t ms) = 0;
  virtual void FrameCompleted() {}
  virtual bool FrameLimitReached() { return false; }
};

// Records where the window system put a window (the user moved or resized
// it, or it was placed on creation), so that GetWindowRect tells the truth;
// nothing is delivered to the window.
void NoteWindowRect(Window window, const Rect& rect);

// Queues WM_QUIT ahead of every pending message: a back end that must stop
// the program at once (a batch run's frame limit) uses it.
void PostQuitMessageNow(int exitCode);

// Installs the back end every host call goes to (not owned). Installing a new
// one resets the message queue and the window registry.
void InstallBackend(Backend* backend);
Backend* CurrentBackend();

}  // namespace host
