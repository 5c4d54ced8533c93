// The Genesis bus: cartridge image, work RAM and the I/O registers as the
// 68000, the Z80's bank window and the video processor's DMA reach them.
#include <cstring>

#include "cpu/m68k/m68k.h"
#include "cpu/z80/z80.h"
#include "genesis/genesis.h"
#include "segacd/segacd.h"

namespace {

std::uint16_t HostWord(const std::uint8_t* base, std::uint32_t offset) {
  std::uint16_t word;
  std::memcpy(&word, base + offset, 2);
  return word;
}

std::uint8_t PortData(int port) {
  const std::uint16_t word = genesis.padWord[port];
  return static_cast<std::uint8_t>(genesis.padTh[port] ? word : word >> 8);
}

}  // namespace

std::uint8_t ReadBusByte(std::uint32_t address) {
  if (address >= 0xE00000) return genesis.workRam[(address ^ 1) & 0xFFFF];
  if (address < 0x400000) return genesis.imageBuffer[address ^ 1];
  return 0;
}

std::uint16_t ReadBusWord(std::uint32_t address) {
  if (address >= 0xE00000) return HostWord(genesis.workRam, address & 0xFFFE);
  // The image is read at the address as it comes (an odd address reads the
  // bytes across two words); the last word of the buffer stays inside it.
  if (address < 0x400000) return HostWord(genesis.imageBuffer, address < 0x3FFFFF ? address : 0x3FFFFE);
  return 0;
}

void WriteBusByte(std::uint32_t address, std::uint8_t byte) {
  if (address >= 0xE00000) genesis.workRam[(address ^ 1) & 0xFFFF] = byte;
}

std::uint8_t IoReadByte(std::uint32_t address) {
  if (address >= 0xA00000 && address <= 0xA07FFF) {
    return genesis.z80BusGranted ? Z80BusRead(static_cast<std::uint16_t>(address & 0x7FFF)) : 0;
  }
  switch (address) {
    case 0xA10001: return genesis.versionByte;
    case 0xA10002:
    case 0xA10003: return PortData(0);
    case 0xA10004:
    case 0xA10005: return PortData(1);
    case 0xA11100: return genesis.z80BusGranted ? 0 : 1;
    default: return 0;
  }
}

std::uint16_t IoReadWord(std::uint32_t address) {
  switch (address) {
    case 0xA10002: return static_cast<std::uint16_t>(PortData(0) * 0x0101);
    case 0xA10004: return static_cast<std::uint16_t>(PortData(1) * 0x0101);
    case 0xA11100: return genesis.z80BusGranted ? 0 : 0x0100;
    default: return 0;
  }
}

void IoWriteByte(std::uint32_t address, std::uint8_t byte) {
  if (address >= 0xA00000 && address <= 0xA07FFF) {
    if (genesis.z80BusGranted) Z80BusWrite(static_cast<std::uint16_t>(address & 0x7FFF), byte);
    return;
  }
  switch (address) {
    case 0xA10002:
    case 0xA10003: genesis.padTh[0] = (byte >> 6) & 1; break;
    case 0xA10004:
    case 0xA10005: genesis.padTh[1] = (byte >> 6) & 1; break;
    case 0xA11100: genesis.z80BusGranted = byte & 1; break;
    case 0xA11200:
      if (!(byte & 1)) z80_reset_cpu();
      break;
    case 0xA12000:
      if (!(byte & 1)) m68k_reset(m68kSub);
      genesis.subCpuHold = (byte >> 1) & 1;
      break;
    default: break;
  }
}

void IoWriteWord(std::uint32_t address, std::uint16_t word) {
  switch (address) {
    case 0xA10002: genesis.padTh[0] = (word & 0x4040) ? 1 : 0; break;
    case 0xA10004: genesis.padTh[1] = (word & 0x4040) ? 1 : 0; break;
    case 0xA11100: genesis.z80BusGranted = (word >> 8) & 1; break;
    case 0xA11200:
      if (!(word & 0x0100)) z80_reset_cpu();
      break;
    case 0xA12000:
      if (!(word & 0x0100)) m68k_reset(m68kSub);
      genesis.subCpuHold = (word >> 9) & 1;
      if (word & 1) ScdRaiseInterrupt(2);
      break;
    default: break;
  }
}
