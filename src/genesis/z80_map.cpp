// The Z80's memory map: its own 8 KB RAM, the FM and PSG ports, the bank
// register and the 32 KB bank window into the 68000's space.
#include "genesis/genesis.h"
#include "genesis/genesis_clock.h"

namespace {

std::uint32_t BankAddress(const GenesisConsole& console, std::uint16_t address) {
  return static_cast<std::uint32_t>(console.z80Bank) * 0x8000 + (address & 0x7FFF);
}

std::uint8_t NoPortRead(void*, std::uint16_t) { return 0; }
void NoPortWrite(void*, std::uint16_t, std::uint8_t) {}

// The Z80's handlers are called with the console.
std::uint8_t BusReadHandler(void* console, std::uint16_t address) {
  return Z80BusRead(*static_cast<GenesisConsole*>(console), address);
}
void BusWriteHandler(void* console, std::uint16_t address, std::uint8_t byte) {
  Z80BusWrite(*static_cast<GenesisConsole*>(console), address, byte);
}

}  // namespace

// The sound chips are told the moment of each access, so what the program
// writes is heard from then on and the timers it reads have run.
std::uint8_t Z80BusRead(GenesisConsole& console, std::uint16_t address) {
  if (address < 0x2000) return console.z80Ram[address];
  if (address >= 0x4000 && address <= 0x4003) {
    return static_cast<std::uint8_t>(
        GenesisSoundFmRead(console.sound, GenesisFrameTime(console), genesis_clock::kMasterPerFrame));
  }
  if (address >= 0x8000) {
    const std::uint32_t a = BankAddress(console, address);
    return a >= 0x400000 && a < 0xE00000 ? IoReadByte(console, a) : ReadBusByte(console, a);
  }
  return 0;
}

void Z80BusWrite(GenesisConsole& console, std::uint16_t address, std::uint8_t byte) {
  if (address < 0x2000) {
    console.z80Ram[address] = byte;
  } else if (address >= 0x4000 && address <= 0x4003) {
    GenesisSoundFmWrite(console.sound, GenesisFrameTime(console), genesis_clock::kMasterPerFrame, address & 3, byte);
  } else if (address == 0x6000) {
    console.z80Bank = static_cast<std::uint16_t>(((console.z80Bank >> 1) | ((byte & 1) << 8)) & 0x1FF);
  } else if (address == 0x7F11) {
    GenesisSoundToNow(console);
    PsgWrite(console.sound.psg, byte);
  } else if (address >= 0x8000) {
    const std::uint32_t a = BankAddress(console, address);
    if (a >= 0xE00000) {
      WriteBusByte(console, a, byte);
    } else {
      IoWriteByte(console, a, byte);
    }
  }
}

void GenesisSetUpZ80(GenesisConsole& console) {
  Z80& cpu = console.z80;
  z80_set_handler_context(cpu, &console);
  z80_clear_maps(cpu);
  z80_fetch_pages(cpu, 0x0000, 0x1FFF, console.z80Ram);
  z80_read_pages(cpu, 0x0000, 0x1FFF, console.z80Ram);
  z80_write_pages(cpu, 0x0000, 0x1FFF, console.z80Ram);
  z80_write_region(cpu, 0x2000, 0xFFFF, BusWriteHandler);
  z80_read_region(cpu, 0x2000, 0xFFFF, BusReadHandler);
  z80_port_reader(cpu, NoPortRead);
  z80_port_writer(cpu, NoPortWrite);
  z80_close_maps(cpu);
  z80_reset_cpu(cpu);
}
