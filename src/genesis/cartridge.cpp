// Loading a cartridge image: the interleaved .SMD layout or a plain .BIN.
#include <cstdio>
#include <cstring>
#include <memory>

#include "genesis/genesis.h"

namespace {

// The interleaved .SMD layout is told by its 512-byte header, whatever the
// file's extension: bytes 8 and 9 of the header hold 0xAA 0xBB. A copy whose
// header lacks them is still told by its size (the header and whole 16 KB
// blocks) and by its first block, which de-interleaves to a cartridge header
// ("SEGA" at 0x100) where the file read plainly shows none. Anything else is
// a plain image, an .SMD-named one included.
bool HasSmdLayout(std::FILE* file, std::uint32_t size) {
  if (size < kSmdHeaderSize) return false;
  const std::uint32_t wanted = size < kSmdHeaderSize + kSmdBlockSize ? kSmdHeaderSize : kSmdHeaderSize + kSmdBlockSize;
  auto start = std::make_unique<std::uint8_t[]>(kSmdHeaderSize + kSmdBlockSize);
  const bool read = std::fread(start.get(), 1, wanted, file) == wanted;
  std::rewind(file);
  if (!read) return false;
  if (start[8] == 0xAA && start[9] == 0xBB) return true;
  if (wanted < kSmdHeaderSize + kSmdBlockSize || (size - kSmdHeaderSize) % kSmdBlockSize != 0 ||
      std::memcmp(start.get() + 0x100, "SEGA", 4) == 0) {
    return false;
  }
  auto block = std::make_unique<std::uint8_t[]>(kSmdBlockSize);
  DeinterleaveSmdBlock(block.get(), start.get() + kSmdHeaderSize);
  return std::memcmp(block.get() + 0x100, "SEGA", 4) == 0;
}

bool LoadSmd(std::FILE* file, std::uint32_t size) {
  const std::int64_t blocks = (static_cast<std::int64_t>(size) - kSmdHeaderSize) / kSmdBlockSize;
  // Blocks past the 4 MB buffer have nowhere to go; a file without a whole
  // block holds no image at all.
  if (blocks <= 0 || blocks > kImageBufferSize / kSmdBlockSize) return false;
  if (std::fseek(file, kSmdHeaderSize, SEEK_SET) != 0) return false;
  auto block = std::make_unique<std::uint8_t[]>(kSmdBlockSize);
  for (std::int64_t i = 0; i < blocks; ++i) {
    if (std::fread(block.get(), 1, kSmdBlockSize, file) != kSmdBlockSize) return false;
    DeinterleaveSmdBlock(genesis.imageBuffer + i * kSmdBlockSize, block.get());
  }
  return true;
}

bool LoadBin(std::FILE* file, std::uint32_t size) {
  if (size == 0) return false;  // an empty file holds no image
  const std::uint32_t wanted = size < kImageBufferSize ? size : kImageBufferSize;
  // A file over 4 MB reads its first 4 MB and then fails the size check.
  return std::fread(genesis.imageBuffer, 1, wanted, file) == size;
}

}  // namespace

void DeinterleaveSmdBlock(std::uint8_t* destination, const std::uint8_t* source) {
  constexpr std::uint32_t half = kSmdBlockSize / 2;
  for (std::uint32_t i = 0; i < half; ++i) {
    destination[2 * i + 1] = source[i];
    destination[2 * i] = source[half + i];
  }
}

bool GenesisDriver::LoadRom(const char* romPath) {
  if (std::strlen(romPath) >= sizeof path) {
    ShowProgramMessage("Error Opening File");
    return false;
  }
  std::strcpy(path, romPath);
  givenPath = romPath;

  std::uint32_t size = 0;
  std::FILE* file = OpenImageFile(path, size);
  if (!file) return false;

  const bool smd = HasSmdLayout(file, size);
  const bool loaded = smd ? LoadSmd(file, size) : LoadBin(file, size);
  std::fclose(file);
  if (!loaded) {
    ShowProgramMessage("Error Reading File");
    return false;
  }
  genesis.imageSize = smd ? (size - kSmdHeaderSize) / kSmdBlockSize * kSmdBlockSize : size;
  genesis.versionByte = genesis.regionOverride >= 0 ? static_cast<std::uint8_t>(genesis.regionOverride)
                                                    : VersionFromHeader(genesis.imageBuffer);
  CartridgeRamFromHeader(genesis.imageBuffer, genesis.imageSize);
  return true;
}

std::uint8_t* GenesisDriver::GetRomBuffer(std::uint32_t) { return genesis.imageBuffer; }
