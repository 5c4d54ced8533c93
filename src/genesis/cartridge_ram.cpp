// Battery-backed cartridge RAM: where the header says it is and how the 68000
// reaches it. The front end keeps its content between runs.
//
// The header declares it with "RA" at 0x1B0, a type byte at 0x1B2
// (1 B 1 L L 0 0 0: B set for a battery; LL 00 both bytes of each word, 10
// even addresses only, 11 odd addresses only) and its first and last address
// at 0x1B4 and 0x1B8. A cartridge whose image reaches past 2 MB shares that
// space between ROM and RAM: bit 0 written to 0xA130F1 maps the RAM in, bit 1
// protects it from writes.
//
// The content is the RAM's bytes in address order (one byte per used
// address).
#include <algorithm>
#include <cstring>

#include "genesis/genesis.h"

namespace {

std::uint32_t BigEndian32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

// The storage byte for an address of the RAM's range, or -1 for an address
// whose byte lane the RAM does not connect.
int StorageIndex(const CartridgeRam& ram, std::uint32_t address) {
  if (ram.lanes == CartridgeRam::kWord) return static_cast<int>(address - ram.start);
  const bool odd = (address & 1) != 0;
  if (odd != (ram.lanes == CartridgeRam::kOddBytes)) return -1;
  return static_cast<int>((address - ram.start) >> 1);
}

}  // namespace

CartridgeRam::Lanes CartridgeRamLanes(std::uint8_t type) {
  switch ((type >> 3) & 3) {
    case 2: return CartridgeRam::kEvenBytes;
    case 3: return CartridgeRam::kOddBytes;
    default: return CartridgeRam::kWord;
  }
}

void CartridgeRamFromHeader(CartridgeRam& ram, const std::uint8_t* image, std::uint32_t imageSize) {
  ram.present = ram.mapped = ram.battery = ram.switchable = ram.writeProtected = false;
  ram.size = 0;
  if (image[0x1B0] != 'R' || image[0x1B1] != 'A') return;
  std::uint32_t start = BigEndian32(image + 0x1B4) & 0xFFFFFF;
  std::uint32_t end = BigEndian32(image + 0x1B8) & 0xFFFFFF;
  if (start > end || start >= kCartridgeSpaceEnd) return;
  if (end >= kCartridgeSpaceEnd) end = kCartridgeSpaceEnd - 1;
  const std::uint8_t type = image[0x1B2];
  ram.lanes = CartridgeRamLanes(type);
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

void CartridgeRamFill(CartridgeRam& ram, std::span<const std::uint8_t> stored) {
  std::memset(ram.bytes, 0xFF, sizeof ram.bytes);
  std::copy_n(stored.begin(), std::min<std::size_t>(stored.size(), ram.size), ram.bytes);
}

std::uint8_t CartridgeRamReadByte(GenesisConsole& genesis, std::uint32_t address) {
  const CartridgeRam& ram = genesis.cartRam;
  if (!ram.mapped || address < ram.start || address > ram.end) return genesis.imageBuffer[address ^ 1];
  const int index = StorageIndex(ram, address);
  return index < 0 ? 0xFF : ram.bytes[index];
}

void CartridgeWriteByte(GenesisConsole& genesis, std::uint32_t address, std::uint8_t byte) {
  CartridgeRam& ram = genesis.cartRam;
  if (!ram.mapped || ram.writeProtected || address < ram.start || address > ram.end) return;
  const int index = StorageIndex(ram, address);
  if (index < 0 || ram.bytes[index] == byte) return;
  ram.bytes[index] = byte;
  ++ram.writes;
}

void CartridgeWriteWord(GenesisConsole& genesis, std::uint32_t address, std::uint16_t word) {
  CartridgeWriteByte(genesis, address, static_cast<std::uint8_t>(word >> 8));
  CartridgeWriteByte(genesis, address + 1, static_cast<std::uint8_t>(word));
}

void CartridgeRamSwitch(GenesisConsole& genesis, std::uint8_t byte) {
  CartridgeRam& ram = genesis.cartRam;
  if (!ram.present || !ram.switchable) return;
  ram.mapped = (byte & 1) != 0;
  ram.writeProtected = (byte & 2) != 0;
}
