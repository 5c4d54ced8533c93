// The picture's size and shape as a libretro front end is told of it. The
// machines hand out the console's own picture without its border; a
// television shows the Genesis' 256- and 320-pixel lines across the same
// width (4:3 for 224 lines), and the Master System's and SG-1000's pixels
// 8:7 wide as they are high. The Game Gear's screen has square pixels.
#include "libretro/core_session.h"

namespace quillon::libretro {

Geometry LargestPicture(Console console) {
  switch (console) {
    case Console::kGenesis:
      return {320, 480, 4.0f / 3.0f};  // double-height interlace, 240-line mode
    case Console::kGameGear:
      return {256, 240, 10.0f / 9.0f};  // the Master System's modes, should a game use them
    case Console::kMasterSystem:
    case Console::kSg1000:
      break;
  }
  return {256, 240, 256.0f * 8 / 7 / 192};
}

Geometry FirstPicture(Console console) {
  switch (console) {
    case Console::kGenesis:
      return GeometryOf(console, 320, 224);
    case Console::kGameGear:
      return GeometryOf(console, 160, 144);
    case Console::kMasterSystem:
    case Console::kSg1000:
      break;
  }
  return GeometryOf(console, 256, 192);
}

Geometry GeometryOf(Console console, int width, int height) {
  Geometry geometry;
  geometry.width = static_cast<unsigned>(width);
  geometry.height = static_cast<unsigned>(height);
  if (width <= 0 || height <= 0) return geometry;
  switch (console) {
    case Console::kGenesis: {
      // A double-height interlaced picture covers the screen a 224-line one does.
      const float lines = height > 300 ? height / 2.0f : static_cast<float>(height);
      geometry.aspect = 4.0f / 3.0f * 224.0f / lines;
      break;
    }
    case Console::kGameGear:
      geometry.aspect = static_cast<float>(width) / static_cast<float>(height);
      break;
    case Console::kMasterSystem:
    case Console::kSg1000:
      geometry.aspect = static_cast<float>(width) * 8.0f / 7.0f / static_cast<float>(height);
      break;
  }
  return geometry;
}

}  // namespace quillon::libretro
