// The window's size and the picture's place in it: the scales the window
// opens at, and the letterbox the picture is drawn in.
#include <algorithm>
#include <cmath>

#include "frontend/desktop/desktop.h"

namespace quillon::desktop {

namespace {

// Room for the window system's frame around the window (title bar, borders).
constexpr int kFrameAllowance = 40;

}  // namespace

SDL_Rect FitPicture(int pictureWidth, int pictureHeight, int areaWidth, int areaHeight, bool wholeScales) {
  if (pictureWidth <= 0 || pictureHeight <= 0 || areaWidth <= 0 || areaHeight <= 0) return {0, 0, 0, 0};
  double scale = std::min(static_cast<double>(areaWidth) / pictureWidth, static_cast<double>(areaHeight) / pictureHeight);
  // Whole scales draw every source pixel (and scanline) equally thick; an
  // area too small for even one keeps the picture whole, smaller.
  if (wholeScales && scale >= 1) scale = std::floor(scale);
  const int width = std::max(1, static_cast<int>(std::lround(pictureWidth * scale)));
  const int height = std::max(1, static_cast<int>(std::lround(pictureHeight * scale)));
  return {(areaWidth - width) / 2, (areaHeight - height) / 2, width, height};
}

SDL_Point WindowSizeForScale(int scale, int menuBarHeight) {
  scale = std::clamp(scale, 1, settings::kLargestScale);
  return {kPictureWidth * scale, kPictureHeight * scale + menuBarHeight};
}

int LargestFittingScale(const SDL_Rect& usable, int menuBarHeight) {
  // The window leaves a fifth of the usable area each way to the rest of the
  // desktop, so that it never fills the screen it opens on.
  for (int scale = settings::kLargestScale; scale > 1; --scale) {
    const SDL_Point size = WindowSizeForScale(scale, menuBarHeight);
    if ((size.x + kFrameAllowance) * 5 <= usable.w * 4 && (size.y + kFrameAllowance) * 5 <= usable.h * 4) return scale;
  }
  return 1;
}

int ScaleOfWindow(int width, int height, int menuBarHeight) {
  for (int scale = 1; scale <= settings::kLargestScale; ++scale) {
    const SDL_Point size = WindowSizeForScale(scale, menuBarHeight);
    if (size.x == width && size.y == height) return scale;
  }
  return 0;
}

}  // namespace quillon::desktop
