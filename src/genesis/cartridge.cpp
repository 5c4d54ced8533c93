// Cartridge images: the interleaved .SMD layout or a plain image, told apart
// by the file's own bytes, and the header's game name.
#include <algorithm>
#include <cstring>

#include "genesis/genesis.h"

namespace {

// The interleaved .SMD layout is told by its 512-byte header, whatever the
// file's name: bytes 8 and 9 of the header hold 0xAA 0xBB. A copy whose
// header lacks them is still told by its size (the header and whole 16 KB
// blocks) and by its first block, which de-interleaves to a cartridge header
// ("SEGA" at 0x100) where the file read plainly shows none. Anything else is
// a plain image, an .SMD-named one included.
bool HasSmdLayout(std::span<const std::uint8_t> file) {
  if (file.size() < kSmdHeaderSize) return false;
  if (file[8] == 0xAA && file[9] == 0xBB) return true;
  if (file.size() < kSmdHeaderSize + kSmdBlockSize || (file.size() - kSmdHeaderSize) % kSmdBlockSize != 0 ||
      std::memcmp(file.data() + 0x100, "SEGA", 4) == 0) {
    return false;
  }
  std::vector<std::uint8_t> block(kSmdBlockSize);
  DeinterleaveSmdBlock(block.data(), file.data() + kSmdHeaderSize);
  return std::memcmp(block.data() + 0x100, "SEGA", 4) == 0;
}

}  // namespace

void DeinterleaveSmdBlock(std::uint8_t* destination, const std::uint8_t* source) {
  constexpr std::uint32_t half = kSmdBlockSize / 2;
  for (std::uint32_t i = 0; i < half; ++i) {
    destination[2 * i + 1] = source[i];
    destination[2 * i] = source[half + i];
  }
}

bool GenesisDecodeImage(std::span<const std::uint8_t> file, std::vector<std::uint8_t>& image, std::string& error) {
  image.clear();
  if (HasSmdLayout(file)) {
    // Blocks past the 4 MB buffer have nowhere to go; a file without a whole
    // block holds no image at all. Bytes after the last whole block are not
    // part of the image.
    const std::size_t blocks = (file.size() - kSmdHeaderSize) / kSmdBlockSize;
    if (blocks == 0) {
      error = "the .SMD image holds no whole 16 KB block";
      return false;
    }
    if (blocks > kImageBufferSize / kSmdBlockSize) {
      error = "the image is larger than 4 MB";
      return false;
    }
    image.resize(blocks * kSmdBlockSize);
    for (std::size_t i = 0; i < blocks; ++i) {
      DeinterleaveSmdBlock(image.data() + i * kSmdBlockSize, file.data() + kSmdHeaderSize + i * kSmdBlockSize);
    }
    return true;
  }
  if (file.empty()) {
    error = "the image is empty";
    return false;
  }
  if (file.size() > kImageBufferSize) {
    error = "the image is larger than 4 MB";
    return false;
  }
  image.assign(file.begin(), file.end());
  return true;
}

std::string GenesisGameName(const GenesisConsole& console) {
  // The header (file order) holds the domestic name at 0x120 and the overseas
  // one at 0x150, 48 characters each, padded with blanks.
  auto field = [&console](std::uint32_t start) {
    std::string name;
    for (std::uint32_t i = start; i < start + 48 && i < console.imageSize; ++i) {
      const char c = static_cast<char>(console.imageBuffer[i ^ 1]);  // host word order once started
      name.push_back(c >= 0x20 && c < 0x7F ? c : ' ');
    }
    // Runs of blanks become one; the ends are trimmed.
    std::string tidy;
    for (char c : name) {
      if (c == ' ' && (tidy.empty() || tidy.back() == ' ')) continue;
      tidy.push_back(c);
    }
    while (!tidy.empty() && tidy.back() == ' ') tidy.pop_back();
    return tidy;
  };
  const std::string overseas = field(0x150);
  return overseas.empty() ? field(0x120) : overseas;
}
