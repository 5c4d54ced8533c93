// Battery-backed cartridge RAM: where the header says it is, how the 68000
// reaches it, and the file that keeps it between runs.
//
// The header declares it with "RA" at 0x1B0, a type byte at 0x1B2
// (1 B 1 L L 0 0 0: B set for a battery; LL 00 both bytes of each word, 10
// even addresses only, 11 odd addresses only) and its first and last address
// at 0x1B4 and 0x1B8. A cartridge whose image reaches past 2 MB shares that
// space between ROM and RAM: bit 0 written to 0xA130F1 maps the RAM in, bit 1
// protects it from writes.
//
// The file holds the RAM's bytes in address order (one byte per used
// address), written whole through a temporary file: at the end of the run,
// and a few seconds after a change so that a crash loses at most that.
#include <cstdio>
#include <cstring>
#include <span>

#include "genesis/genesis.h"

namespace {

// Changes reach the file this many frames (about two seconds) after the first
// of them.
constexpr long kFlushDelayFrames = 120;

std::uint32_t BigEndian32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

// The storage byte for an address of the RAM's range, or -1 for an address
// whose byte lane the RAM does not connect.
int StorageIndex(std::uint32_t address) {
  const CartridgeRam& ram = genesis.cartRam;
  if (ram.lanes == CartridgeRam::kWord) return static_cast<int>(address - ram.start);
  const bool odd = (address & 1) != 0;
  if (odd != (ram.lanes == CartridgeRam::kOddBytes)) return -1;
  return static_cast<int>((address - ram.start) >> 1);
}

void WriteFile() {
  CartridgeRam& ram = genesis.cartRam;
  ram.dirty = false;
  if (!ram.battery || ram.file.empty()) return;
  std::string error;
  if (host::ReplaceFile(ram.file, {std::span<const std::uint8_t>(ram.bytes, ram.size)}, error)) return;
  // Play goes on; saying it once is enough.
  if (!ram.failureReported) {
    ram.failureReported = true;
    ShowProgramMessage("Unable to write the cartridge's saved data (" + error + "); the game goes on without saving.");
  }
}

}  // namespace

void CartridgeRamFromHeader(const std::uint8_t* image, std::uint32_t imageSize) {
  CartridgeRam& ram = genesis.cartRam;
  ram.present = ram.mapped = ram.battery = ram.switchable = ram.writeProtected = false;
  ram.dirty = false;
  ram.size = 0;
  if (image[0x1B0] != 'R' || image[0x1B1] != 'A') return;
  std::uint32_t start = BigEndian32(image + 0x1B4) & 0xFFFFFF;
  std::uint32_t end = BigEndian32(image + 0x1B8) & 0xFFFFFF;
  if (start > end || start >= kCartridgeSpaceEnd) return;
  if (end >= kCartridgeSpaceEnd) end = kCartridgeSpaceEnd - 1;
  const std::uint8_t type = image[0x1B2];
  switch ((type >> 3) & 3) {
    case 2: ram.lanes = CartridgeRam::kEvenBytes; break;
    case 3: ram.lanes = CartridgeRam::kOddBytes; break;
    default: ram.lanes = CartridgeRam::kWord; break;
  }
  // Byte-wide RAM answers every second address.
  const std::uint32_t step = ram.lanes == CartridgeRam::kWord ? 1 : 2;
  const std::uint32_t base = start & ~(step - 1);
  std::uint32_t size = (end - base) / step + 1;
  if (size > kCartridgeRamMaxSize) {
    // A declaration larger than any such RAM is cut to the largest.
    size = kCartridgeRamMaxSize;
    end = base + size * step - 1;
  }
  // Byte-wide RAM answers for whole words: the lane it does not drive reads
  // as all ones.
  ram.start = base;
  ram.end = step == 2 ? (end | 1) : end;
  ram.size = size;
  ram.battery = (type & 0x40) != 0;
  ram.present = true;
  ram.switchable = imageSize > kCartridgeRamSwitchSize;
  ram.mapped = !ram.switchable;
}

std::string CartridgeRamFileName(const std::string& imagePath) {
  const std::size_t nameStart = imagePath.find_last_of('/') == std::string::npos ? 0 : imagePath.find_last_of('/') + 1;
  const std::size_t dot = imagePath.find_last_of('.');
  const bool cut = dot != std::string::npos && dot > nameStart;
  return (cut ? imagePath.substr(0, dot) : imagePath) + ".srm";
}

void CartridgeRamLoad(const std::string& file) {
  CartridgeRam& ram = genesis.cartRam;
  ram.file = file;
  ram.dirty = false;
  ram.failureReported = false;
  std::memset(ram.bytes, 0xFF, sizeof ram.bytes);
  if (!ram.present || !ram.battery || file.empty()) return;
  if (std::FILE* in = host::OpenFile(file, "rb")) {
    // A short file fills what it holds; the rest stays erased.
    const std::size_t count = std::fread(ram.bytes, 1, ram.size, in);
    (void)count;
    std::fclose(in);
  }
}

void CartridgeRamFrameDone(long frame) {
  CartridgeRam& ram = genesis.cartRam;
  if (ram.dirty && frame - ram.dirtySinceFrame >= kFlushDelayFrames) WriteFile();
}

void CartridgeRamStore() {
  if (genesis.cartRam.dirty) WriteFile();
}

std::uint8_t CartridgeRamReadByte(std::uint32_t address) {
  const CartridgeRam& ram = genesis.cartRam;
  if (!ram.mapped || address < ram.start || address > ram.end) return genesis.imageBuffer[address ^ 1];
  const int index = StorageIndex(address);
  return index < 0 ? 0xFF : ram.bytes[index];
}

void CartridgeWriteByte(std::uint32_t address, std::uint8_t byte) {
  CartridgeRam& ram = genesis.cartRam;
  if (!ram.mapped || ram.writeProtected || address < ram.start || address > ram.end) return;
  const int index = StorageIndex(address);
  if (index < 0 || ram.bytes[index] == byte) return;
  ram.bytes[index] = byte;
  if (!ram.dirty) {
    ram.dirty = true;
    ram.dirtySinceFrame = genesis.frameNumber;
  }
}

void CartridgeWriteWord(std::uint32_t address, std::uint16_t word) {
  CartridgeWriteByte(address, static_cast<std::uint8_t>(word >> 8));
  CartridgeWriteByte(address + 1, static_cast<std::uint8_t>(word));
}

void CartridgeRamSwitch(std::uint8_t byte) {
  CartridgeRam& ram = genesis.cartRam;
  if (!ram.present || !ram.switchable) return;
  ram.mapped = (byte & 1) != 0;
  ram.writeProtected = (byte & 2) != 0;
}
