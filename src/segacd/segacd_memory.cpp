// The sub-CPU's memory: its five map lists and the handlers behind every data
// region. The gate-array registers do nothing here; the sub-CPU touching one
// is told among the unit's messages once per register, and every access when
// the accesses are traced.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "segacd/segacd.h"
#include "segacd/segacd_map.h"

namespace {

constexpr std::uint32_t kEnd = 0xFFFFFFFF;
constexpr std::uint32_t kRegistersStart = 0xFF8000;
constexpr std::uint32_t kRegistersEnd = 0xFF81FF;

SegaCd& Unit(const MemoryRegion* region) { return *static_cast<SegaCd*>(region->context); }

// The buffer byte at the offset an address selects (before the XOR 1 of
// byte accesses), or null where no buffer answers.
std::uint8_t* Locate(SegaCd& unit, std::uint32_t address) {
  address &= 0xFFFFFF;
  if (address < kScdPrgRamSize) return unit.prgRam + address;
  if (address >= 0xFE0000 && address <= 0xFEFFFF) return unit.backupRam + (address - 0xFE0000);
  if (address >= 0xFF0000 && address <= 0xFF7FFF) return unit.pcmRam + (address - 0xFF0000);
  if (address >= kRegistersStart && address <= kRegistersEnd) return unit.gateRegs + (address - kRegistersStart);
  return nullptr;
}

__attribute__((format(printf, 2, 3))) void Tell(SegaCd& unit, const char* format, ...) {
  char text[200];
  va_list values;
  va_start(values, format);
  std::vsnprintf(text, sizeof text, format, values);
  va_end(values);
  unit.messages.emplace_back(text);
}

// A polling BIOS reads one register hundreds of thousands of times a second:
// unless every access is traced, only the first access to each register is
// told.
void Trace(SegaCd& unit, const char* access, std::uint32_t address, int dataDigits, std::uint32_t data) {
  if (unit.traceAccesses) {
    if (dataDigits == 0) {
      Tell(unit, "SegaCD: %s: %08x", access, address);
    } else {
      Tell(unit, "SegaCD: %s: %08x %0*x", access, address, dataDigits, data);
    }
    return;
  }
  const std::uint32_t a = address & 0xFFFFFF;
  if (a < kRegistersStart || a > kRegistersEnd) return;
  const std::uint32_t offset = a - kRegistersStart;
  if (unit.registersReported.test(offset)) return;
  unit.registersReported.set(offset);
  Tell(unit,
       "SegaCD: the sub-CPU reached register %06x (%s), which does nothing here; told once per register "
       "(the debugger's v command traces every access)",
       a, access);
}

// A write that reaches the backup memory is counted, so that the front end
// knows when to store it.
void NoteWrite(SegaCd& unit, std::uint32_t address) {
  address &= 0xFFFFFF;
  if (address >= 0xFE0000 && address <= 0xFEFFFF) ++unit.backupWrites;
}

std::uint32_t ReadByteOf(SegaCd& unit, std::uint32_t address) {
  Trace(unit, "ReadByte", address, 0, 0);
  const std::uint8_t* byte = Locate(unit, address ^ 1);
  return byte ? *byte : 0xFF;
}

std::uint32_t ReadWordOf(SegaCd& unit, std::uint32_t address) {
  Trace(unit, "ReadWord", address, 0, 0);
  const std::uint8_t* word = Locate(unit, address & ~1u);
  if (!word) return 0xFFFF;
  std::uint16_t value;
  std::memcpy(&value, word, 2);
  return value;
}

void WriteByteOf(SegaCd& unit, std::uint32_t address, std::uint32_t data) {
  Trace(unit, "WriteByte", address, 2, data & 0xFF);
  if (std::uint8_t* byte = Locate(unit, address ^ 1)) {
    *byte = static_cast<std::uint8_t>(data);
    NoteWrite(unit, address);
  }
}

void WriteWordOf(SegaCd& unit, std::uint32_t address, std::uint32_t data) {
  Trace(unit, "WriteWord", address, 4, data & 0xFFFF);
  if (std::uint8_t* word = Locate(unit, address & ~1u)) {
    const auto value = static_cast<std::uint16_t>(data);
    std::memcpy(word, &value, 2);
    NoteWrite(unit, address);
  }
}

void SetRegions(MemoryRegion* list, M68kMemoryHandler handler, std::uint32_t backupEnd, std::uint32_t pcmEnd,
                SegaCd& unit) {
  const MemoryRegion regions[6] = {
      {0x000000, 0x07FFFF, handler, nullptr, &unit}, {0x080000, 0x0BFFFF, handler, nullptr, &unit},
      {0xFE0000, backupEnd, handler, nullptr, &unit}, {0xFF0000, pcmEnd, handler, nullptr, &unit},
      {0xFF8000, 0xFF81FF, handler, nullptr, &unit},  {kEnd, kEnd, nullptr, nullptr, nullptr},
  };
  std::copy(regions, regions + 6, list);
}

void DoNothing(void*) {}

}  // namespace

void ScdInstallMaps(SegaCd& unit) {
  ScdMap& map = unit.map;
  // Program and word memory are executed in place.
  map.fetch[0] = {0x000000, 0x0BFFFF, reinterpret_cast<std::uintptr_t>(unit.prgRam)};
  map.fetch[1] = {kEnd, kEnd, 0};
  SetRegions(map.readByte, &ScdReadByte, 0xFEFFFF, 0xFF7FFF, unit);
  SetRegions(map.readWord, &ScdReadWord, 0xFEFFFF, 0xFF7FFF, unit);
  // Writes reach only the first 16 KB of the backup and PCM windows; the rest
  // of those windows reads from the buffers but ignores writes.
  SetRegions(map.writeByte, &ScdWriteByte, 0xFE3FFF, 0xFF3FFF, unit);
  SetRegions(map.writeWord, &ScdWriteWord, 0xFE3FFF, 0xFF3FFF, unit);
  M68kContext& context = *m68k_live_context(*unit.cpu);
  m68k_use_same_maps(context, map.fetch, map.readByte, map.readWord, map.writeByte, map.writeWord);
  // The sub-CPU's RESET instruction reaches no other chip.
  context.reset_callback = DoNothing;
  context.owner = &unit;
}

std::uint32_t ScdReadByte(std::uint32_t address, const MemoryRegion* region) {
  return ReadByteOf(Unit(region), address);
}
std::uint32_t ScdReadWord(std::uint32_t address, const MemoryRegion* region) {
  return ReadWordOf(Unit(region), address);
}
void ScdWriteByte(std::uint32_t address, std::uint32_t data, const MemoryRegion* region) {
  WriteByteOf(Unit(region), address, data);
}
void ScdWriteWord(std::uint32_t address, std::uint32_t data, const MemoryRegion* region) {
  WriteWordOf(Unit(region), address, data);
}

std::uint32_t ScdPeekByte(SegaCd& unit, std::uint32_t address) { return ReadByteOf(unit, address); }
std::uint32_t ScdPeekWord(SegaCd& unit, std::uint32_t address) { return ReadWordOf(unit, address); }
void ScdPokeByte(SegaCd& unit, std::uint32_t address, std::uint8_t data) { WriteByteOf(unit, address, data); }
void ScdPokeWord(SegaCd& unit, std::uint32_t address, std::uint16_t data) { WriteWordOf(unit, address, data); }
