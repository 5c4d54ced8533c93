// The desktop's window: its shapes, the frame scaled into it below the menu
// bar, and the splash shown at start.
#include <imgui.h>
#include <backends/imgui_impl_sdl.h>
#include <backends/imgui_impl_sdlrenderer.h>

#include <algorithm>
#include <cmath>

#include "frontend/desktop/desktop.h"

namespace quillon::desktop {

namespace {

constexpr int kBytesPerPixel = 4;  // XRGB8888

SDL_Renderer* CreateRenderer(SDL_Window* window) {
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  return renderer;
}

}  // namespace

bool Desktop::Start(std::string& error) {
  // Ctrl+C and the like end the program as usual (the terminal console puts
  // the terminal back); closing the window is the loop's business.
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
  started_ = true;
  return true;
}

bool Desktop::CreateMainWindow(std::string& error) {
  if (!started_) {
    error = "the desktop was not started";
    return false;
  }
  // Resizable in every mode; never smaller than the smallest size (the
  // window system keeps it so, where the window is). It opens at the size
  // it last had, or else at the chosen scale, or the largest that fits the
  // screen (the scanline picture needs twice the picture at least).
  const Uint32 flags = SDL_WINDOW_RESIZABLE;
  SDL_Rect usable{0, 0, 1024, 768};
  SDL_GetDisplayUsableBounds(0, &usable);
  SDL_Point size{view.windowSize.width, view.windowSize.height};
  if (size.x <= 0 || size.y <= 0) {
    int scale = view.scale > 0 ? view.scale : LargestFittingScale(usable, menuBarHeight_);
    if (scanlines_) scale = std::max(scale, 2);
    size = WindowSizeForScale(scale, menuBarHeight_);
  }
  size.x = std::clamp(size.x, kWindowWidth, std::max(kWindowWidth, usable.w));
  size.y = std::clamp(size.y, kWindowHeight, std::max(kWindowHeight, usable.h));
  window_ = SDL_CreateWindow(frontend::kProgramCaption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                             flags);
  if (!window_) {
    error = SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, kWindowWidth, kWindowHeight);
  renderer_ = CreateRenderer(window_);
  if (!renderer_) {
    error = SDL_GetError();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return false;
  }
  title_ = frontend::kProgramCaption;
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no settings file beside the user's files
  io.LogFilename = nullptr;
  ImGui::StyleColorsDark();
  ImGui_ImplSDL2_InitForSDLRenderer(window_);
  ImGui_ImplSDLRenderer_Init(renderer_);
  imgui_ = true;
  return true;
}

void Desktop::DestroyMainWindow() {
  if (imgui_) {
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    imgui_ = false;
  }
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  textureWidth_ = textureHeight_ = 0;
  if (renderer_) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
}

void Desktop::SwitchScanlines() {
  scanlines_ = !scanlines_;
  // The window stays where it is and resizable; one too small for the
  // scanline picture at its own size grows to hold it.
  if (scanlines_ && !fullScreen_) {
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    if (width < kScanlineWindowWidth || height < kScanlineWindowHeight) {
      SDL_SetWindowSize(window_, std::max(width, kScanlineWindowWidth), std::max(height, kScanlineWindowHeight));
    }
  }
  Check(kCmdScanlines, scanlines_);
  if (game_) video::ComposeFrame(game_->console(), game_->machine().picture(), scanlines_, frame_);
  if (!frame_.pixels.empty()) Present(frame_);
}

void Desktop::SwitchFullScreen() {
  fullScreen_ = !fullScreen_;
  // The window comes back where it was and at its size, whatever the
  // window system did with it meanwhile.
  if (fullScreen_) {
    SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
    SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
  }
  SDL_SetWindowFullscreen(window_, fullScreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  if (!fullScreen_ && windowedWidth_ > 0) {
    SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
    SDL_SetWindowPosition(window_, windowedX_, windowedY_);
  }
  if (!fullScreen_ && !title_.empty()) SDL_SetWindowTitle(window_, title_.c_str());
}

void Desktop::ApplyFilter() {
  // Sharp: every source pixel a block of its colour; smooth: blended
  // between neighbours, which softens a picture scaled by a fraction.
  if (texture_) {
    SDL_SetTextureScaleMode(texture_, view.filter == settings::Filter::kSmooth ? SDL_ScaleModeLinear
                                                                               : SDL_ScaleModeNearest);
  }
}

void Desktop::ChooseScale(int scale) {
  // A size is a window's: full screen is left for it.
  if (fullScreen_) SwitchFullScreen();
  view.scale = scale;
  const SDL_Point size = WindowSizeForScale(scale, menuBarHeight_);
  SDL_SetWindowSize(window_, size.x, size.y);
  RememberWindowSize();
}

void Desktop::RememberWindowSize() {
  if (!window_ || fullScreen_) return;
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  if (width > 0 && height > 0) view.windowSize = {width, height};
}

void Desktop::SetTitle(const std::string& frameRateTitle) {
  const std::string title = gameTitle_.empty() ? frameRateTitle : gameTitle_ + " - " + frameRateTitle;
  if (title == title_) return;
  title_ = title;
  if (window_ && !fullScreen_) SDL_SetWindowTitle(window_, title.c_str());
}

void Desktop::Present(const video::Frame& frame) {
  if (!renderer_ || frame.width <= 0 || frame.height <= 0) return;
  if (!texture_ || textureWidth_ != frame.width || textureHeight_ != frame.height) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, frame.width,
                                 frame.height);
    textureWidth_ = texture_ ? frame.width : 0;
    textureHeight_ = texture_ ? frame.height : 0;
    ApplyFilter();
  }
  if (texture_) SDL_UpdateTexture(texture_, nullptr, frame.pixels.data(), frame.width * kBytesPerPixel);
  Render();
}

void Desktop::Render(const std::function<void()>& gui) {
  if (!renderer_) return;
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (imgui_) {
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // The glue reads the pointer from SDL's global mouse state, which some X
    // servers leave stale; while the pointer is over the window, the
    // window's own pointer position is always current.
    if (SDL_GetMouseFocus() == window_) {
      int x = 0, y = 0;
      SDL_GetMouseState(&x, &y);
      ImGui::GetIO().MousePos = ImVec2(static_cast<float>(x), static_cast<float>(y));
    }
    ImGui::NewFrame();
    menuBarHeight_ = static_cast<int>(ImGui::GetFrameHeight());
  }
  if (texture_ && textureWidth_ > 0) {
    int outputWidth = 0, outputHeight = 0, windowWidth = 0, windowHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    // The menu bar is measured in window pixels; the renderer may have more.
    const int top = windowHeight > 0 ? menuBarHeight_ * outputHeight / windowHeight : 0;
    SDL_Rect target = FitPicture(textureWidth_, textureHeight_, outputWidth, outputHeight - top, view.integerScaling);
    if (target.w > 0) {
      target.y += top;
      SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    }
  }
  if (imgui_) {
    // A modal window has the window to itself.
    if (!gui) DrawMenuBar();
    if (!gui) DrawNotice();
    if (gui) gui();
    ImGui::Render();
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
  }
  SDL_RenderPresent(renderer_);
}

void Desktop::ShowSplash() {
  // The picture at its own size in a borderless window in the middle of the
  // screen, on top of the main window, for the splash's time or until a key
  // or a mouse button is pressed.
  int width = 0, height = 0;
  const std::vector<std::uint32_t> pixels = SplashPicture(width, height);
  SDL_Window* splash = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR);
  SDL_Renderer* renderer = splash ? CreateRenderer(splash) : nullptr;
  SDL_Texture* picture = nullptr;
  if (renderer) {
    picture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC, width, height);
    if (picture) SDL_UpdateTexture(picture, nullptr, pixels.data(), width * kBytesPerPixel);
  }
  Render();  // the main window behind it
  // The splash stays painted while the program waits: the window system
  // shows it only once it is mapped, which takes events to learn.
  const Uint32 end = SDL_GetTicks() + static_cast<Uint32>(splashMs);
  bool skipped = false;
  for (Uint32 now = SDL_GetTicks(); !skipped && !quit_ && static_cast<std::int32_t>(end - now) > 0;
       now = SDL_GetTicks()) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      // The press that ends the splash goes no further (its release is
      // harmless: a key not held).
      if (event.type == SDL_KEYDOWN || event.type == SDL_MOUSEBUTTONDOWN) skipped = true;
      if (event.type == SDL_QUIT) quit_ = true;
      // With the splash's own window open SDL sends no SDL_QUIT for the main
      // window's close button: its close request is the window's own event.
      if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE && window_ &&
          event.window.windowID == SDL_GetWindowID(window_)) {
        quit_ = true;
      }
    }
    if (renderer) {
      SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
      SDL_RenderClear(renderer);
      if (picture) SDL_RenderCopy(renderer, picture, nullptr, nullptr);
      SDL_RenderPresent(renderer);
    }
    SDL_Delay(std::min<Uint32>(end - now, 20));
  }
  if (picture) SDL_DestroyTexture(picture);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (splash) SDL_DestroyWindow(splash);
}

}  // namespace quillon::desktop
