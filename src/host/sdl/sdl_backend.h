// The desktop back end: SDL2 windows, renderer and audio device, the menu bar
// and the open dialog drawn with Dear ImGui, and the debugger console on the
// terminal. It only carries the shell's requests to the desktop and the
// desktop's events back as messages; the emulator's behaviour lives above it.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/backend.h"
#include "host/terminal_console.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace host::sdl {

// The looping sound buffer as the audio device plays it: the back end's own
// copy of the program's buffer and a play cursor that runs freely round it.
// It holds no lock itself; the back end calls it under the audio lock.
class LoopPlayer {
 public:
  // A silent copy of this many bytes, the cursor at its start, stopped.
  void Reset(std::uint32_t bytes);
  // Copies bytes [offset, offset + bytes) of the program's buffer; a range
  // outside the copy is ignored.
  void Write(const std::uint8_t* buffer, std::uint32_t offset, std::uint32_t bytes);
  // Playing resumes from the cursor, where stopping left it.
  void Play() { playing_ = true; }
  void Stop() { playing_ = false; }
  bool Playing() const { return playing_; }
  // Fills out with what plays next and moves the cursor past it, wrapping at
  // the end of the copy; silence while stopped or without a buffer.
  void Fill(std::uint8_t* out, std::uint32_t bytes);
  std::uint32_t Cursor() const { return cursor_; }
  const std::vector<std::uint8_t>& Copy() const { return copy_; }

 private:
  std::vector<std::uint8_t> copy_;
  std::uint32_t cursor_ = 0;
  bool playing_ = false;
};

// The length of a frame paced by its sound: one segment of segmentBytes
// (16-bit stereo) at rate, 2% longer or shorter when the writer is more or
// less than about three segments ahead of the player (ahead, in bytes of a
// looping buffer of size bytes).
std::chrono::nanoseconds SoundPacedFramePeriod(std::uint32_t segmentBytes, int rate, std::uint32_t ahead,
                                              std::uint32_t size);

// A pattern list of an open-dialog filter ("*.SMD;*.BIN") against a file
// name, without regard to case; "*.*" takes every name.
bool MatchesFilter(const std::string& name, const std::string& patterns);

class SdlBackend : public Backend {
 public:
  SdlBackend();
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // Starts SDL's video and makes sure a window with a renderer can be
  // opened. False with the reason when there is no usable display.
  bool Start(std::string& error);

  // ---- configuration
  // Frames are paced to 60 per second unless this is cleared.
  bool paced = true;
  // Post WM_QUIT once this many frames completed.
  std::optional<long> frameLimit;
  // The language of the menu (resources::kEnglish, ...).
  int menuLanguage = 1033;
  // The next open dialog is answered with this path without being shown
  // (an image named on the command line).
  void AnswerDialog(const std::string& path) { dialogAnswers_.push_back(path); }

  // ---- inspection
  SDL_Window* NativeWindow(Window window) const;
  SDL_Renderer* RendererOf(Window window) const;
  // The menu bar's height in window pixels; the picture is shown below it.
  int MenuBarHeight() const { return menuBarHeight_; }
  long FramesCompleted() const { return frames_; }
  // A copy of the audio device's loop, taken under the audio lock.
  LoopPlayer PlayerSnapshot() const;
  bool AudioDeviceOpen() const { return audioDevice_ != 0; }

  // ---- Backend
  void PumpEvents() override;
  bool WindowCreated(Window window, const WindowSpec& spec) override;
  void WindowDestroyed(Window window) override;
  void WindowMoved(Window window, const Rect& rect) override;
  void WindowTitleChanged(Window window, const std::string& title) override;
  void FocusChanged(Window window) override;
  int ScreenWidth() override;
  int ScreenHeight() override;
  bool IsKeyDown(int virtualKey) override;
  void MessageBox(Window owner, const std::string& text, const std::string& caption) override;
  bool GetOpenFileName(const OpenFileRequest& request, std::string& path, std::uint32_t& errorCode) override;

  std::uint32_t DisplayOpen(Window window, bool fullScreen) override;
  std::uint32_t DisplaySetMode(int width, int height, int bits) override;
  std::uint32_t DisplayCreateBackSurface(int width, int height) override;
  std::uint32_t DisplayGetPixelFormat(PixelFormat& format) override;
  std::uint32_t DisplayLock(void*& pixels) override;
  std::uint32_t DisplayUnlock() override;
  std::uint32_t DisplayShow(int width, int height) override;
  void DisplayClose() override;

  bool AudioOpenDevice() override;
  bool AudioSetCooperativeLevel(Window) override { return true; }
  bool AudioCreatePrimary() override { return true; }
  bool AudioSetFormat(int rate) override;
  bool AudioPlayPrimary() override;
  bool AudioBufferCreated(const AudioBufferInfo& buffer) override;
  bool AudioBufferPlay(const AudioBufferInfo& buffer) override;
  void AudioBufferStop(const AudioBufferInfo& buffer) override;
  void AudioBufferWritten(const AudioBufferInfo& buffer, std::uint32_t offset, std::uint32_t bytes) override;
  void AudioBufferReleased(const AudioBufferInfo& buffer) override;
  void AudioCloseDevice() override;

  void ConsoleOpen() override { console_.Open(); }
  void ConsoleClose() override { console_.Close(); }
  void ConsoleClear() override { console_.Clear(); }
  void ConsoleSetTitle(const std::string& title) override { console_.SetTitle(title); }
  bool ConsoleWrite(const char* text, std::size_t length) override { return console_.Write(text, length); }
  int ConsoleReadKey() override { return console_.ReadKey(); }
  void ConsoleStartBreakWatch() override { console_.StartBreakWatch(); }
  bool ConsoleBreakRequested() override { return console_.BreakRequested(); }
  void ConsoleStopBreakWatch() override { console_.StopBreakWatch(); }

  std::uint32_t TimeMs() override;
  void Sleep(std::uint32_t ms) override;
  void FrameCompleted() override;
  bool FrameLimitReached() override { return frameLimit && frames_ >= *frameLimit; }

 private:
  using Clock = std::chrono::steady_clock;

  struct NativeRecord {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* splashPicture = nullptr;  // the splash window's picture
    WindowShape shape = WindowShape::Resizable;
    bool menu = false;
    std::string title;
  };

  // ---- windows and events (sdl_backend.cpp)
  NativeRecord* Find(Window window);
  const NativeRecord* Find(Window window) const;
  Window FromNativeId(std::uint32_t id) const;
  // The window with the menu (the main window), or the first one.
  Window MainWindow() const;
  // Turns one SDL event into messages and key state. While a modal dialog
  // runs, typed keys are its own and a close request ends it.
  void Translate(const SDL_Event& event, bool modal);
  bool modalCloseRequested_ = false;
  void NoteNativeRect(Window window);
  void BindMenu(Window window);
  void UnbindMenu();
  bool Idle(Clock::time_point now) const;

  // ---- drawing (display.cpp)
  // Draws the window: black, the last shown picture below the menu bar,
  // then the menu (when `menu`) and whatever `gui` adds, and presents it.
  void Render(Window window, bool menu, const std::function<void()>& gui);
  void RenderPlain(Window window);
  void DrawPicture(const NativeRecord& record);
  void PaintSplash(NativeRecord& record);
  void DropDisplayTexture();

  // ---- menu (menu.cpp)
  void DrawMenuBar(Window window);

  // ---- modal windows (file_dialog.cpp, message_box.cpp)
  // Runs events and drawing for a modal window over the main window until
  // `done` is set, the window is closed or it goes away. Arrow keys, Enter
  // and Escape belong to the modal window meanwhile. False when there is no
  // window to draw it in.
  bool RunModal(const std::function<void()>& gui, const bool& done);
  struct DialogState;
  void DrawOpenDialog(DialogState& state);
  void ShowImGuiMessageBox(const std::string& text, const std::string& caption);

  // ---- audio (audio.cpp)
  void CloseAudioDevice();
  // The frame period that keeps the sound writer a steady distance ahead of
  // the player while a buffer plays; the plain 60 Hz period otherwise.
  Clock::duration FramePeriod();
  static void AudioCallback(void* self, std::uint8_t* stream, int length);

  bool started_ = false;
  bool ownsVideo_ = false;
  std::map<Window, NativeRecord> windows_;
  Window menuWindow_ = kNoWindow;  // the window the ImGui back ends are bound to
  int menuBarHeight_ = 19;
  std::set<int> heldKeys_;
  std::deque<std::string> dialogAnswers_;
  std::string dialogDirectory_;  // where the open dialog starts

  // Display: the back surface lives here (rows packed); the texture shows it.
  Window displayWindow_ = kNoWindow;
  bool displayOpen_ = false;
  std::vector<std::uint8_t> backSurface_;
  int backWidth_ = 0, backHeight_ = 0;
  bool locked_ = false;
  SDL_Texture* texture_ = nullptr;
  int shownWidth_ = 0, shownHeight_ = 0;  // the rectangle last shown, 0 before any

  // Audio.
  std::uint32_t audioDevice_ = 0;  // SDL_AudioDeviceID
  bool audioInitialised_ = false;
  int audioRate_ = 0;
  const std::uint8_t* audioBuffer_ = nullptr;  // the program's buffer the copy follows
  LoopPlayer player_;
  std::uint32_t segmentBytes_ = 0;   // the size of the last write: one frame of sound
  std::uint32_t writeEnd_ = 0;       // where the last write ended in the buffer

  TerminalConsole console_;

  // Frames and pacing.
  long frames_ = 0;
  Clock::time_point nextFrame_{};
  Clock::time_point lastActivity_{};  // last frame completed or picture shown
  Clock::time_point lastRedraw_{};
  int redrawsPending_ = 0;  // idle redraws owed to recent events
};

}  // namespace host::sdl
