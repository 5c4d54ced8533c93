// The 8-bit consoles' pictures framed as the program shows them: the picture
// in the middle of the 320 x 224 frame with the console's border around it.
#include <algorithm>

#include "video/video.h"

namespace {

constexpr int kMasterSystemLeft = 32, kMasterSystemTop = 16;
constexpr int kSg1000Left = 32, kSg1000Top = 24;
constexpr int kGameGearLeft = 40, kGameGearTop = 4;

std::uint32_t* Row(std::uint32_t* frame, int y) { return frame + static_cast<std::ptrdiff_t>(y) * kShownWidth; }

void FillRows(std::uint32_t* frame, int from, int to, std::uint32_t colour) {
  if (to > from) std::fill(Row(frame, from), Row(frame, to), colour);
}

// The picture's rows at (left, top), each between its border on both sides.
void PlaceRows(const quillon::Picture& picture, int left, int top, std::uint32_t* frame) {
  for (int y = 0; y < picture.height; ++y) {
    std::uint32_t* row = Row(frame, top + y);
    const std::uint32_t side = picture.rowBorders ? picture.rowBorders[y] : picture.border;
    std::fill(row, row + left, side);
    const std::uint32_t* source = picture.pixels + static_cast<std::ptrdiff_t>(y) * picture.pitch;
    std::copy(source, source + picture.width, row + left);
    std::fill(row + left + picture.width, row + kShownWidth, side);
  }
}

void GameGearFrame(const quillon::Picture& picture, std::uint32_t* frame) {
  const int width = picture.width * 3 / 2, height = picture.height * 3 / 2;
  std::fill(frame, Row(frame, kShownHeight), picture.border);
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* source = picture.pixels + static_cast<std::ptrdiff_t>(y * 2 / 3) * picture.pitch;
    std::uint32_t* out = Row(frame, kGameGearTop + y) + kGameGearLeft;
    // Source pixels alternately take two columns and one.
    for (int x = 0; x < width; ++x) out[x] = source[x * 2 / 3];
  }
}

}  // namespace

void ComposeEightBitFrame(quillon::Console console, const quillon::Picture& picture, std::uint32_t* frame) {
  switch (console) {
    case quillon::Console::kMasterSystem:
      FillRows(frame, 0, kMasterSystemTop, picture.border);
      PlaceRows(picture, kMasterSystemLeft, kMasterSystemTop, frame);
      FillRows(frame, kMasterSystemTop + picture.height, kShownHeight, picture.border);
      break;
    case quillon::Console::kSg1000:
      FillRows(frame, 0, kSg1000Top, picture.rowBorders ? picture.rowBorders[0] : picture.border);
      PlaceRows(picture, kSg1000Left, kSg1000Top, frame);
      FillRows(frame, kSg1000Top + picture.height, kShownHeight, picture.border);
      break;
    case quillon::Console::kGameGear:
      GameGearFrame(picture, frame);
      break;
    default:
      break;
  }
}
