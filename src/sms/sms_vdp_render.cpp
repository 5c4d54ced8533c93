// The Master System video chip's picture: tiles decoded into a cache of pixel
// indices in four mirrored variants (again only where video memory changed),
// then each line drawn from the cache with no bit work and no flip logic:
// the background with its scroll and scroll locks, up to eight sprites with
// their priority against the background, and the blanked left column.
#include <bit>
#include <cstring>

#include "sms/sms.h"

namespace {

static_assert(std::endian::native == std::endian::little, "tile rows are handled as 8-byte words");

constexpr int kVariantBytes = kSmsTiles * 64;
constexpr int kSpritesPerLine = 8;
constexpr int kSpriteEntries = 64;
constexpr std::uint8_t kSpriteListEnd = 0xD0;  // a Y of 0xD0 ends the sprite list (192-line mode)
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

void DecodeTile(SmsVideo& video, int tile) {
  std::uint8_t* plain = video.tileCache;
  std::uint8_t* mirrored = plain + kVariantBytes;
  std::uint8_t* flipped = plain + 2 * kVariantBytes;
  std::uint8_t* both = plain + 3 * kVariantBytes;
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

// Background pixels of the line, each tile column in the slot the scroll puts
// it: slot k starts at column fine + 8k of `out` (264 bytes: the last slot
// runs past 256 by the fine scroll). Pixels of tiles with the priority bit
// whose colour is not 0 are marked in `priority` (same layout); returns
// whether there are any.
bool DrawBackground(const SmsVideo& video, int y, int scroll, std::uint8_t* out, std::uint8_t* priority) {
  const std::uint16_t* r = video.vdp.registers;
  const int nameBase = (r[2] << 10) & 0x3800;
  const int scrolledRow = (video.verticalScroll + y) % 224;
  const bool lockRight = (r[0] & 0x80) != 0;  // columns 24-31 keep still vertically
  const int fine = scroll & 7;
  const int coarse = scroll >> 3;
  bool anyPriority = false;
  for (int slot = 0; slot < 32; ++slot) {
    const int row = (lockRight && slot >= 24) ? y : scrolledRow;
    const std::uint8_t* name = video.videoMemory + nameBase + (row >> 3) * 64 + ((slot - coarse) & 31) * 2;
    const int entry = name[0] | name[1] << 8;
    const std::uint64_t pixels = Load(video.tileCache + (entry & 0x7FF) * 64 + (row & 7) * 8);
    const std::uint64_t palette = static_cast<std::uint64_t>((entry >> 7) & 16) * kEveryByte;
    const int at = fine + slot * 8;
    Store(out + at, pixels | palette);
    if (entry & 0x1000) {
      // Colour 0 of a priority tile still lets sprites show.
      for (int x = 0; x < 8; ++x) priority[at + x] = static_cast<std::uint8_t>(((pixels >> (8 * x)) & 15) != 0);
      anyPriority = true;
    } else {
      Store(priority + at, 0);
    }
  }
  return anyPriority;
}

// Which sprites each picture line shows: up to eight, in table order.
void BuildSpriteLists(SmsVideo& video, int height) {
  const std::uint8_t* table = video.videoMemory + ((video.vdp.registers[5] << 7) & 0x3F00);
  std::memset(video.lineSpriteCount, 0, sizeof video.lineSpriteCount);
  std::memset(video.lineOverflow, 0, sizeof video.lineOverflow);
  for (int i = 0; i < kSpriteEntries; ++i) {
    const std::uint8_t y = table[i];
    if (y == kSpriteListEnd) break;
    // A sprite shows from the line after its Y; Y wraps at 256, so sprites
    // near the end of the range come in at the top.
    for (int row = 0; row < height; ++row) {
      const int line = (y + 1 + row) & 0xFF;
      if (line >= kSmsLines) continue;
      std::uint8_t& count = video.lineSpriteCount[line];
      if (count == kSpritesPerLine) {
        video.lineOverflow[line] = true;
      } else {
        video.lineSprites[line][count++] = static_cast<std::uint8_t>(i);
      }
    }
  }
  video.spriteListsValid = true;
}

void DrawSprites(SmsVideo& video, int y, std::uint8_t* line, const std::uint8_t* priority) {
  const std::uint16_t* r = video.vdp.registers;
  const bool tall = (r[1] & 2) != 0;
  const int zoom = (r[1] & 1) ? 2 : 1;
  const int height = (tall ? 16 : 8) * zoom;
  if (!video.spriteListsValid) BuildSpriteLists(video, height);
  if (video.lineOverflow[y]) video.status |= kSmsStatusOverflow;
  const int count = video.lineSpriteCount[y];
  if (count == 0) return;
  const std::uint8_t* found = video.lineSprites[y];

  const std::uint8_t* table = video.videoMemory + ((r[5] << 7) & 0x3F00);
  const int shiftLeft = (r[0] & 8) ? 8 : 0;
  const int patternHigh = (r[6] & 4) ? 256 : 0;
  const int patternMask = tall ? 0x1FE : 0x1FF;
  const std::uint32_t stamp = ++video.stamp;
  // The first sprite of the table wins where sprites overlap: pixels are
  // drawn from the first found, and later ones only where none lies yet.
  for (int n = 0; n < count; ++n) {
    const int i = found[n];
    const int row = ((y - table[i] - 1) & 0xFF) / zoom;
    const int left = table[0x80 + 2 * i] - shiftLeft;
    const int pattern = (table[0x81 + 2 * i] + patternHigh) & patternMask;
    // In 8 x 16 mode rows 8-15 run on into the next tile of the cache.
    const std::uint8_t* pixels = video.tileCache + pattern * 64 + row * 8;
    for (int x = 0; x < 8 * zoom; ++x) {
      const std::uint8_t colour = pixels[x / zoom];
      const int column = left + x;
      // Sprites are cut at both edges; they do not wrap around.
      if (colour == 0 || column < 0 || column >= kSmsLineWidth) continue;
      if (video.spriteStamp[column] == stamp) {
        video.status |= kSmsStatusCollision;
        continue;
      }
      video.spriteStamp[column] = stamp;
      if (!priority || !priority[column]) line[column] = static_cast<std::uint8_t>(colour | 16);
    }
  }
}

}  // namespace

void SmsVdpDecodeTiles(SmsVideo& video) {
  for (int tile = 0; tile < kSmsTiles; ++tile) DecodeTile(video, tile);
  video.spriteListsValid = false;  // video memory may have changed behind the ports
  video.dirtyCount = 0;
  std::memset(video.tileDirty, 0, sizeof video.tileDirty);
}

void SmsVdpDecodeChangedTiles(SmsVideo& video) {
  for (int n = 0; n < video.dirtyCount; ++n) {
    const int tile = video.dirtyTiles[n];
    DecodeTile(video, tile);
    video.tileDirty[tile] = false;
  }
  video.dirtyCount = 0;
}

void SmsVdpRenderLine(SmsVideo& video, int y, std::uint8_t* line) {
  const std::uint16_t* r = video.vdp.registers;
  if ((r[1] & 0x40) == 0) {  // display off: the backdrop, no sprites
    std::memset(line, SmsVdpBackdrop(video), kSmsLineWidth);
    return;
  }

  // The top two rows can be kept from scrolling sideways.
  const int scroll = ((r[0] & 0x40) && y < 16) ? 0 : (r[8] & 0xFF);
  const int fine = scroll & 7;
  alignas(8) std::uint8_t row[kSmsLineWidth + 8];
  alignas(8) std::uint8_t priority[kSmsLineWidth + 8];
  const bool anyPriority = DrawBackground(video, y, scroll, row, priority);
  // Slots run from column `fine`; what runs past the right edge is the left edge.
  std::memcpy(line + fine, row + fine, static_cast<std::size_t>(kSmsLineWidth - fine));
  std::memcpy(line, row + kSmsLineWidth, static_cast<std::size_t>(fine));
  if (anyPriority) {
    std::uint8_t turned[kSmsLineWidth];
    std::memcpy(turned + fine, priority + fine, static_cast<std::size_t>(kSmsLineWidth - fine));
    std::memcpy(turned, priority + kSmsLineWidth, static_cast<std::size_t>(fine));
    DrawSprites(video, y, line, turned);
  } else {
    DrawSprites(video, y, line, nullptr);
  }
  if (r[0] & 0x20) std::memset(line, SmsVdpBackdrop(video), 8);  // left column blanked
}
