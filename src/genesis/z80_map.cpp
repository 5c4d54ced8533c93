// The Z80's memory map: its own 8 KB RAM, the FM and PSG ports, the bank
// register and the 32 KB bank window into the 68000's space.
#include "cpu/z80/z80.h"
#include "genesis/genesis.h"
#include "genesis/genesis_clock.h"
#include "sound/sound.h"

namespace {

std::uint32_t BankAddress(std::uint16_t address) {
  return static_cast<std::uint32_t>(genesis.z80Bank) * 0x8000 + (address & 0x7FFF);
}

std::uint8_t NoPortRead(std::uint16_t) { return 0; }
void NoPortWrite(std::uint16_t, std::uint8_t) {}

}  // namespace

// The sound chips are told the moment of each access, so what the program
// writes is heard from then on and the timers it reads have run.
std::uint8_t Z80BusRead(std::uint16_t address) {
  if (address < 0x2000) return genesis.z80Ram[address];
  if (address >= 0x4000 && address <= 0x4003) {
    return static_cast<std::uint8_t>(GenesisSoundFmRead(GenesisFrameTime(), genesis_clock::kMasterPerFrame));
  }
  if (address >= 0x8000) {
    const std::uint32_t a = BankAddress(address);
    return a >= 0x400000 && a < 0xE00000 ? IoReadByte(a) : ReadBusByte(a);
  }
  return 0;
}

void Z80BusWrite(std::uint16_t address, std::uint8_t byte) {
  if (address < 0x2000) {
    genesis.z80Ram[address] = byte;
  } else if (address >= 0x4000 && address <= 0x4003) {
    GenesisSoundFmWrite(GenesisFrameTime(), genesis_clock::kMasterPerFrame, address & 3, byte);
  } else if (address == 0x6000) {
    genesis.z80Bank = static_cast<std::uint16_t>(((genesis.z80Bank >> 1) | ((byte & 1) << 8)) & 0x1FF);
  } else if (address == 0x7F11) {
    GenesisSoundToNow();
    PsgWrite(0, byte);
  } else if (address >= 0x8000) {
    const std::uint32_t a = BankAddress(address);
    if (a >= 0xE00000) {
      WriteBusByte(a, byte);
    } else {
      IoWriteByte(a, byte);
    }
  }
}

void GenesisSetUpZ80() {
  z80_clear_maps();
  z80_fetch_pages(0x0000, 0x1FFF, genesis.z80Ram);
  z80_read_pages(0x0000, 0x1FFF, genesis.z80Ram);
  z80_write_pages(0x0000, 0x1FFF, genesis.z80Ram);
  z80_write_region(0x2000, 0xFFFF, Z80BusWrite);
  z80_read_region(0x2000, 0xFFFF, Z80BusRead);
  z80_port_reader(NoPortRead);
  z80_port_writer(NoPortWrite);
  z80_close_maps();
  z80_reset_cpu();
}
