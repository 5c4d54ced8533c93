// The sub-CPU's memory: its five map lists and the handlers behind every data
// region. Every access but a word read is traced on the debugger console.
#include <cstring>

#include "cpu/m68k/m68k.h"
#include "debugger/debugger.h"
#include "segacd/segacd.h"
#include "segacd/segacd_internal.h"

namespace {

constexpr std::uint32_t kEnd = 0xFFFFFFFF;

// The buffer byte at the offset an address selects (before the XOR 1 of
// byte accesses), or null where no buffer answers or the buffer is missing.
std::uint8_t* Locate(std::uint32_t address) {
  address &= 0xFFFFFF;
  auto at = [](const std::unique_ptr<std::uint8_t[]>& buffer, std::uint32_t offset) {
    return buffer ? buffer.get() + offset : nullptr;
  };
  if (address < kScdPrgRamSize) return at(segaCd.prgRam, address);
  if (address >= 0xFE0000 && address <= 0xFEFFFF) return at(segaCd.backupRam, address - 0xFE0000);
  if (address >= 0xFF0000 && address <= 0xFF7FFF) return at(segaCd.pcmRam, address - 0xFF0000);
  if (address >= 0xFF8000 && address <= 0xFF81FF) return segaCd.gateRegs + (address - 0xFF8000);
  return nullptr;
}

// Program and word memory are executed in place.
FetchRegion fetchMap[] = {
    {0x000000, 0x0BFFFF, 0},
    {kEnd, kEnd, 0},
};

const MemoryRegion readByteMap[] = {
    {0x000000, 0x07FFFF, ScdReadByte, nullptr}, {0x080000, 0x0BFFFF, ScdReadByte, nullptr},
    {0xFE0000, 0xFEFFFF, ScdReadByte, nullptr}, {0xFF0000, 0xFF7FFF, ScdReadByte, nullptr},
    {0xFF8000, 0xFF81FF, ScdReadByte, nullptr}, {kEnd, kEnd, nullptr, nullptr},
};

const MemoryRegion readWordMap[] = {
    {0x000000, 0x07FFFF, ScdReadWord, nullptr}, {0x080000, 0x0BFFFF, ScdReadWord, nullptr},
    {0xFE0000, 0xFEFFFF, ScdReadWord, nullptr}, {0xFF0000, 0xFF7FFF, ScdReadWord, nullptr},
    {0xFF8000, 0xFF81FF, ScdReadWord, nullptr}, {kEnd, kEnd, nullptr, nullptr},
};

// Writes reach only the first 16 KB of the backup and PCM windows; the rest of
// those windows reads from the buffers but ignores writes.
const MemoryRegion writeByteMap[] = {
    {0x000000, 0x07FFFF, ScdWriteByte, nullptr}, {0x080000, 0x0BFFFF, ScdWriteByte, nullptr},
    {0xFE0000, 0xFE3FFF, ScdWriteByte, nullptr}, {0xFF0000, 0xFF3FFF, ScdWriteByte, nullptr},
    {0xFF8000, 0xFF81FF, ScdWriteByte, nullptr}, {kEnd, kEnd, nullptr, nullptr},
};

const MemoryRegion writeWordMap[] = {
    {0x000000, 0x07FFFF, ScdWriteWord, nullptr}, {0x080000, 0x0BFFFF, ScdWriteWord, nullptr},
    {0xFE0000, 0xFE3FFF, ScdWriteWord, nullptr}, {0xFF0000, 0xFF3FFF, ScdWriteWord, nullptr},
    {0xFF8000, 0xFF81FF, ScdWriteWord, nullptr}, {kEnd, kEnd, nullptr, nullptr},
};

void DoNothing() {}

}  // namespace

void ScdInstallMaps(M68kContext& context) {
  fetchMap[0].offset = reinterpret_cast<std::uintptr_t>(segaCd.prgRam.get());
  m68k_use_same_maps(context, fetchMap, readByteMap, readWordMap, writeByteMap, writeWordMap);
  // The sub-CPU's RESET instruction reaches no other chip.
  context.reset_callback = DoNothing;
}

std::uint32_t ScdReadByte(std::uint32_t address, const MemoryRegion*) {
  ConPrintf("SegaCD: ReadByte: %08x\n", address);
  const std::uint8_t* byte = Locate(address ^ 1);
  return byte ? *byte : 0xFF;
}

std::uint32_t ScdReadWord(std::uint32_t address, const MemoryRegion*) {
  const std::uint8_t* word = Locate(address & ~1u);
  if (!word) return 0xFFFF;
  std::uint16_t value;
  std::memcpy(&value, word, 2);
  return value;
}

void ScdWriteByte(std::uint32_t address, std::uint32_t data, const MemoryRegion*) {
  ConPrintf("SegaCD: WriteByte: %08x %0x4\n", address, data);
  if (std::uint8_t* byte = Locate(address ^ 1)) *byte = static_cast<std::uint8_t>(data);
}

void ScdWriteWord(std::uint32_t address, std::uint32_t data, const MemoryRegion*) {
  ConPrintf("SegaCD: WriteWord: %08x %0x4\n", address, data);
  if (std::uint8_t* word = Locate(address & ~1u)) {
    const auto value = static_cast<std::uint16_t>(data);
    std::memcpy(word, &value, 2);
  }
}
