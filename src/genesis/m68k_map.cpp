// The main 68000's memory map: five static lists (program, byte and word
// reads, byte and word writes) serving as current, supervisor and user maps.
#include <cstdio>
#include <cstring>

#include "cpu/m68k/m68k.h"
#include "genesis/genesis.h"
#include "sound/sound.h"
#include "vdp/vdp.h"

namespace {

constexpr std::uint32_t kEnd = 0xFFFFFFFF;

std::uint32_t BusByte(std::uint32_t a, const MemoryRegion*) { return ReadBusByte(a); }
std::uint32_t BusWord(std::uint32_t a, const MemoryRegion*) { return ReadBusWord(a); }
std::uint32_t Zero(std::uint32_t, const MemoryRegion*) { return 0; }
std::uint32_t IoByte(std::uint32_t a, const MemoryRegion*) { return IoReadByte(a); }
std::uint32_t IoWord(std::uint32_t a, const MemoryRegion*) { return IoReadWord(a); }
std::uint32_t VdpByte(std::uint32_t a, const MemoryRegion*) { return VdpReadByte(a); }
std::uint32_t VdpWord(std::uint32_t a, const MemoryRegion*) { return VdpReadWord(a); }
std::uint32_t RamByte(std::uint32_t a, const MemoryRegion*) { return genesis.workRam[(a ^ 1) & 0xFFFF]; }
std::uint32_t RamWord(std::uint32_t a, const MemoryRegion*) {
  std::uint16_t word;
  std::memcpy(&word, genesis.workRam + (a & 0xFFFE), 2);
  return word;
}

void CartWriteB(std::uint32_t a, std::uint32_t d, const MemoryRegion*) {
  CartridgeWriteByte(a, static_cast<std::uint8_t>(d));
}
void CartWriteW(std::uint32_t a, std::uint32_t d, const MemoryRegion*) {
  CartridgeWriteWord(a, static_cast<std::uint16_t>(d));
}
void IoWriteB(std::uint32_t a, std::uint32_t d, const MemoryRegion*) { IoWriteByte(a, static_cast<std::uint8_t>(d)); }
void IoWriteW(std::uint32_t a, std::uint32_t d, const MemoryRegion*) { IoWriteWord(a, static_cast<std::uint16_t>(d)); }
// The PSG sits beside the video processor's ports: byte writes to 0xC00011
// (and its mirrors up to 0xC00017), or the low byte of a word written there.
bool IsPsgPort(std::uint32_t a) { return a >= 0xC00010 && a <= 0xC00017; }
void PsgFrom68k(std::uint8_t byte) {
  GenesisSoundToNow();
  PsgWrite(GenesisSoundPsg(), byte);
}
void VdpWriteB(std::uint32_t a, std::uint32_t d, const MemoryRegion*) {
  if (IsPsgPort(a)) {
    if (a & 1) PsgFrom68k(static_cast<std::uint8_t>(d));
    return;
  }
  VdpWriteByte(a, static_cast<std::uint8_t>(d));
}
void VdpWriteW(std::uint32_t a, std::uint32_t d, const MemoryRegion*) {
  if (IsPsgPort(a)) {
    PsgFrom68k(static_cast<std::uint8_t>(d));
    return;
  }
  VdpWriteWord(a, static_cast<std::uint16_t>(d));
}
void RamWriteB(std::uint32_t a, std::uint32_t d, const MemoryRegion*) { WriteBusByte(a, static_cast<std::uint8_t>(d)); }
void RamWriteW(std::uint32_t a, std::uint32_t d, const MemoryRegion*) {
  const auto word = static_cast<std::uint16_t>(d);
  std::memcpy(genesis.workRam + (a & 0xFFFE), &word, 2);
}

// The whole cartridge space (4 MB) holds the image; cartridge RAM, where the
// header declares it, answers in its range instead (the bus handlers see to
// that). Writes to the cartridge reach only that RAM.
FetchRegion fetchMap[] = {
    {0x000000, 0x3FFFFF, 0},
    {0xFF0000, 0xFFFFFF, 0},
    {kEnd, kEnd, 0},
};

const MemoryRegion readByteMap[] = {
    {0x000000, 0x3FFFFF, BusByte, nullptr}, {0x400000, 0x9FFFFF, Zero, nullptr},
    {0xA00000, 0xBFFFFF, IoByte, nullptr},  {0xC00000, 0xDFFFFF, VdpByte, nullptr},
    {0xE00000, 0xFFFFFF, RamByte, nullptr}, {kEnd, kEnd, nullptr, nullptr},
};

const MemoryRegion readWordMap[] = {
    {0x000000, 0x3FFFFF, BusWord, nullptr}, {0x400000, 0x9FFFFF, Zero, nullptr},
    {0xA00000, 0xBFFFFF, IoWord, nullptr},  {0xC00000, 0xDFFFFF, VdpWord, nullptr},
    {0xE00000, 0xFFFFFF, RamWord, nullptr}, {kEnd, kEnd, nullptr, nullptr},
};

const MemoryRegion writeByteMap[] = {
    {0x000000, 0x3FFFFF, CartWriteB, nullptr}, {0xA00000, 0xBFFFFF, IoWriteB, nullptr},
    {0xC00000, 0xDFFFFF, VdpWriteB, nullptr},  {0xE00000, 0xFFFFFF, RamWriteB, nullptr},
    {kEnd, kEnd, nullptr, nullptr},
};

const MemoryRegion writeWordMap[] = {
    {0x000000, 0x3FFFFF, CartWriteW, nullptr}, {0xA00000, 0xBFFFFF, IoWriteW, nullptr},
    {0xC00000, 0xDFFFFF, VdpWriteW, nullptr},  {0xE00000, 0xFFFFFF, RamWriteW, nullptr},
    {kEnd, kEnd, nullptr, nullptr},
};

void DoNothing() {}

void SwapImageWords() {
  std::uint8_t* image = genesis.imageBuffer;
  for (std::uint32_t i = 0; i < kImageBufferSize; i += 2) std::swap(image[i], image[i + 1]);
}

}  // namespace

bool GenesisSetUpM68k() {
  // Host address = 68000 address + offset, for each block.
  const auto image = reinterpret_cast<std::uintptr_t>(genesis.imageBuffer);
  const auto ram = reinterpret_cast<std::uintptr_t>(genesis.workRam);
  fetchMap[0].offset = image - 0x000000;
  fetchMap[1].offset = ram - 0xFF0000;

  M68kContext& context = *m68k_live_context(m68kMain);
  m68k_use_same_maps(context, fetchMap, readByteMap, readWordMap, writeByteMap, writeWordMap);
  // A RESET instruction then touches none of the other chips.
  context.reset_callback = DoNothing;

  SwapImageWords();
  m68k_init(m68kMain);
  if (m68k_reset(m68kMain) != 0) {
    // A bad image is the user's input: say so and let the program carry on.
    const std::uint32_t start = static_cast<std::uint32_t>(genesis.imageBuffer[5]) << 24 |
                                static_cast<std::uint32_t>(genesis.imageBuffer[4]) << 16 |
                                static_cast<std::uint32_t>(genesis.imageBuffer[7]) << 8 | genesis.imageBuffer[6];
    char text[160];
    std::snprintf(text, sizeof text,
                  "68000 core failed to initialize: the image's start address (reset vector) %08X is odd", start);
    ShowProgramMessage(text);
    return false;
  }
  return true;
}
