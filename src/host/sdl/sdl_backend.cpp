// The desktop back end's core: SDL's start, the windows, events turned into
// messages, the key state, message boxes, the clock and frame pacing.
#include "host/sdl/sdl_backend.h"

#include <imgui.h>
#include <backends/imgui_impl_sdl.h>
#include <backends/imgui_impl_sdlrenderer.h>

#include <algorithm>
#include <thread>

#include "host/sdl/sdl_internal.h"

namespace host::sdl {

namespace {

// After this long without a frame or a picture nothing runs (no console,
// or a paused one): the back end then redraws the window itself and waits
// for events instead of letting the message loop spin.
constexpr auto kIdleAfter = std::chrono::milliseconds(100);
constexpr auto kRedrawEvery = std::chrono::milliseconds(16);
// Without events an idle window is redrawn rarely: nothing in it changes.
constexpr auto kQuietRedrawEvery = std::chrono::milliseconds(500);
// The menu answers an event over a few frames (a click opens a pop-up in
// the next one).
constexpr int kRedrawsAfterEvent = 3;

SDL_Renderer* CreateRenderer(SDL_Window* window) {
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  return renderer;
}

// Appends the code points of UTF-8 text.
void DecodeUtf8(const char* text, std::vector<std::uint32_t>& out) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p) {
    std::uint32_t c = *p++;
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (more) c &= 0x3F >> more;
    for (; more > 0 && (*p & 0xC0) == 0x80; --more) c = (c << 6) | (*p++ & 0x3F);
    out.push_back(c);
  }
}

}  // namespace

int VirtualKeyFromSdl(const SDL_Keysym& key) {
  if (key.scancode >= SDL_SCANCODE_KP_1 && key.scancode <= SDL_SCANCODE_KP_9) {
    return VK_NUMPAD0 + 1 + (key.scancode - SDL_SCANCODE_KP_1);
  }
  switch (key.scancode) {
    case SDL_SCANCODE_KP_0: return VK_NUMPAD0;
    case SDL_SCANCODE_KP_ENTER: return VK_RETURN;
    default: break;
  }
  const SDL_Keycode sym = key.sym;
  if (sym >= SDLK_a && sym <= SDLK_z) return 'A' + (sym - SDLK_a);
  if (sym >= SDLK_0 && sym <= SDLK_9) return '0' + (sym - SDLK_0);
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return VK_F1 + (sym - SDLK_F1);
  switch (sym) {
    case SDLK_RETURN: return VK_RETURN;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_SPACE: return 0x20;
    case SDLK_ESCAPE: return 0x1B;
    case SDLK_TAB: return 0x09;
    case SDLK_BACKSPACE: return 0x08;
    default: break;
  }
  // A layout without Latin letters: the key in the letter's place.
  if (key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z) return 'A' + (key.scancode - SDL_SCANCODE_A);
  return -1;
}

SdlBackend::SdlBackend() = default;

SdlBackend::~SdlBackend() {
  CloseAudioDevice();
  if (audioInitialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  DisplayClose();
  UnbindMenu();
  while (!windows_.empty()) WindowDestroyed(windows_.begin()->first);
  if (ImGui::GetCurrentContext()) ImGui::DestroyContext();
  if (ownsVideo_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
  }
}

bool SdlBackend::Start(std::string& error) {
  // Ctrl+C and the like end the program as usual (the terminal console puts
  // the terminal back); closing a window is the shell's business.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
#ifdef SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
#endif
  // Without a window system to talk to there is nothing to try (a driver
  // such as the console's own can still be named in SDL_VIDEODRIVER).
  const char* named = SDL_getenv("SDL_VIDEODRIVER");
  if (!SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY") && !(named && *named)) {
    error = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    SDL_Quit();
    return false;
  }
  ownsVideo_ = true;
  // SDL falls back to drivers that show nothing when no display is there;
  // they serve only when asked for by name (tests use the dummy one).
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if ((driver == "offscreen" || driver == "dummy") && !(named && driver == named)) {
    error = "no display: SDL found only its " + driver + " driver";
    return false;
  }
  // A display that cannot hold a window with a renderer is no display.
  SDL_Window* probe = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1, SDL_WINDOW_HIDDEN);
  SDL_Renderer* renderer = probe ? CreateRenderer(probe) : nullptr;
  if (!renderer) error = SDL_GetError();
  if (renderer) SDL_DestroyRenderer(renderer);
  if (probe) SDL_DestroyWindow(probe);
  if (!renderer) return false;

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no settings file beside the user's files
  io.LogFilename = nullptr;
  ImGui::StyleColorsDark();
  started_ = true;
  return true;
}

// ----------------------------------------------------------------- windows

SdlBackend::NativeRecord* SdlBackend::Find(Window window) {
  auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : &it->second;
}

const SdlBackend::NativeRecord* SdlBackend::Find(Window window) const {
  auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : &it->second;
}

SDL_Window* SdlBackend::NativeWindow(Window window) const {
  const NativeRecord* record = Find(window);
  return record ? record->window : nullptr;
}

SDL_Renderer* SdlBackend::RendererOf(Window window) const {
  const NativeRecord* record = Find(window);
  return record ? record->renderer : nullptr;
}

Window SdlBackend::FromNativeId(std::uint32_t id) const {
  for (const auto& [window, record] : windows_) {
    if (SDL_GetWindowID(record.window) == id) return window;
  }
  return kNoWindow;
}

Window SdlBackend::MainWindow() const {
  if (menuWindow_ != kNoWindow) return menuWindow_;
  return windows_.empty() ? kNoWindow : windows_.begin()->first;
}

void SdlBackend::NoteNativeRect(Window window) {
  const NativeRecord* record = Find(window);
  if (!record) return;
  int x = 0, y = 0, width = 0, height = 0;
  SDL_GetWindowPosition(record->window, &x, &y);
  SDL_GetWindowSize(record->window, &width, &height);
  NoteWindowRect(window, {x, y, x + width, y + height});
}

void SdlBackend::BindMenu(Window window) {
  UnbindMenu();
  NativeRecord* record = Find(window);
  if (!record || !ImGui::GetCurrentContext()) return;
  ImGui_ImplSDL2_InitForSDLRenderer(record->window);
  ImGui_ImplSDLRenderer_Init(record->renderer);
  menuWindow_ = window;
}

void SdlBackend::UnbindMenu() {
  if (menuWindow_ == kNoWindow) return;
  ImGui_ImplSDLRenderer_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  menuWindow_ = kNoWindow;
}

bool SdlBackend::WindowCreated(Window window, const WindowSpec& spec) {
  if (!started_) return false;
  Uint32 flags = 0;
  int x = SDL_WINDOWPOS_UNDEFINED, y = SDL_WINDOWPOS_UNDEFINED;
  switch (spec.shape) {
    case WindowShape::Splash:
      flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR;
      x = y = 0;
      break;
    case WindowShape::FullScreen: flags = SDL_WINDOW_FULLSCREEN_DESKTOP; break;
    case WindowShape::Fixed: break;
    case WindowShape::Resizable: flags = SDL_WINDOW_RESIZABLE; break;
  }
  NativeRecord record;
  record.shape = spec.shape;
  record.menu = spec.hasMenu;
  record.title = spec.title;
  record.window = SDL_CreateWindow(spec.title.c_str(), x, y, std::max(spec.width, 1), std::max(spec.height, 1), flags);
  if (!record.window) return false;
  record.renderer = CreateRenderer(record.window);
  if (!record.renderer) {
    SDL_DestroyWindow(record.window);
    return false;
  }
  windows_[window] = record;
  NoteNativeRect(window);
  if (spec.hasMenu) BindMenu(window);
  if (spec.shape == WindowShape::Splash) {
    PaintSplash(windows_[window]);
  } else {
    RenderPlain(window);
    // The splash stays on top of windows made while it shows, also where
    // no window manager keeps it there.
    for (auto& [other, splash] : windows_) {
      if (splash.shape == WindowShape::Splash) SDL_RaiseWindow(splash.window);
    }
  }
  return true;
}

void SdlBackend::WindowDestroyed(Window window) {
  NativeRecord* record = Find(window);
  if (!record) return;
  if (window == menuWindow_) UnbindMenu();
  // The display's texture belongs to the window's renderer.
  if (window == displayWindow_) DropDisplayTexture();
  if (record->splashPicture) SDL_DestroyTexture(record->splashPicture);
  SDL_DestroyRenderer(record->renderer);
  SDL_DestroyWindow(record->window);
  windows_.erase(window);
  // Its key releases may never come (Alt+Enter re-creates the window while
  // Enter is down); keys still held come back with their repeats.
  heldKeys_.clear();
}

void SdlBackend::WindowMoved(Window window, const Rect& rect) {
  NativeRecord* record = Find(window);
  if (!record || record->shape == WindowShape::FullScreen) return;
  SDL_SetWindowPosition(record->window, rect.left, rect.top);
  SDL_SetWindowSize(record->window, std::max(rect.right - rect.left, 1), std::max(rect.bottom - rect.top, 1));
}

void SdlBackend::WindowTitleChanged(Window window, const std::string& title) {
  NativeRecord* record = Find(window);
  // Frame loops set the title every frame; the window system hears of changes only.
  if (!record || record->title == title) return;
  record->title = title;
  SDL_SetWindowTitle(record->window, title.c_str());
}

void SdlBackend::FocusChanged(Window window) {
  if (NativeRecord* record = Find(window)) SDL_RaiseWindow(record->window);
}

int SdlBackend::ScreenWidth() {
  SDL_DisplayMode mode;
  return started_ && SDL_GetDesktopDisplayMode(0, &mode) == 0 ? mode.w : 1024;
}

int SdlBackend::ScreenHeight() {
  SDL_DisplayMode mode;
  return started_ && SDL_GetDesktopDisplayMode(0, &mode) == 0 ? mode.h : 768;
}

// ----------------------------------------------------------------- events

bool SdlBackend::Idle(Clock::time_point now) const { return now - lastActivity_ > kIdleAfter; }

void SdlBackend::PumpEvents() {
  if (!started_) return;
  Clock::time_point now = Clock::now();
  const bool idle = Idle(now) && menuWindow_ != kNoWindow;
  if (idle) {
    const auto next = lastRedraw_ + (redrawsPending_ > 0 ? kRedrawEvery : kQuietRedrawEvery);
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - now);
    if (wait.count() > 0) SDL_WaitEventTimeout(nullptr, static_cast<int>(wait.count()));
  }
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    Translate(event, false);
    redrawsPending_ = kRedrawsAfterEvent;
  }
  if (!idle) return;
  now = Clock::now();
  const auto since = now - lastRedraw_;
  if ((redrawsPending_ > 0 && since >= kRedrawEvery) || since >= kQuietRedrawEvery) {
    RenderPlain(menuWindow_);
    lastRedraw_ = now;
    if (redrawsPending_ > 0) --redrawsPending_;
  }
}

void SdlBackend::Translate(const SDL_Event& event, bool modal) {
  if (menuWindow_ != kNoWindow) ImGui_ImplSDL2_ProcessEvent(&event);
  switch (event.type) {
    case SDL_QUIT: {
      // The session asks the program to end: as if the main window were closed.
      const Window main = MainWindow();
      if (main != kNoWindow) PostMessage(main, WM_CLOSE, 0, 0);
      if (modal) modalCloseRequested_ = true;
      break;
    }
    case SDL_WINDOWEVENT: {
      const Window window = FromNativeId(event.window.windowID);
      if (window == kNoWindow) break;
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          PostMessage(window, WM_CLOSE, 0, 0);
          if (modal) modalCloseRequested_ = true;
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
          NoteNativeRect(window);
          const auto width = static_cast<std::intptr_t>(event.window.data1 & 0xFFFF);
          const auto height = static_cast<std::intptr_t>(event.window.data2 & 0xFFFF);
          PostMessage(window, WM_SIZE, 0, (height << 16) | width);
          break;
        }
        case SDL_WINDOWEVENT_MOVED: NoteNativeRect(window); break;
        case SDL_WINDOWEVENT_EXPOSED:
          if (NativeRecord* record = Find(window); record && record->shape == WindowShape::Splash) {
            PaintSplash(*record);
          }
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST: heldKeys_.clear(); break;
        default: break;
      }
      break;
    }
    case SDL_KEYDOWN: {
      const int key = VirtualKeyFromSdl(event.key.keysym);
      if (key < 0) break;
      heldKeys_.insert(key);
      // Keys with Alt held are the window system's (Alt+Enter switches the
      // display); a held key's repeats are not new requests.
      if (!modal && (event.key.keysym.mod & KMOD_ALT) && !event.key.repeat) {
        const Window window = FromNativeId(event.key.windowID);
        PostMessage(window != kNoWindow ? window : MainWindow(), WM_SYSKEYDOWN, static_cast<std::uintptr_t>(key), 0);
      }
      break;
    }
    case SDL_KEYUP: {
      const int key = VirtualKeyFromSdl(event.key.keysym);
      if (key >= 0) heldKeys_.erase(key);
      break;
    }
    case SDL_TEXTINPUT: {
      if (modal) break;  // the dialog's own typing
      Window window = FromNativeId(event.text.windowID);
      if (window == kNoWindow) window = MainWindow();
      std::vector<std::uint32_t> characters;
      DecodeUtf8(event.text.text, characters);
      for (std::uint32_t c : characters) PostMessage(window, WM_CHAR, c, 0);
      break;
    }
    default: break;
  }
}

// --------------------------------------------------------------- keyboard

bool SdlBackend::IsKeyDown(int virtualKey) { return heldKeys_.count(virtualKey) != 0; }

// ------------------------------------------------------------- time, frames

std::uint32_t SdlBackend::TimeMs() { return SDL_GetTicks(); }

void SdlBackend::Sleep(std::uint32_t ms) {
  NativeRecord* splash = nullptr;
  for (auto& [window, record] : windows_) {
    if (record.shape == WindowShape::Splash) splash = &record;
  }
  if (!splash) {
    SDL_Delay(ms);
    return;
  }
  // The splash stays painted while the program waits: the window system
  // shows it only once it is mapped, which takes events to learn.
  const Uint32 end = SDL_GetTicks() + ms;
  for (Uint32 now = SDL_GetTicks(); static_cast<std::int32_t>(end - now) > 0; now = SDL_GetTicks()) {
    SDL_PumpEvents();
    PaintSplash(*splash);
    SDL_Delay(std::min<Uint32>(end - now, 50));
  }
}

void SdlBackend::FrameCompleted() {
  ++frames_;  // the frame loops stop at the limit themselves (FrameLimitReached)
  if (paced) {
    // A frame's length of time (its sound's length while sound plays, else
    // 1/60 s): wait for the next tick, and start the schedule afresh rather
    // than rush when more than a frame behind.
    const Clock::duration period = FramePeriod();
    const Clock::time_point now = Clock::now();
    if (now < nextFrame_) {
      std::this_thread::sleep_until(nextFrame_);
      nextFrame_ += period;
    } else if (now - nextFrame_ > period) {
      nextFrame_ = now + period;
    } else {
      nextFrame_ += period;
    }
  }
  lastActivity_ = Clock::now();
}

}  // namespace host::sdl
