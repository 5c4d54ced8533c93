// The desktop back end's display: the back surface the blitters fill lives
// here with packed rows; showing it copies the shown rectangle into a
// streaming texture, scales it into the window below the menu bar and draws
// the menu over it.
#include <imgui.h>
#include <backends/imgui_impl_sdl.h>
#include <backends/imgui_impl_sdlrenderer.h>

#include <algorithm>
#include <cmath>

#include "host/sdl/sdl_backend.h"
#include "host/sdl/sdl_internal.h"

namespace host::sdl {

namespace {

// Each pixel takes four bytes, so a row of the back surface is width × 4 bytes, with no padding
// between rows.
constexpr int kBytesPerPixel = 4;  // XRGB8888
// DisplayUnlock returns this value when no lock is held.
constexpr std::uint32_t kNotLocked = 0x88760248;

}  // namespace

// This keeps the aspect ratio and centres the picture in the area. The scale drops to a whole
// number when that loses at most a tenth of it. For example, 320×240 into 1000×750 gives a scale
// of 3.125, which drops to 3, so the picture is 960×720 at (20, 15). The same picture into
// 1000×700 gives 2.917, which stays, so the picture is 933×700 at (33, 0). Any size of zero or
// less gives an empty rectangle.
SDL_Rect FitPicture(int pictureWidth, int pictureHeight, int areaWidth, int areaHeight) {
  if (pictureWidth <= 0 || pictureHeight <= 0 || areaWidth <= 0 || areaHeight <= 0) return {0, 0, 0, 0};
  double scale = std::min(static_cast<double>(areaWidth) / pictureWidth, static_cast<double>(areaHeight) / pictureHeight);
  const double whole = std::floor(scale);
  // Only scales of at least 1 are rounded down, so a picture shrunk to fit keeps its fractional
  // scale.
  if (whole >= 1 && whole >= 0.9 * scale) scale = whole;
  const int width = std::max(1, static_cast<int>(std::lround(pictureWidth * scale)));
  const int height = std::max(1, static_cast<int>(std::lround(pictureHeight * scale)));
  return {(areaWidth - width) / 2, (areaHeight - height) / 2, width, height};
}

void SdlBackend::DropDisplayTexture() {
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
}

// Only a known window can hold the display. The old texture is dropped because a new back surface
// makes its own texture on this window's renderer.
std::uint32_t SdlBackend::DisplayOpen(Window window, bool) {
  const NativeRecord* record = Find(window);
  if (!record) return DDERR_GENERIC;
  DropDisplayTexture();
  displayWindow_ = window;
  displayOpen_ = true;
  return DD_OK;
}

// Full screen keeps the desktop's mode; the picture is scaled to the screen.
std::uint32_t SdlBackend::DisplaySetMode(int, int, int) { return DD_OK; }

std::uint32_t SdlBackend::DisplayCreateBackSurface(int width, int height) {
  if (!displayOpen_) return DDERR_INVALIDOBJECT;
  if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return DDERR_INVALIDPARAMS;
  const NativeRecord* record = Find(displayWindow_);
  if (!record) return DDERR_SURFACELOST;
  DropDisplayTexture();
  // The texture belongs to the display window's renderer, so WindowDestroyed has to drop it along
  // with that window.
  texture_ = SDL_CreateTexture(record->renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
  if (!texture_) return DDERR_OUTOFMEMORY;
  // Sharp pixels: the scale is mostly a whole number (FitPicture).
  SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  backWidth_ = width;
  backHeight_ = height;
  backSurface_.assign(static_cast<std::size_t>(width) * height * kBytesPerPixel, 0);
  // The shown size is zero until the first DisplayShow, so DrawPicture draws nothing from a fresh
  // surface.
  shownWidth_ = shownHeight_ = 0;
  return DD_OK;
}

std::uint32_t SdlBackend::DisplayGetPixelFormat(PixelFormat& format) {
  if (!displayOpen_) return DDERR_INVALIDOBJECT;
  format.bitsPerPixel = 32;
  format.greenMask = 0x00FF00;
  return DD_OK;
}

// The pointer stays valid until the next DisplayCreateBackSurface or DisplayClose reallocates or
// frees the surface. locked_ is checked only by DisplayUnlock.
std::uint32_t SdlBackend::DisplayLock(void*& pixels) {
  pixels = nullptr;
  if (backSurface_.empty()) return DDERR_INVALIDOBJECT;
  locked_ = true;
  pixels = backSurface_.data();
  return DD_OK;
}

std::uint32_t SdlBackend::DisplayUnlock() {
  if (!locked_) return kNotLocked;
  locked_ = false;
  return DD_OK;
}

// Only the top-left width × height rectangle is uploaded. The pitch stays the full row width, so
// each row is read from its packed place. The sizes are clamped to the surface, and a size of zero
// uploads nothing and shows a black picture.
std::uint32_t SdlBackend::DisplayShow(int width, int height) {
  if (backSurface_.empty()) return DDERR_INVALIDOBJECT;
  if (!texture_ || !Find(displayWindow_)) return DDERR_SURFACELOST;
  width = std::clamp(width, 0, backWidth_);
  height = std::clamp(height, 0, backHeight_);
  if (width > 0 && height > 0) {
    const SDL_Rect area{0, 0, width, height};
    SDL_UpdateTexture(texture_, &area, backSurface_.data(), backWidth_ * kBytesPerPixel);
  }
  shownWidth_ = width;
  shownHeight_ = height;
  RenderPlain(displayWindow_);
  // Both times are updated so that PumpEvents sees activity and skips its own idle redraw.
  lastActivity_ = lastRedraw_ = Clock::now();
  return DD_OK;
}

void SdlBackend::DisplayClose() {
  DropDisplayTexture();
  backSurface_.clear();
  // shrink_to_fit frees the memory instead of only emptying the vector.
  backSurface_.shrink_to_fit();
  backWidth_ = backHeight_ = 0;
  shownWidth_ = shownHeight_ = 0;
  locked_ = false;
  displayOpen_ = false;
  displayWindow_ = kNoWindow;
}

// ------------------------------------------------------------------ drawing

void SdlBackend::DrawPicture(const NativeRecord& record) {
  if (!texture_ || shownWidth_ <= 0 || shownHeight_ <= 0) return;
  int outputWidth = 0, outputHeight = 0, windowWidth = 0, windowHeight = 0;
  SDL_GetRendererOutputSize(record.renderer, &outputWidth, &outputHeight);
  SDL_GetWindowSize(record.window, &windowWidth, &windowHeight);
  // The menu bar is measured in window pixels; the renderer may have more.
  const int top = record.menu && windowHeight > 0 ? menuBarHeight_ * outputHeight / windowHeight : 0;
  SDL_Rect target = FitPicture(shownWidth_, shownHeight_, outputWidth, outputHeight - top);
  // The width is zero when the menu leaves no height, for example in an output shorter than the
  // bar.
  if (target.w <= 0) return;
  target.y += top;
  const SDL_Rect source{0, 0, shownWidth_, shownHeight_};
  SDL_RenderCopy(record.renderer, texture_, &source, &target);
}

// The window is cleared to black first. The picture is then drawn before the menu and the gui
// callback, so they appear over it. An ImGui frame is built only in the window the menu is bound
// to.
void SdlBackend::Render(Window window, bool menu, const std::function<void()>& gui) {
  NativeRecord* record = Find(window);
  if (!record) return;
  SDL_SetRenderDrawColor(record->renderer, 0, 0, 0, 255);
  SDL_RenderClear(record->renderer);
  const bool withGui = window == menuWindow_;
  if (withGui) {
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // The glue reads the pointer from SDL's global mouse state, which some X
    // servers leave stale; while the pointer is over the window, the
    // window's own pointer position is always current.
    if (SDL_GetMouseFocus() == record->window) {
      int x = 0, y = 0;
      SDL_GetMouseState(&x, &y);
      ImGui::GetIO().MousePos = ImVec2(static_cast<float>(x), static_cast<float>(y));
    }
    ImGui::NewFrame();
    // The bar's height is set here, before DrawPicture, so the picture in this frame sits below
    // the bar that is drawn over it.
    menuBarHeight_ = static_cast<int>(ImGui::GetFrameHeight());
  }
  if (window == displayWindow_) DrawPicture(*record);
  if (withGui) {
    if (menu) DrawMenuBar(window);
    // This callback is how RunModal draws a modal window.
    if (gui) gui();
    ImGui::Render();
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
  }
  SDL_RenderPresent(record->renderer);
}

void SdlBackend::RenderPlain(Window window) {
  const NativeRecord* record = Find(window);
  if (record) Render(window, record->menu, nullptr);
}

// The texture is made once per window and kept in the record until WindowDestroyed. If it cannot
// be made, every paint tries again and leaves the window black.
void SdlBackend::PaintSplash(NativeRecord& record) {
  if (!record.splashPicture) {
    int width = 0, height = 0;
    const std::vector<std::uint32_t> picture = SplashPicture(width, height);
    record.splashPicture =
        SDL_CreateTexture(record.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC, width, height);
    if (record.splashPicture) {
      SDL_UpdateTexture(record.splashPicture, nullptr, picture.data(), width * kBytesPerPixel);
      // A linear filter is used because the picture is stretched to half the output's size, which
      // is seldom a whole multiple.
      SDL_SetTextureScaleMode(record.splashPicture, SDL_ScaleModeLinear);
    }
  }
  SDL_SetRenderDrawColor(record.renderer, 0, 0, 0, 255);
  SDL_RenderClear(record.renderer);
  if (record.splashPicture) {
    // Black all over, the picture stretched over the middle half.
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(record.renderer, &width, &height);
    const SDL_Rect target{width / 4, height / 4, width / 2, height / 2};
    SDL_RenderCopy(record.renderer, record.splashPicture, nullptr, &target);
  }
  SDL_RenderPresent(record.renderer);
}

}  // namespace host::sdl
