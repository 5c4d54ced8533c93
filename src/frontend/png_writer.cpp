// Screenshots of the presented picture, through libpng.
#include <png.h>

#include <csetjmp>
#include <cstdio>

#include "frontend/frontend.h"

namespace quillon::frontend {

namespace {

// libpng reports failures by jumping out; nothing with a destructor may live
// between the setjmp and the calls that can jump, hence this plain function.
bool Encode(std::FILE* file, int width, int height, const std::vector<std::uint8_t>& rgb, bool& outOfMemory) {
  // Cleared first, so a false return with outOfMemory still false means the writing itself failed.
  outOfMemory = false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    outOfMemory = true;
    return false;
  }
  // setjmp returns nonzero when libpng jumps back on an error; the structs are then freed here and
  // false is returned.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  // Eight bits for each of red, green and blue, with no alpha and no interlacing, to match the
  // three bytes per pixel that WritePng packs.
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    // Row y starts y * width * 3 bytes in: at width 320, row 2 starts at byte 1920.
    png_write_row(png, const_cast<png_bytep>(rgb.data() + static_cast<std::size_t>(y) * width * 3));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

// Each pixel's bits 16-23 give red, bits 8-15 green and bits 0-7 blue, and the top byte is
// dropped: 0x00FF8000 becomes FF 80 00.
bool WritePng(const std::string& path, const Frame& frame, std::string& error) {
  const int width = frame.width, height = frame.height;
  // A frame with more pixels than width * height is accepted, and the extra pixels are ignored;
  // one with fewer is refused.
  if (width <= 0 || height <= 0 || frame.pixels.size() < static_cast<std::size_t>(width) * height) {
    error = "no picture to write";
    return false;
  }
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
  for (std::size_t i = 0, n = static_cast<std::size_t>(width) * height; i < n; ++i) {
    const std::uint32_t pixel = frame.pixels[i];
    rgb[i * 3] = static_cast<std::uint8_t>(pixel >> 16);
    rgb[i * 3 + 1] = static_cast<std::uint8_t>(pixel >> 8);
    rgb[i * 3 + 2] = static_cast<std::uint8_t>(pixel);
  }
  host::OutputFile output;
  if (!output.Open(path, error)) return false;
  bool outOfMemory = false;
  if (!Encode(output.Stream(), width, height, rgb, outOfMemory)) {
    // On a failed encode the output is abandoned; only a successful encode is committed.
    output.Abandon();
    error = outOfMemory ? "out of memory writing " + path : "could not write " + path;
    return false;
  }
  return output.Commit(error);
}

}  // namespace quillon::frontend
