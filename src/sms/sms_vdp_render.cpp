// The Master System video chip's picture: tiles decoded once per frame into a
// cache of pixel indices in four mirrored variants, then every line drawn
// from the cache with no bit work and no flip logic.
#include <bit>
#include <cstring>

#include "video/video.h"

#include "sms/sms.h"

namespace {

static_assert(std::endian::native == std::endian::little, "tile rows are handled as 8-byte words");

constexpr int kVariantBytes = kSmsTiles * 64;
constexpr int kLineWidth = 256;
constexpr std::uint64_t kEveryByte = 0x0101010101010101ull;

// One bit plane byte spread over eight pixel bytes: pixel x (byte x of the
// word) holds bit 7 - x.
struct PlaneTable {
  std::uint64_t spread[256];
  constexpr PlaneTable() : spread() {
    for (int b = 0; b < 256; ++b) {
      std::uint64_t word = 0;
      for (int x = 0; x < 8; ++x) word |= static_cast<std::uint64_t>((b >> (7 - x)) & 1) << (8 * x);
      spread[b] = word;
    }
  }
};
constexpr PlaneTable kPlanes;

std::uint64_t Load(const std::uint8_t* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

void Store(std::uint8_t* bytes, std::uint64_t word) { std::memcpy(bytes, &word, sizeof word); }

// The backdrop: a colour of the sprite palette.
std::uint8_t Backdrop(const SmsVdp& chip) { return static_cast<std::uint8_t>((chip.registers[7] + 16) & 0xFF); }

// Counts the sprites before the first Y of 0xD0 (64 when there is none).
int SpriteCount(const std::uint8_t* table) {
  int n = 0;
  while (n < 64 && table[n] != 0xD0) ++n;
  return n;
}

void DrawSprites(const SmsVdp& chip, int y, std::uint8_t* line) {
  const SmsVideo& video = sms.video;
  const std::uint16_t* r = chip.registers;
  const int height = (r[1] & 2) ? 16 : 8;
  const std::uint8_t* table = video.videoMemory + ((r[5] << 7) & 0x3F00);
  const int shiftLeft = (r[0] & 8) ? 8 : 0;
  const int patternHigh = (r[6] & 4) ? 256 : 0;
  const int patternMask = (r[1] & 2) ? 0x1FE : 0x1FF;
  // From the last sprite to the first, so that lower numbers end up on top.
  for (int i = SpriteCount(table) - 1; i >= 0; --i) {
    int top = table[i] + 1;
    if (top > 240) top -= 256;
    if (y < top || y >= top + height) continue;
    const int left = table[0x80 + 2 * i] - shiftLeft;
    const int pattern = (table[0x81 + 2 * i] + patternHigh) & patternMask;
    // In 8 x 16 mode rows 8-15 run on into the next tile of the cache.
    const std::uint8_t* pixels = video.tileCache + pattern * 64 + (y - top) * 8;
    for (int x = 0; x < 8; ++x) {
      if (pixels[x] != 0) line[(left + x) & 0xFF] = static_cast<std::uint8_t>(pixels[x] | 16);
    }
  }
}

}  // namespace

void SmsVdpDecodeTiles() {
  SmsVideo& video = sms.video;
  std::uint8_t* plain = video.tileCache;
  std::uint8_t* mirrored = plain + kVariantBytes;
  std::uint8_t* flipped = plain + 2 * kVariantBytes;
  std::uint8_t* both = plain + 3 * kVariantBytes;
  for (int tile = 0; tile < kSmsTiles; ++tile) {
    const std::uint8_t* planes = video.videoMemory + tile * 32;
    for (int row = 0; row < 8; ++row, planes += 4) {
      const std::uint64_t pixels = kPlanes.spread[planes[0]] | kPlanes.spread[planes[1]] << 1 |
                                   kPlanes.spread[planes[2]] << 2 | kPlanes.spread[planes[3]] << 3;
      const std::uint64_t reversed = __builtin_bswap64(pixels);
      const int at = tile * 64 + row * 8;
      const int atFlipped = tile * 64 + (7 - row) * 8;
      Store(plain + at, pixels);
      Store(mirrored + at, reversed);
      Store(flipped + atFlipped, pixels);
      Store(both + atFlipped, reversed);
    }
  }
}

void SmsVdpRenderLine(int y, std::uint8_t* line) {
  const SmsVideo& video = sms.video;
  const SmsVdp& chip = video.vdp;
  const std::uint16_t* r = chip.registers;
  if ((r[1] & 0x40) == 0) {  // display off
    std::memset(line, Backdrop(chip), kLineWidth);
    return;
  }

  // Background: the 32 columns unscrolled, then turned by the scroll.
  const int v = (r[9] + y) % 224;
  const std::uint8_t* names = video.videoMemory + ((r[2] << 10) & 0x3800) + (v >> 3) * 64;
  const int scroll = ((r[0] & 0x40) && y < 16) ? 0 : (r[8] & 0xFF);
  alignas(8) std::uint8_t row[kLineWidth];
  for (int column = 0; column < 32; ++column) {
    const int entry = names[2 * column] | names[2 * column + 1] << 8;
    const std::uint64_t palette = static_cast<std::uint64_t>((entry >> 7) & 16) * kEveryByte;
    Store(row + column * 8, Load(video.tileCache + (entry & 0x7FF) * 64 + (v & 7) * 8) | palette);
  }
  std::memcpy(line + scroll, row, static_cast<std::size_t>(kLineWidth - scroll));
  std::memcpy(line, row + kLineWidth - scroll, static_cast<std::size_t>(scroll));

  DrawSprites(chip, y, line);
  if (r[0] & 0x20) std::memset(line, Backdrop(chip), 8);  // left column blanked
}

void SmsVdpRenderFrame(std::uint8_t* frameBuffer) {
  SmsVdpDecodeTiles();
  for (int y = 0; y < kSmsLines; ++y) SmsVdpRenderLine(y, frameBuffer + y * kFrameWidth);
}
