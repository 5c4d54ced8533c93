// The splash picture, drawn here rather than shipped: the program's name in
// large dotted letters over a dark gradient.
#include <algorithm>
#include <array>

#include "frontend/desktop/desktop.h"

namespace quillon::desktop {

namespace {

constexpr int kWidth = 450, kHeight = 260;  // the picture's size; it is stretched anyway
constexpr int kGlyphColumns = 5, kGlyphRows = 8;
constexpr int kDot = 10;  // pixels per glyph dot

using Glyph = std::array<const char*, kGlyphRows>;

// The letters of the name, 5 x 8 dots ('#' set), the last row for descenders.
constexpr Glyph kQ = {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#", "....."};
constexpr Glyph kU = {".....", ".....", "#...#", "#...#", "#...#", "#..##", ".##.#", "....."};
constexpr Glyph kI = {"..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###.", "....."};
constexpr Glyph kL = {".##..", "..#..", "..#..", "..#..", "..#..", "..#..", ".###.", "....."};
constexpr Glyph kO = {".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###.", "....."};
constexpr Glyph kN = {".....", ".....", "#.##.", "##..#", "#...#", "#...#", "#...#", "....."};
constexpr const Glyph* kName[] = {&kQ, &kU, &kI, &kL, &kL, &kO, &kN};

constexpr std::uint32_t Rgb(int r, int g, int b) {
  return static_cast<std::uint32_t>((r << 16) | (g << 8) | b);
}

int Mix(int from, int to, int step, int steps) { return from + (to - from) * step / std::max(steps, 1); }

// Fills a square; colour(x, y) gives each pixel from its place in the square.
template <class Colour>
void FillSquare(std::vector<std::uint32_t>& pixels, int left, int top, int size, Colour colour) {
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const int px = left + x, py = top + y;
      if (px >= 0 && px < kWidth && py >= 0 && py < kHeight) {
        pixels[static_cast<std::size_t>(py) * kWidth + px] = colour(x, y);
      }
    }
  }
}

}  // namespace

std::vector<std::uint32_t> SplashPicture(int& width, int& height) {
  width = kWidth;
  height = kHeight;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight);
  // Night blue at the top fading to black.
  for (int y = 0; y < kHeight; ++y) {
    const std::uint32_t colour = Rgb(Mix(16, 0, y, kHeight), Mix(24, 0, y, kHeight), Mix(72, 4, y, kHeight));
    std::fill_n(pixels.begin() + static_cast<std::ptrdiff_t>(y) * kWidth, kWidth, colour);
  }

  constexpr int glyphs = static_cast<int>(std::size(kName));
  constexpr int textWidth = (glyphs * (kGlyphColumns + 1) - 1) * kDot;
  constexpr int textHeight = kGlyphRows * kDot;
  constexpr int left = (kWidth - textWidth) / 2;
  constexpr int top = (kHeight - textHeight) / 2;

  // Shadow first, then the dots: gold shading to orange downwards, with a
  // bright edge on top.
  for (int pass = 0; pass < 2; ++pass) {
    for (int g = 0; g < glyphs; ++g) {
      const Glyph& glyph = *kName[g];
      for (int row = 0; row < kGlyphRows; ++row) {
        for (int column = 0; column < kGlyphColumns; ++column) {
          if (glyph[row][column] != '#') continue;
          const int x = left + (g * (kGlyphColumns + 1) + column) * kDot;
          const int y = top + row * kDot;
          if (pass == 0) {
            FillSquare(pixels, x + 3, y + 3, kDot - 1, [](int, int) { return Rgb(0, 0, 12); });
          } else {
            FillSquare(pixels, x, y, kDot - 1, [row](int, int dy) {
              if (dy == 0) return Rgb(255, 244, 176);
              const int step = row * (kDot - 1) + dy;
              const int steps = kGlyphRows * (kDot - 1);
              return Rgb(255, Mix(214, 120, step, steps), Mix(72, 24, step, steps));
            });
          }
        }
      }
    }
  }

  // A thin gold rule under the name.
  const int ruleY = top + textHeight + kDot;
  for (int x = left; x < left + textWidth; ++x) {
    if (ruleY < kHeight) pixels[static_cast<std::size_t>(ruleY) * kWidth + x] = Rgb(200, 150, 40);
  }
  return pixels;
}

}  // namespace quillon::desktop
