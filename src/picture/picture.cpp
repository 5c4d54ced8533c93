// Colour numbers into colours, only where something changed.
#include "picture/picture.h"

#include <algorithm>
#include <cstring>

namespace quillon {

namespace {

// A row of colour numbers (a multiple of 8 of them) to colours. Written out
// eight at a time: the table lookups have no vector form on the processors
// built for, and a vectorised loop costs far more instructions than plain
// loads.
void ToColours(const std::uint8_t* numbers, std::uint32_t* out, int count, const std::uint32_t* colours) {
  for (int i = 0; i < count; i += 8, numbers += 8, out += 8) {
    out[0] = colours[numbers[0]];
    out[1] = colours[numbers[1]];
    out[2] = colours[numbers[2]];
    out[3] = colours[numbers[3]];
    out[4] = colours[numbers[4]];
    out[5] = colours[numbers[5]];
    out[6] = colours[numbers[6]];
    out[7] = colours[numbers[7]];
  }
}

}  // namespace

ColourPicture::ColourPicture(int width, int height)
    : width_(width),
      height_(height),
      shown_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0),
      pixels_(shown_.size(), 0) {}

void ColourPicture::Update(const std::uint8_t* numbers, int pitch, const std::uint32_t* colours, int count) {
  const bool recolour = colours_.size() != static_cast<std::size_t>(count) ||
                        !std::equal(colours_.begin(), colours_.end(), colours);
  if (recolour) colours_.assign(colours, colours + count);
  const auto width = static_cast<std::size_t>(width_);
  for (int y = 0; y < height_; ++y) {
    const std::uint8_t* row = numbers + static_cast<std::ptrdiff_t>(y) * pitch;
    std::uint8_t* shown = shown_.data() + static_cast<std::size_t>(y) * width;
    if (!recolour && std::memcmp(shown, row, width) == 0) continue;
    std::memcpy(shown, row, width);
    ToColours(row, pixels_.data() + static_cast<std::size_t>(y) * width, width_, colours_.data());
  }
}

}  // namespace quillon
