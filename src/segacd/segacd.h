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

// The backup file, in the current directory.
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
  // False when a backup file exists that could not be read: storing over it
  // would replace the player's saves with an empty memory.
  bool backupWritable = false;
};
extern ScdGlobals segaCd;

// Once per run of a Genesis image, after the main CPU's reset: allocates the
// buffers, builds the sub-CPU's maps, loads the BIOS and the backup file,
// resets the sub-CPU and registers it with the debugger as CPU 1.
void ScdSetUp();
// One scanline: the sub-CPU runs 868 cycles unless it is held.
void ScdRunLine();
// When the run ends: writes the backup file.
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
