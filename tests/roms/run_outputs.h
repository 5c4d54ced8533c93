// What the tests of the test cartridges read back from headless runs of the
// program: its pictures (PNG) and its sound (WAV).
#pragma once

#include <png.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace rom_tests {

// Pixels are packed with no padding between rows, three bytes each, so pixel (x, y) starts at byte
// (y * width + x) * 3; the size is width * height * 3.
struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;  // rows of red, green, blue
};

inline bool ReadPng(const std::string& path, Image& image) {
  png_image png = {};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
  png.format = PNG_FORMAT_RGB;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  // The format is set to RGB before this line, so PNG_IMAGE_SIZE gives packed rows of three bytes
  // a pixel, for example 320 * 3 * 224 = 215040 bytes.
  image.rgb.resize(PNG_IMAGE_SIZE(png));
  const bool ok = png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr) != 0;
  png_image_free(&png);
  return ok;
}

// The bits field holds the format's declared bit depth. The left field holds only the first 16-bit
// sample of each 4-byte frame. The dataBytes field holds the data chunk's declared size, even when
// the file holds fewer bytes than that.
struct Wav {
  int channels = 0, rate = 0, bits = 0;
  std::vector<std::int16_t> left;
  std::size_t dataBytes = 0;
};

// The top byte is widened to 32 bits before the shift by 24, so a byte of 0x80 or more never
// shifts into a signed int's sign bit.
inline std::uint32_t Le32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}
inline std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// A 16-bit stereo WAV: its format and the left channel's samples.
inline bool ReadWav(const std::string& path, Wav& wav) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) || std::memcmp(bytes.data() + 8, "WAVE", 4)) return false;
  std::size_t pos = 12;
  while (pos + 8 <= bytes.size()) {
    const std::uint32_t size = Le32(&bytes[pos + 4]);
    const std::uint8_t* body = &bytes[pos + 8];
    if (!std::memcmp(&bytes[pos], "fmt ", 4)) {
      wav.channels = Le16(body + 2);
      wav.rate = static_cast<int>(Le32(body + 4));
      wav.bits = Le16(body + 14);
    } else if (!std::memcmp(&bytes[pos], "data", 4)) {
      wav.dataBytes = size;
      // The loop steps 4 bytes at a time and stops at the declared size or at the file's end,
      // whichever comes first. A 1468-byte chunk gives 367 samples, and a cut-short file gives
      // fewer.
      for (std::size_t i = 0; i + 3 < size && pos + 8 + i + 3 < bytes.size(); i += 4) {
        wav.left.push_back(static_cast<std::int16_t>(Le16(body + i)));
      }
      return true;
    }
    // Chunks of odd size carry a pad byte. A chunk of size 17 puts the next header 8 + 17 + 1 = 26
    // bytes on.
    pos += 8 + size + (size & 1);
  }
  // With no data chunk the result is false, though the fmt fields may already have been filled.
  return false;
}

}  // namespace rom_tests
