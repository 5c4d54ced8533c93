/*
 * Builds one 64 KB machine per test: SetUp zeroes the shared RAM, maps it for fetch, read and
 * write, installs port handlers that log each access into the fixture (reached through the handler
 * context), then resets the CPU. Poke, Program and Peek work on that RAM directly.
 */
#include "z80_fixture.h"

#include <cstring>

// Static, so every test shares one array; SetUp clears it each time.
std::uint8_t Z80Test::ram[0x10000];

namespace {

std::uint8_t RecordPortRead(void* context, std::uint16_t port) {
  Z80Test& test = FixtureOf(context);
  test.ports.push_back({port, test.portValue, false});
  return test.portValue;
}

void RecordPortWrite(void* context, std::uint16_t port, std::uint8_t data) {
  FixtureOf(context).ports.push_back({port, data, true});
}

}  // namespace

void Z80Test::SetUp() {
  std::memset(ram, 0, sizeof ram);
  z80_set_handler_context(cpu, this);
  z80_clear_maps(cpu);
  z80_fetch_pages(cpu, 0x0000, 0xFFFF, ram);
  z80_read_pages(cpu, 0x0000, 0xFFFF, ram);
  z80_write_pages(cpu, 0x0000, 0xFFFF, ram);
  z80_port_reader(cpu, RecordPortRead);
  z80_port_writer(cpu, RecordPortWrite);
  z80_close_maps(cpu);
  z80_reset_cpu(cpu);
  // Pushes then land at 0xEFFE.
  SetReg(kZ80RegSP, 0xF000);
}

void Z80Test::Poke(std::uint16_t address, std::initializer_list<std::uint8_t> bytes) {
  // The 16-bit address wraps, so bytes poked past 0xFFFF continue at 0x0000.
  for (std::uint8_t byte : bytes) ram[address++] = byte;
}

void Z80Test::Program(std::initializer_list<std::uint8_t> bytes, std::uint16_t at) {
  Poke(at, bytes);
  SetReg(kZ80RegPC, at);
}

std::uint8_t Z80Test::Peek(std::uint16_t address) { return ram[address]; }

std::uint16_t Z80Test::PeekWord(std::uint16_t address) {
  // Little-endian; the cast makes PeekWord(0xFFFF) take its high byte from 0x0000.
  return static_cast<std::uint16_t>(ram[address] | ram[static_cast<std::uint16_t>(address + 1)] << 8);
}
