// A small machine around one Z80 instance for unit tests: 64 KB of RAM mapped for
// fetch, read and write, port handlers that record every access. The handlers get the
// fixture as their context.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "cpu/z80/z80.h"

struct PortAccess {
  std::uint16_t port;
  std::uint8_t data;
  bool write;
  bool operator==(const PortAccess&) const = default;
};

class Z80Test : public ::testing::Test {
 protected:
  void SetUp() override;

  // Places bytes at an address (and sets PC there when asked).
  static void Poke(std::uint16_t address, std::initializer_list<std::uint8_t> bytes);
  void Program(std::initializer_list<std::uint8_t> bytes, std::uint16_t at = 0x0100);
  static std::uint8_t Peek(std::uint16_t address);
  static std::uint16_t PeekWord(std::uint16_t address);
  std::uint32_t Reg(int index) const { return z80_read_reg(cpu, index); }
  void SetReg(int index, std::uint32_t value) { z80_write_reg(cpu, index, value); }

 public:
  Z80 cpu;
  static std::uint8_t ram[0x10000];
  std::vector<PortAccess> ports;
  std::uint8_t portValue = 0xA5;  // what port reads return
};

// The fixture a handler was called with.
inline Z80Test& FixtureOf(void* context) { return *static_cast<Z80Test*>(context); }
