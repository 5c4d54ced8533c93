// The TMS9918's line drawers: the four screen modes, the sprites, the border
// and the sprites' coincidence test.
#include <bit>
#include <cstring>

#include "sg1000/sg1000.h"

namespace {

std::uint8_t Value(int colour) { return static_cast<std::uint8_t>(colour); }

// For each pattern byte, the eight pixels as a mask of 0xFF bytes where a bit
// is set, in memory order (bit 7 first), so a pattern row is drawn with one
// 8-byte store.
struct PixelMasks {
  std::uint64_t mask[256];
  constexpr PixelMasks() : mask() {
    for (int bits = 0; bits < 256; ++bits) {
      std::uint64_t m = 0;
      for (int i = 0; i < 8; ++i) {
        const int byte = std::endian::native == std::endian::little ? i : 7 - i;
        if (bits & (0x80 >> i)) m |= std::uint64_t{0xFF} << (8 * byte);
      }
      mask[bits] = m;
    }
  }
};
constexpr PixelMasks kPixelMasks;
constexpr std::uint64_t kEveryByte = 0x0101010101010101;

std::uint64_t PatternRow(std::uint8_t bits, std::uint8_t set, std::uint8_t clear) {
  const std::uint64_t m = kPixelMasks.mask[bits];
  return ((set * kEveryByte) & m) | ((clear * kEveryByte) & ~m);
}

// Eight pixels of a pattern byte, bit 7 first.
void PatternPixels(std::uint8_t* out, std::uint8_t bits, std::uint8_t set, std::uint8_t clear) {
  const std::uint64_t row = PatternRow(bits, set, clear);
  std::memcpy(out, &row, 8);
}

// The pattern and colour rows of graphics I and II share their drawing.
template <bool kThirds>
void DrawPatterns(const Tms9918& chip, int y, std::uint8_t* pixels) {
  if (!(chip.registers[1] & 0x40)) {
    std::memset(pixels, Value(chip.background), kTmsPictureWidth);
    return;
  }
  const std::uint8_t* names = chip.memory + chip.nameTable + (y >> 3) * 32;
  // Graphics II: each third of the screen (64 lines) has its own 2 KB of
  // patterns and colours.
  const std::uint32_t third = kThirds ? static_cast<std::uint32_t>(y & 0xC0) * 32 : 0;
  const std::uint8_t* patterns = chip.memory + chip.patternTable + third + (y & 7);
  const std::uint8_t* colours = chip.memory + chip.colourTable + third + (kThirds ? (y & 7) : 0);
  for (int c = 0; c < 32; ++c, pixels += 8) {
    const std::uint32_t n = names[c];
    const std::uint8_t colour = kThirds ? colours[n * 8] : colours[n >> 3];
    PatternPixels(pixels, patterns[n * 8], Value(chip.colourMap[colour >> 4]), Value(chip.colourMap[colour & 15]));
  }
}

void Fill(std::uint8_t* from, std::size_t count, int colour) { std::memset(from, Value(colour), count); }

}  // namespace

void TmsDrawText(const Tms9918& chip, int y, std::uint8_t* pixels) {
  // 40 columns of 6 pixels: 240 pixels, 8 in from the picture's left edge.
  pixels += 8;
  if (!(chip.registers[1] & 0x40)) {
    Fill(pixels, 240, chip.background);
    return;
  }
  const std::uint8_t fg = Value(chip.foreground), bg = Value(chip.background);
  const std::uint8_t* names = chip.memory + chip.nameTable + (y >> 3) * 40;
  const std::uint8_t* patterns = chip.memory + chip.patternTable + (y & 7);
  for (int c = 0; c < 40; ++c, pixels += 6) {
    const std::uint64_t row = PatternRow(patterns[names[c] * 8], fg, bg);
    std::memcpy(pixels, &row, 6);  // bits 7-2
  }
}

void TmsDrawGraphics1(const Tms9918& chip, int y, std::uint8_t* pixels) {
  DrawPatterns<false>(chip, y, pixels);
  if (chip.registers[1] & 0x40) TmsDrawSprites(chip, y, pixels);
}

void TmsDrawGraphics2(const Tms9918& chip, int y, std::uint8_t* pixels) {
  DrawPatterns<true>(chip, y, pixels);
  if (chip.registers[1] & 0x40) TmsDrawSprites(chip, y, pixels);
}

void TmsDrawMulticolour(const Tms9918& chip, int y, std::uint8_t* pixels) {
  if (!(chip.registers[1] & 0x40)) {
    Fill(pixels, kTmsPictureWidth, chip.background);
    return;
  }
  const std::uint8_t* names = chip.memory + chip.nameTable + (y >> 3) * 32;
  // Each pattern's 8 bytes give 2 blocks of 4 x 4 pixels for each of 4 name
  // rows in turn.
  const std::uint8_t* patterns = chip.memory + chip.patternTable + ((y & 0x1C) >> 2);
  for (int c = 0; c < 32; ++c, pixels += 8) {
    const std::uint8_t colours = patterns[names[c] * 8];
    std::memset(pixels, Value(chip.colourMap[colours >> 4]), 4);
    std::memset(pixels + 4, Value(chip.colourMap[colours & 15]), 4);
  }
  TmsDrawSprites(chip, y, pixels - kTmsPictureWidth);
}

void TmsDrawSprites(const Tms9918& chip, int y, std::uint8_t* pixels) {
  const int h = (chip.registers[1] & 0x02) ? 16 : 8;
  const std::uint8_t* attributes = chip.memory + chip.spriteAttributeTable;

  // The first sprites (in table order) on this line; a sprite shows one line
  // below its Y.
  int found[32];
  int count = 0;
  for (int i = 0; i < 32 && count < chip.spritesPerLine; ++i) {
    const int yPosition = attributes[i * 4];
    if (yPosition == 0xD0) break;
    const int y0 = yPosition > 256 - h ? yPosition - 256 : yPosition;
    if (y0 < y && y <= y0 + h) found[count++] = i;
  }

  // The last found first, so that lower-numbered sprites end up on top.
  while (count-- > 0) {
    const std::uint8_t* sprite = attributes + found[count] * 4;
    const int colour = sprite[3] & 15;
    if (colour == 0) continue;
    const int x = (sprite[3] & 0x80) ? sprite[1] - 32 : sprite[1];
    if (x <= -h) continue;
    const int y0 = sprite[0] > 256 - h ? sprite[0] - 256 : sprite[0];
    const int pattern = h == 16 ? (sprite[2] & 0xFC) : sprite[2];
    const std::uint32_t a = chip.spritePatternTable + static_cast<std::uint32_t>(pattern) * 8 +
                            static_cast<std::uint32_t>(y - y0 - 1);
    std::uint32_t bits = static_cast<std::uint32_t>(chip.memory[a]) << 8;
    if (h == 16) bits |= chip.memory[a + 16];
    // Bit 15 is column x; columns left of 0 and right of 255 are not drawn.
    if (x < 0) bits &= 0xFFFFu >> -x;
    if (x > kTmsPictureWidth - 16) bits &= (0xFFFFu << (x - (kTmsPictureWidth - 16))) & 0xFFFFu;
    const std::uint8_t value = Value(chip.colourMap[colour]);
    while (bits) {
      const int k = std::countl_zero(static_cast<std::uint16_t>(bits));
      pixels[x + k] = value;
      bits &= ~(0x8000u >> k);
    }
  }
}

void TmsDrawBorder(const Tms9918& chip, int y) {
  const int pictureWidth = chip.mode == kTmsModeText ? 240 : kTmsPictureWidth;
  const std::size_t width = static_cast<std::size_t>(chip.width);
  const std::size_t side = static_cast<std::size_t>(chip.width - pictureWidth) / 2;
  const std::size_t row = static_cast<std::size_t>(y + (chip.height - kTmsPictureLines) / 2);
  const std::size_t margin = static_cast<std::size_t>((chip.height - kTmsPictureLines) * chip.width) / 2;
  std::uint8_t* rowStart = chip.frameBuffer + row * width;
  if (y == 0) Fill(chip.frameBuffer, row * width, chip.background);
  Fill(rowStart, side, chip.background);
  Fill(rowStart + width - side, side, chip.background);
  if (y == kTmsPictureLines - 1) Fill(rowStart + width, margin, chip.background);
}

bool TmsCheckCollisions(const Tms9918& chip) {
  const int s = (chip.registers[1] & 0x02) ? 16 : 8;
  const std::uint8_t* attributes = chip.memory + chip.spriteAttributeTable;
  int n = 0;
  while (n < 32 && attributes[n * 4] != 0xD0) ++n;

  // Row r of a sprite as 16 bits, its leftmost pixel in bit 15.
  auto row = [&](const std::uint8_t* sprite, int r) -> std::uint32_t {
    const std::uint32_t pattern = s == 16 ? (sprite[2] & 0xFCu) : sprite[2];
    const std::uint32_t a = chip.spritePatternTable + pattern * 8 + static_cast<std::uint32_t>(r);
    std::uint32_t bits = static_cast<std::uint32_t>(chip.memory[a]) << 8;
    if (s == 16) bits |= chip.memory[a + 16];
    return bits;
  };
  // A distance of 0 .. s - 1 either way, with wrap-around at 256.
  auto near = [s](int d) -> int {
    if (d < s) return d;
    if (d >= 257 - s) return d - 256;
    return 256;
  };

  for (int i = 0; i < n; ++i) {
    const std::uint8_t* a = attributes + i * 4;
    if (!(a[3] & 15)) continue;
    for (int j = i + 1; j < n; ++j) {
      const std::uint8_t* b = attributes + j * 4;
      if (!(b[3] & 15)) continue;
      const int dy = near((a[0] - b[0]) & 0xFF);
      const int dx = near((a[1] - b[1]) & 0xFF);
      if (dy == 256 || dx == 256) continue;
      // Sprite a sits dy lines below and dx columns right of sprite b: row r
      // of a meets row r + dy of b, and the right one's pixel k lies over the
      // left one's pixel k + distance.
      for (int r = 0; r < s; ++r) {
        const int rb = r + dy;
        if (rb < 0 || rb >= s) continue;
        const std::uint32_t rowA = row(a, r), rowB = row(b, rb);
        const bool common = dx >= 0 ? ((rowA >> dx) & rowB) != 0 : ((rowB >> -dx) & rowA) != 0;
        if (common) return true;
      }
    }
  }
  return false;
}
