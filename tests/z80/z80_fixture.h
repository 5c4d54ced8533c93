// A small machine around the Z80 interpreter for unit tests: 64 KB of RAM mapped for
// fetch, read and write, port handlers that record every access.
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
  static void Program(std::initializer_list<std::uint8_t> bytes, std::uint16_t at = 0x0100);
  static std::uint8_t Peek(std::uint16_t address);
  static std::uint16_t PeekWord(std::uint16_t address);
  static std::uint32_t Reg(int index) { return z80_read_reg(index); }
  static void SetReg(int index, std::uint32_t value) { z80_write_reg(index, value); }


 public:
  static std::uint8_t ram[0x10000];
  static std::vector<PortAccess> ports;
  static std::uint8_t portValue;  // what port reads return
};
