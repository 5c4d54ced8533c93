// The main 68000's memory map: five lists (program, byte and word reads, byte
// and word writes) serving as current, supervisor and user maps. Every data
// region carries its console, which the handlers reach through it.
#include <cstdio>
#include <cstring>

#include "genesis/genesis.h"

namespace {

constexpr std::uint32_t kEnd = 0xFFFFFFFF;

GenesisConsole& Console(const MemoryRegion* region) { return *static_cast<GenesisConsole*>(region->context); }

std::uint32_t BusByte(std::uint32_t a, const MemoryRegion* r) { return ReadBusByte(Console(r), a); }
std::uint32_t BusWord(std::uint32_t a, const MemoryRegion* r) { return ReadBusWord(Console(r), a); }
std::uint32_t Zero(std::uint32_t, const MemoryRegion*) { return 0; }
std::uint32_t IoByte(std::uint32_t a, const MemoryRegion* r) { return IoReadByte(Console(r), a); }
std::uint32_t IoWord(std::uint32_t a, const MemoryRegion* r) { return IoReadWord(Console(r), a); }
std::uint32_t VdpByte(std::uint32_t a, const MemoryRegion* r) { return VdpReadByte(Console(r).vdp, a); }
std::uint32_t VdpWord(std::uint32_t a, const MemoryRegion* r) { return VdpReadWord(Console(r).vdp, a); }
std::uint32_t RamByte(std::uint32_t a, const MemoryRegion* r) { return Console(r).workRam[(a ^ 1) & 0xFFFF]; }
std::uint32_t RamWord(std::uint32_t a, const MemoryRegion* r) {
  std::uint16_t word;
  std::memcpy(&word, Console(r).workRam + (a & 0xFFFE), 2);
  return word;
}

void CartWriteB(std::uint32_t a, std::uint32_t d, const MemoryRegion* r) {
  CartridgeWriteByte(Console(r), a, static_cast<std::uint8_t>(d));
}
void CartWriteW(std::uint32_t a, std::uint32_t d, const MemoryRegion* r) {
  CartridgeWriteWord(Console(r), a, static_cast<std::uint16_t>(d));
}
void IoWriteB(std::uint32_t a, std::uint32_t d, const MemoryRegion* r) {
  IoWriteByte(Console(r), a, static_cast<std::uint8_t>(d));
}
void IoWriteW(std::uint32_t a, std::uint32_t d, const MemoryRegion* r) {
  IoWriteWord(Console(r), a, static_cast<std::uint16_t>(d));
}
// The PSG sits beside the video processor's ports: byte writes to 0xC00011
// (and its mirrors up to 0xC00017), or the low byte of a word written there.
bool IsPsgPort(std::uint32_t a) { return a >= 0xC00010 && a <= 0xC00017; }
void PsgFrom68k(GenesisConsole& genesis, std::uint8_t byte) {
  GenesisSoundToNow(genesis);
  PsgWrite(genesis.sound.psg, byte);
}
void VdpWriteB(std::uint32_t a, std::uint32_t d, const MemoryRegion* r) {
  GenesisConsole& genesis = Console(r);
  if (IsPsgPort(a)) {
    if (a & 1) PsgFrom68k(genesis, static_cast<std::uint8_t>(d));
    return;
  }
  VdpWriteByte(genesis.vdp, a, static_cast<std::uint8_t>(d));
}
void VdpWriteW(std::uint32_t a, std::uint32_t d, const MemoryRegion* r) {
  GenesisConsole& genesis = Console(r);
  if (IsPsgPort(a)) {
    PsgFrom68k(genesis, static_cast<std::uint8_t>(d));
    return;
  }
  VdpWriteWord(genesis.vdp, a, static_cast<std::uint16_t>(d));
}
void RamWriteB(std::uint32_t a, std::uint32_t d, const MemoryRegion* r) {
  WriteBusByte(Console(r), a, static_cast<std::uint8_t>(d));
}
void RamWriteW(std::uint32_t a, std::uint32_t d, const MemoryRegion* r) {
  const auto word = static_cast<std::uint16_t>(d);
  std::memcpy(Console(r).workRam + (a & 0xFFFE), &word, 2);
}

// The whole cartridge space (4 MB) holds the image; cartridge RAM, where the
// header declares it, answers in its range instead (the bus handlers see to
// that). Writes to the cartridge reach only that RAM.
void BuildMap(GenesisConsole& genesis) {
  GenesisMainMap& map = genesis.map;
  void* const c = &genesis;
  // Host address = 68000 address + offset, for each block.
  map.fetch[0] = {0x000000, 0x3FFFFF, reinterpret_cast<std::uintptr_t>(genesis.imageBuffer) - 0x000000};
  map.fetch[1] = {0xFF0000, 0xFFFFFF, reinterpret_cast<std::uintptr_t>(genesis.workRam) - 0xFF0000};
  map.fetch[2] = {kEnd, kEnd, 0};
  const MemoryRegion readByte[] = {
      {0x000000, 0x3FFFFF, BusByte, nullptr, c}, {0x400000, 0x9FFFFF, Zero, nullptr, c},
      {0xA00000, 0xBFFFFF, IoByte, nullptr, c},  {0xC00000, 0xDFFFFF, VdpByte, nullptr, c},
      {0xE00000, 0xFFFFFF, RamByte, nullptr, c}, {kEnd, kEnd, nullptr, nullptr, nullptr},
  };
  const MemoryRegion readWord[] = {
      {0x000000, 0x3FFFFF, BusWord, nullptr, c}, {0x400000, 0x9FFFFF, Zero, nullptr, c},
      {0xA00000, 0xBFFFFF, IoWord, nullptr, c},  {0xC00000, 0xDFFFFF, VdpWord, nullptr, c},
      {0xE00000, 0xFFFFFF, RamWord, nullptr, c}, {kEnd, kEnd, nullptr, nullptr, nullptr},
  };
  const MemoryRegion writeByte[] = {
      {0x000000, 0x3FFFFF, CartWriteB, nullptr, c}, {0xA00000, 0xBFFFFF, IoWriteB, nullptr, c},
      {0xC00000, 0xDFFFFF, VdpWriteB, nullptr, c},  {0xE00000, 0xFFFFFF, RamWriteB, nullptr, c},
      {kEnd, kEnd, nullptr, nullptr, nullptr},
  };
  const MemoryRegion writeWord[] = {
      {0x000000, 0x3FFFFF, CartWriteW, nullptr, c}, {0xA00000, 0xBFFFFF, IoWriteW, nullptr, c},
      {0xC00000, 0xDFFFFF, VdpWriteW, nullptr, c},  {0xE00000, 0xFFFFFF, RamWriteW, nullptr, c},
      {kEnd, kEnd, nullptr, nullptr, nullptr},
  };
  std::copy(std::begin(readByte), std::end(readByte), map.readByte);
  std::copy(std::begin(readWord), std::end(readWord), map.readWord);
  std::copy(std::begin(writeByte), std::end(writeByte), map.writeByte);
  std::copy(std::begin(writeWord), std::end(writeWord), map.writeWord);
}

void DoNothing(void*) {}

void SwapImageWords(GenesisConsole& genesis) {
  std::uint8_t* image = genesis.imageBuffer;
  for (std::uint32_t i = 0; i < kImageBufferSize; i += 2) std::swap(image[i], image[i + 1]);
}

}  // namespace

bool GenesisSetUpM68k(GenesisConsole& genesis, std::string& error) {
  if (!genesis.main) {
    genesis.main.reset(m68k_create());
    if (!genesis.main) {
      error = "no memory for the 68000";
      return false;
    }
  }
  BuildMap(genesis);
  M68kContext& context = *m68k_live_context(*genesis.main);
  const GenesisMainMap& map = genesis.map;
  m68k_use_same_maps(context, map.fetch, map.readByte, map.readWord, map.writeByte, map.writeWord);
  // A RESET instruction then touches none of the other chips.
  context.reset_callback = DoNothing;
  context.owner = &genesis;

  SwapImageWords(genesis);
  m68k_init(*genesis.main);
  if (m68k_reset(*genesis.main) != 0) {
    // A bad image is the user's input: the caller says so.
    const std::uint32_t start = static_cast<std::uint32_t>(genesis.imageBuffer[5]) << 24 |
                                static_cast<std::uint32_t>(genesis.imageBuffer[4]) << 16 |
                                static_cast<std::uint32_t>(genesis.imageBuffer[7]) << 8 | genesis.imageBuffer[6];
    char text[160];
    std::snprintf(text, sizeof text,
                  "68000 core failed to initialize: the image's start address (reset vector) %08X is odd", start);
    error = text;
    return false;
  }
  return true;
}
