#include "z80_fixture.h"

#include <cstring>

std::uint8_t Z80Test::ram[0x10000];
std::vector<PortAccess> Z80Test::ports;
std::uint8_t Z80Test::portValue;

namespace {

std::uint8_t RecordPortRead(std::uint16_t port) {
  Z80Test::ports.push_back({port, Z80Test::portValue, false});
  return Z80Test::portValue;
}

void RecordPortWrite(std::uint16_t port, std::uint8_t data) { Z80Test::ports.push_back({port, data, true}); }

}  // namespace

void Z80Test::SetUp() {
  std::memset(ram, 0, sizeof ram);
  ports.clear();
  portValue = 0xA5;
  z80_clear_maps();
  z80_fetch_pages(0x0000, 0xFFFF, ram);
  z80_read_pages(0x0000, 0xFFFF, ram);
  z80_write_pages(0x0000, 0xFFFF, ram);
  z80_port_reader(RecordPortRead);
  z80_port_writer(RecordPortWrite);
  z80_close_maps();
  z80_reset_cpu();
  SetReg(kZ80RegSP, 0xF000);
}

void Z80Test::Poke(std::uint16_t address, std::initializer_list<std::uint8_t> bytes) {
  for (std::uint8_t byte : bytes) ram[address++] = byte;
}

void Z80Test::Program(std::initializer_list<std::uint8_t> bytes, std::uint16_t at) {
  Poke(at, bytes);
  SetReg(kZ80RegPC, at);
}

std::uint8_t Z80Test::Peek(std::uint16_t address) { return ram[address]; }

std::uint16_t Z80Test::PeekWord(std::uint16_t address) {
  return static_cast<std::uint16_t>(ram[address] | ram[static_cast<std::uint16_t>(address + 1)] << 8);
}
