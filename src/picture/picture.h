// The 8-bit consoles' pictures: their chips draw colour numbers, the front
// ends take colours. A ColourPicture turns one into the other row by row,
// only where the numbers (or the colours they stand for) changed since the
// last time, so a still picture costs a comparison per row.
#pragma once

#include <cstdint>
#include <vector>

namespace quillon {

class ColourPicture {
 public:
  ColourPicture(int width, int height);

  // numbers: the picture's rows of colour numbers, `pitch` bytes apart;
  // colours: 0x00RRGGBB for each of `count` numbers (every number drawn is
  // below count).
  void Update(const std::uint8_t* numbers, int pitch, const std::uint32_t* colours, int count);

  const std::uint32_t* pixels() const { return pixels_.data(); }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  int width_, height_;
  std::vector<std::uint8_t> shown_;      // the numbers the pixels show
  std::vector<std::uint32_t> colours_;   // the colours they were shown in
  std::vector<std::uint32_t> pixels_;
};

}  // namespace quillon
