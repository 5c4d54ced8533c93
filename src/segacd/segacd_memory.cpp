// The sub-CPU's memory: its five map lists and the handlers behind every data
// region. The gate-array registers do nothing here; the sub-CPU touching one
// is told on the debugger console once per register, and the debugger's
// verbose mode traces every access.
#include <cstring>

#include "cpu/m68k/m68k.h"
#include "debugger/debugger.h"
#include "segacd/segacd.h"
#include "segacd/segacd_internal.h"

namespace {

constexpr std::uint32_t kEnd = 0xFFFFFFFF;
constexpr std::uint32_t kRegistersStart = 0xFF8000;
constexpr std::uint32_t kRegistersEnd = 0xFF81FF;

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
  if (address >= kRegistersStart && address <= kRegistersEnd) return segaCd.gateRegs + (address - kRegistersStart);
  return nullptr;
}

// A polling BIOS reads one register hundreds of thousands of times a second:
// outside the verbose mode only the first access to each register is told.
void Trace(const char* access, std::uint32_t address, int dataDigits, std::uint32_t data) {
  if (debugger.verbose) {
    if (dataDigits == 0) {
      ConPrintf("SegaCD: %s: %08x\n", access, address);
    } else {
      ConPrintf("SegaCD: %s: %08x %0*x\n", access, address, dataDigits, data);
    }
    return;
  }
  const std::uint32_t a = address & 0xFFFFFF;
  if (a < kRegistersStart || a > kRegistersEnd) return;
  const std::uint32_t offset = a - kRegistersStart;
  if (segaCd.registersReported.test(offset)) return;
  segaCd.registersReported.set(offset);
  ConPrintf("SegaCD: the sub-CPU reached register %06x (%s), which does nothing here; told once per register "
            "(the debugger's v command traces every access)\n",
            a, access);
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
  Trace("ReadByte", address, 0, 0);
  const std::uint8_t* byte = Locate(address ^ 1);
  return byte ? *byte : 0xFF;
}

std::uint32_t ScdReadWord(std::uint32_t address, const MemoryRegion*) {
  Trace("ReadWord", address, 0, 0);
  const std::uint8_t* word = Locate(address & ~1u);
  if (!word) return 0xFFFF;
  std::uint16_t value;
  std::memcpy(&value, word, 2);
  return value;
}

void ScdWriteByte(std::uint32_t address, std::uint32_t data, const MemoryRegion*) {
  Trace("WriteByte", address, 2, data & 0xFF);
  if (std::uint8_t* byte = Locate(address ^ 1)) *byte = static_cast<std::uint8_t>(data);
}

void ScdWriteWord(std::uint32_t address, std::uint32_t data, const MemoryRegion*) {
  Trace("WriteWord", address, 4, data & 0xFFFF);
  if (std::uint8_t* word = Locate(address & ~1u)) {
    const auto value = static_cast<std::uint16_t>(data);
    std::memcpy(word, &value, 2);
  }
}
