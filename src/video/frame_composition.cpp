// The presented frame: a machine's picture placed in the 320 x 224 frame the
// consoles have always been shown in, at its width or twice it.
#include <algorithm>
#include <cstring>

#include "video/video.h"

namespace quillon::video {

namespace {

constexpr int kWidth = 320;
constexpr int kRows = 224;
constexpr int kTallRows = 448;
constexpr std::uint32_t kBlack = 0;

// Writes `count` pixels of `row` into `out`, each `repeat` times.
std::uint32_t* Spread(std::uint32_t* out, const std::uint32_t* row, int count, int repeat) {
  if (repeat == 1) {
    std::memcpy(out, row, static_cast<std::size_t>(count) * sizeof *row);
    return out + count;
  }
  for (int x = 0; x < count; ++x) {
    *out++ = row[x];
    *out++ = row[x];
  }
  return out;
}

// One Genesis row at `repeat` times its width: 320 columns, or 256 between
// black bars.
void GenesisRow(std::uint32_t* out, const std::uint32_t* row, int width, int repeat) {
  const int shown = std::min(width, kWidth);
  const int margin = (kWidth - shown) / 2 * repeat;
  std::fill(out, out + margin, kBlack);
  out = Spread(out + margin, row, shown, repeat);
  std::fill(out, out + (kWidth * repeat - margin - shown * repeat), kBlack);
}

}  // namespace

void ComposeFrame(Console console, const Picture& picture, bool scanlines, Frame& frame) {
  const bool tall = console == Console::kGenesis && picture.height > kRows;
  const int repeat = scanlines || tall ? 2 : 1;
  frame.width = kWidth * repeat;
  frame.height = kRows * repeat;
  frame.pixels.assign(static_cast<std::size_t>(frame.width) * frame.height, kBlack);

  // The picture's rows as the frame shows them, at their own width.
  const std::uint32_t* rows = picture.pixels;
  int rowCount = std::min(picture.height, tall ? kTallRows : kRows);
  int width = picture.width;
  std::ptrdiff_t pitch = picture.pitch;
  std::vector<std::uint32_t> field;
  if (console != Console::kGenesis) {
    // The 8-bit consoles' frame, with their borders, at its own width.
    field.resize(static_cast<std::size_t>(kShownWidth) * kShownHeight);
    if (picture.pixels) ComposeEightBitFrame(console, picture, field.data());
    rows = field.data();
    rowCount = kRows;
    width = kWidth;
    pitch = kWidth;
  }
  if (!rows || width <= 0) return;

  // Tall pictures take every row; others every row, or every second one
  // with scanlines.
  const int step = tall || !scanlines ? 1 : 2;
  for (int y = 0; y < rowCount; ++y) {
    GenesisRow(frame.pixels.data() + static_cast<std::ptrdiff_t>(y) * step * frame.width, rows + y * pitch, width,
               repeat);
  }
}

}  // namespace quillon::video
