// The SegaCD unit: the add-on's sub-CPU (the second 68000) with its program
// and word memory, its PCM memory window, the backup memory kept in a file
// between runs, the BIOS image and the gate-array register window. The CD
// drive, the PCM chip and the graphics functions are not emulated: their
// memories are plain storage that nothing reacts to.
//
// All sub-CPU memory holds 16-bit words in host order, like every memory a
// 68000 of this program reads directly: the sub-CPU's byte at address A lives
// at buffer offset (A - area start) XOR 1.
#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <string>

struct MemoryRegion;

constexpr std::uint32_t kScdPrgRamSize = 0xC0000;    // program memory (512 KB), then word memory (256 KB)
constexpr std::uint32_t kScdPcmRamSize = 0x10000;    // PCM samples; the sub-CPU sees the first 32 KB
constexpr std::uint32_t kScdCdCacheSize = 0x4000;    // CD data cache, reserved
constexpr std::uint32_t kScdBackupRamSize = 0x10000; // backup memory, mirrored by the backup file
constexpr std::uint32_t kScdGateRegsSize = 0x200;    // storage behind 0xFF8000-0xFF81FF
constexpr std::uint32_t kScdBiosSize = 0x20000;      // the part of the BIOS image that is read
constexpr std::uint32_t kScdLineCycles = 868;        // the sub-CPU's budget per scanline
// Bytes after the program and word memory, reading as unmapped memory does
// (all ones). The sub-CPU executes the memory in place, and an instruction
// that starts in its last words fetches its operands from past its end.
constexpr std::uint32_t kScdFetchSlack = 16;

// The backup file's name. It is kept in the user's data folder
// (host::UserDataDirectory); one left in the current directory by earlier
// versions is read once and moved there.
inline constexpr const char* kScdBackupFileName = "scd_backup.ram";

struct ScdGlobals {
  // Allocated anew by every ScdSetUp (zero-filled), owned here.
  std::unique_ptr<std::uint8_t[]> prgRam;
  std::unique_ptr<std::uint8_t[]> pcmRam;
  std::unique_ptr<std::uint8_t[]> cdCache;
  std::unique_ptr<std::uint8_t[]> backupRam;
  // Static storage, zero at program start and kept between runs.
  alignas(2) std::uint8_t gateRegs[kScdGateRegsSize] = {};

  // The BIOS image's location (a setting of the command line). Without one
  // the unit runs with no BIOS; a named image that is missing is reported in
  // a message box at every run.
  std::string biosPath;
  bool biosPathNamed = false;

  // True once ScdSetUp has completed; a half set-up unit never runs.
  bool ready = false;
  // Where the backup memory is stored, and whether it may be: not when a
  // backup file exists that could not be read (storing over it would
  // replace the player's saves with an empty memory) or that is larger than
  // the memory (it is not one of ours), nor without a BIOS.
  std::string backupPath;
  bool backupWritable = false;
  // The memory as loaded: it is stored only when the run changed it.
  std::unique_ptr<std::uint8_t[]> backupAtStart;

  // Registers of the gate array (which do nothing here) the sub-CPU has
  // touched, each reported once per run outside the debugger's verbose mode.
  std::bitset<kScdGateRegsSize> registersReported;
};
extern ScdGlobals segaCd;

// Once per run of a Genesis image, after the main CPU's reset: allocates the
// buffers, builds the sub-CPU's maps, loads the BIOS and the backup file,
// resets the sub-CPU and registers it with the debugger as CPU 1.
void ScdSetUp();
// One scanline: the sub-CPU runs 868 cycles unless it is held.
void ScdRunLine();
// When the run ends: writes the backup file when a BIOS is named and the
// memory changed.
void ScdStoreBackup();
// Interrupts the sub-CPU: cause 0 -> level 6, 1 -> level 4, 2 -> level 2,
// each with its autovector; other causes do nothing.
void ScdRaiseInterrupt(int cause);

// Parts of the set-up, for the set-up itself and for tests.
void ScdLoadBios();
void ScdLoadBackup();

// The sub-CPU's memory handlers (24-bit address, the matching region).
std::uint32_t ScdReadByte(std::uint32_t address, const MemoryRegion* region);
std::uint32_t ScdReadWord(std::uint32_t address, const MemoryRegion* region);
void ScdWriteByte(std::uint32_t address, std::uint32_t data, const MemoryRegion* region);
void ScdWriteWord(std::uint32_t address, std::uint32_t data, const MemoryRegion* region);
