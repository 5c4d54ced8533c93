// A small machine around a fresh 68000 instance for the tests: 64 KB of RAM
// at 0x000000 (program and data, direct regions), an I/O area at
// 0x100000-0x10FFFF reached through handlers that log every call, and
// nothing else mapped. Vectors: SSP 0x8000, PC 0x1000, every other vector v
// points to 0x3000 + v * 0x10, where NOPs wait.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "cpu/m68k/m68k.h"

struct IoCall {
  char kind;  // 'b' byte read, 'w' word read, 'B' byte write, 'W' word write
  std::uint32_t address;
  std::uint32_t data;
  bool operator==(const IoCall&) const = default;
};

class M68kMachine {
 public:
  static constexpr std::uint32_t kCode = 0x1000;
  static constexpr std::uint32_t kStack = 0x8000;
  static constexpr std::uint32_t kIo = 0x100000;
  static std::uint32_t Handler(int vector) { return 0x3000 + static_cast<std::uint32_t>(vector) * 0x10; }

  M68kMachine();
  ~M68kMachine();
  M68kMachine(const M68kMachine&) = delete;
  M68kMachine& operator=(const M68kMachine&) = delete;

  M68k& cpu() { return *cpu_; }
  M68kContext& ctx() { return *m68k_live_context(*cpu_); }

  // Puts 68000 words at an address (big-endian values, as listed by an assembler).
  void Code(std::uint32_t address, std::initializer_list<std::uint16_t> words);
  void SetWord(std::uint32_t address, std::uint16_t value);
  void SetLong(std::uint32_t address, std::uint32_t value);
  std::uint16_t Word(std::uint32_t address) const;
  std::uint32_t Long(std::uint32_t address) const;
  std::uint8_t Byte(std::uint32_t address) const;
  std::uint8_t* ram() { return ram_.data(); }

  // Resets the CPU (PC 0x1000, SSP 0x8000, supervisor, mask 7).
  void Reset();
  std::uint32_t Run(std::uint32_t cycles) { return m68k_run(*cpu_, cycles); }

  // The I/O area: every handler call is logged; reads return io_value(address)
  // and a hook, when set, runs inside the handler.
  std::vector<IoCall> io_calls;
  std::function<std::uint32_t(std::uint32_t)> io_value = [](std::uint32_t) { return 0x1234u; };
  std::function<void(const IoCall&)> io_hook;

  // The maps, editable by tests (the context points at them).
  std::vector<FetchRegion> fetch_map;
  std::vector<MemoryRegion> read_byte_map, read_word_map, write_byte_map, write_word_map;
  void InstallMaps();  // points all fifteen map fields at the vectors above

  static M68kMachine* current;
  std::uint32_t IoRead(char kind, std::uint32_t address);
  void IoWrite(char kind, std::uint32_t address, std::uint32_t data);

 private:
  M68k* cpu_;
  std::vector<std::uint8_t> ram_;
};

// The handler functions of the I/O area, for tests that build their own lists.
std::uint32_t IoReadByte(std::uint32_t address, const MemoryRegion*);
std::uint32_t IoReadWord(std::uint32_t address, const MemoryRegion*);
void IoWriteByte(std::uint32_t address, std::uint32_t data, const MemoryRegion*);
void IoWriteWord(std::uint32_t address, std::uint32_t data, const MemoryRegion*);

constexpr MemoryRegion kListEnd = {0xFFFFFFFF, 0xFFFFFFFF, nullptr, nullptr};
