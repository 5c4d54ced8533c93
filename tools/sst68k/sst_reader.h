// Reader of the single-instruction 68000 test files (NAME.json.bin): initial
// and final CPU state, memory, bus transactions and cycle count per case.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SstMemoryWord {
  std::uint32_t address;
  std::uint16_t word;  // the 68000's big-endian word at that even address
};

struct SstState {
  std::uint32_t d[8];
  std::uint32_t a[7];  // A0-A6
  std::uint32_t usp;
  std::uint32_t ssp;
  std::uint32_t sr;
  std::uint32_t pc;  // two words ahead of the instruction
  std::uint32_t prefetch[2];
  std::vector<SstMemoryWord> memory;
};

struct SstTransaction {
  std::uint8_t kind;  // 0 idle, 1 write, 2 read, 3 read-modify-write, 4/5 address error
  std::uint32_t fc;
  std::uint32_t address;
  std::uint32_t data;
};

struct SstCase {
  std::string name;
  SstState initial;
  SstState final;
  std::uint32_t cycles;
  std::vector<SstTransaction> transactions;
};

// Reads a whole file; false with a message in error when the file cannot be
// read or is not in the expected layout.
bool ReadSstFile(const std::string& path, std::vector<SstCase>& cases, std::string& error);
