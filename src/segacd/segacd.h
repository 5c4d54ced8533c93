// The SegaCD unit: the add-on's sub-CPU (the second 68000) with its program
// and word memory, its PCM memory window, the backup memory, the BIOS and the
// gate-array register window. The CD drive, the PCM chip and the graphics
// functions are not emulated: their memories are plain storage that nothing
// reacts to.
//
// All sub-CPU memory holds 16-bit words in host order, like every memory a
// 68000 of this program reads directly: the sub-CPU's byte at address A lives
// at buffer offset (A - area start) XOR 1.
//
// The unit is part of its console (SegaCd) and touches nothing outside it:
// the BIOS and the backup memory's content come in as bytes, and what the
// user should hear of is kept in its messages.
#pragma once

#include <bitset>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "cpu/m68k/m68k.h"

constexpr std::uint32_t kScdPrgRamSize = 0xC0000;    // program memory (512 KB), then word memory (256 KB)
constexpr std::uint32_t kScdPcmRamSize = 0x10000;    // PCM samples; the sub-CPU sees the first 32 KB
constexpr std::uint32_t kScdCdCacheSize = 0x4000;    // CD data cache, reserved
constexpr std::uint32_t kScdBackupRamSize = 0x10000; // backup memory
constexpr std::uint32_t kScdGateRegsSize = 0x200;    // storage behind 0xFF8000-0xFF81FF
constexpr std::uint32_t kScdBiosSize = 0x20000;      // the part of the BIOS image that is read
constexpr std::uint32_t kScdLineCycles = 868;        // the sub-CPU's budget per scanline
// Bytes after the program and word memory, reading as unmapped memory does
// (all ones). The sub-CPU executes the memory in place, and an instruction
// that starts in its last words fetches its operands from past its end.
constexpr std::uint32_t kScdFetchSlack = 16;

// The sub-CPU's memory map, whose data regions carry the unit as context.
struct ScdMap {
  FetchRegion fetch[2];
  MemoryRegion readByte[6];
  MemoryRegion readWord[6];
  MemoryRegion writeByte[6];
  MemoryRegion writeWord[6];
};

struct SegaCd {
  SegaCd() = default;
  SegaCd(const SegaCd&) = delete;
  SegaCd& operator=(const SegaCd&) = delete;

  M68kInstance cpu;  // the sub-CPU, made by ScdSetUp
  alignas(4) std::uint8_t prgRam[kScdPrgRamSize + kScdFetchSlack] = {};
  alignas(4) std::uint8_t pcmRam[kScdPcmRamSize] = {};
  alignas(4) std::uint8_t cdCache[kScdCdCacheSize] = {};
  alignas(4) std::uint8_t backupRam[kScdBackupRamSize] = {};
  alignas(4) std::uint8_t gateRegs[kScdGateRegsSize] = {};
  ScdMap map{};

  bool hasBios = false;  // a BIOS was given: the backup memory is the player's
  // True once ScdSetUp has completed; a half set-up unit never runs.
  bool ready = false;
  std::uint8_t hold = 0;             // 1: the main CPU holds the sub-CPU
  std::uint64_t backupWrites = 0;    // writes the sub-CPU made to the backup memory

  // Every sub-CPU access is told among the messages (the debugger's verbose
  // mode); otherwise the registers of the gate array (which do nothing here)
  // the sub-CPU touches are told once each.
  bool traceAccesses = false;
  std::bitset<kScdGateRegsSize> registersReported;
  std::vector<std::string> messages;
};

// Once, when the console is set up, after the main CPU's reset: clears the
// memories, builds the sub-CPU's maps, takes the BIOS (its first 128 KB also
// replace the image's, and its header's region the console's version byte)
// and, with a BIOS, the backup memory's content, and resets the sub-CPU.
// False when there is no memory for the sub-CPU. A BIOS the sub-CPU cannot
// start (an odd start address) leaves the unit off, with a message.
bool ScdSetUp(SegaCd& unit, std::span<const std::uint8_t> bios, std::span<const std::uint8_t> backup,
              std::uint8_t* image, std::uint8_t& versionByte);
// One scanline: the sub-CPU runs 868 cycles unless it is held or off.
void ScdRunLine(SegaCd& unit);
// The main CPU's control register: bit 0 clear resets the sub-CPU, bit 1
// holds it.
void ScdWriteControl(SegaCd& unit, std::uint8_t value);
// Interrupts the sub-CPU: cause 0 -> level 6, 1 -> level 4, 2 -> level 2,
// each with its autovector; other causes do nothing.
void ScdRaiseInterrupt(SegaCd& unit, int cause);

// The sub-CPU's memory handlers (24-bit address, a region of the unit's map).
std::uint32_t ScdReadByte(std::uint32_t address, const MemoryRegion* region);
std::uint32_t ScdReadWord(std::uint32_t address, const MemoryRegion* region);
void ScdWriteByte(std::uint32_t address, std::uint32_t data, const MemoryRegion* region);
void ScdWriteWord(std::uint32_t address, std::uint32_t data, const MemoryRegion* region);
// The same accesses outside a run (tests, tools).
std::uint32_t ScdPeekByte(SegaCd& unit, std::uint32_t address);
std::uint32_t ScdPeekWord(SegaCd& unit, std::uint32_t address);
void ScdPokeByte(SegaCd& unit, std::uint32_t address, std::uint8_t data);
void ScdPokeWord(SegaCd& unit, std::uint32_t address, std::uint16_t data);
