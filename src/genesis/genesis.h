// The Genesis/MegaDrive: its console driver, its memories and I/O state, the
// cartridge loading, the memory map of both CPUs, the frame loop and the
// save states.
#pragma once

#include <cstdint>
#include <string>

#include "shell/shell.h"

constexpr std::uint32_t kImageBufferSize = 0x400000;  // 4 MB
constexpr std::uint32_t kWorkRamSize = 0x10000;
constexpr std::uint32_t kZ80RamSize = 0x2000;
constexpr std::uint32_t kSmdHeaderSize = 512;
constexpr std::uint32_t kSmdBlockSize = 16384;
constexpr std::size_t kDriverPathSize = 256;

// The console's globals. Memories are zero at program start and never cleared
// afterwards: not by a new driver, not by loading another image.
struct GenesisGlobals {
  // The cartridge image in file order after loading; the 68000 set-up swaps
  // it to the interpreter's host word order when a run starts.
  std::uint8_t imageBuffer[kImageBufferSize];
  // 68000 work RAM in host word order: the byte at 68000 address A is at
  // offset (A XOR 1) AND 0xFFFF.
  alignas(4) std::uint8_t workRam[kWorkRamSize];
  std::uint8_t z80Ram[kZ80RamSize];

  std::uint8_t versionByte = 0;     // what the 68000 reads at 0xA10001
  std::uint16_t padWord[2] = {};    // pad answers: low byte with TH high, high byte with TH low
  std::uint8_t padTh[2] = {};       // TH level last written to each port
  std::uint8_t z80BusGranted = 0;   // 1: the 68000 holds the Z80's bus
  std::uint16_t z80Bank = 0;        // bits 23-15 of the Z80's window into 68000 space
  std::uint8_t subCpuHold = 0;      // 1: the SegaCD sub-CPU is held

  // Frame loop.
  int skipCountdown = 0;  // a frame is drawn when it is 0
  std::uint8_t segaCdSwitch = 0;  // 1: the SegaCD unit runs with the console (every run sets it)

  // Save states.
  int saveSlot = 0;
  bool saveRequest = false;
  bool loadRequest = false;

  // Options of the command line.
  bool enterDebugger = true;   // each run starts in the debugger
  long saveAtFrame = -1;       // save the state at the end of this frame (from 0)
  bool loadStateFirst = false; // load the current slot before the first frame
  // What became of those two requests in the last run (batch use reports
  // the ones that were not done).
  enum class Outcome { NotReached, Done, Failed };
  Outcome saveAtFrameOutcome = Outcome::NotReached;
  Outcome loadStateFirstOutcome = Outcome::NotReached;
};
extern GenesisGlobals genesis;

// Writes one 16 KB .SMD block into 16 KB of image: the block's first half holds
// the odd-addressed bytes, its second half the even-addressed ones.
void DeinterleaveSmdBlock(std::uint8_t* destination, const std::uint8_t* source);

// ---- the bus, as the 68000, the Z80's bank window and video DMA see it
std::uint8_t ReadBusByte(std::uint32_t address);
std::uint16_t ReadBusWord(std::uint32_t address);
void WriteBusByte(std::uint32_t address, std::uint8_t byte);
// The I/O registers at 0xA00000-0xBFFFFF (full addresses).
std::uint8_t IoReadByte(std::uint32_t address);
std::uint16_t IoReadWord(std::uint32_t address);
void IoWriteByte(std::uint32_t address, std::uint8_t byte);
void IoWriteWord(std::uint32_t address, std::uint16_t word);
// The Z80's view of everything above its own RAM.
std::uint8_t Z80BusRead(std::uint16_t address);
void Z80BusWrite(std::uint16_t address, std::uint8_t byte);

// Installs the Z80's maps and resets it.
void GenesisSetUpZ80();
// Installs the 68000's maps, swaps the image to host word order, and resets
// the 68000 from the cartridge's vectors. False after a message when the
// 68000 cannot start there (an odd start address).
bool GenesisSetUpM68k();

// Interrupt kinds of the main 68000: 0 vertical (level 6), 1 horizontal (4),
// 2 external (2).
void RaiseMainInterrupt(int kind);
// The pad word of port 1 from the keyboard (1 = released).
std::uint16_t ReadPadKeys();

class GenesisDriver : public ConsoleDriver {
 public:
  GenesisDriver();
  ~GenesisDriver() override;

  bool Init() override;
  bool LoadRom(const char* path) override;
  void Reset() override {}
  void Run() override;
  std::uint8_t* GetRomBuffer(std::uint32_t size) override;
  std::int8_t GetBorderWidth() override { return 8; }

  // The path given to LoadRom (for an image from an archive, the archive's);
  // save-state names are made from it.
  char path[kDriverPathSize] = {};
};

// ---- save states
constexpr std::uint32_t kSaveStateSize = 140408;
// The file of the current slot for the image at imagePath: beside the image,
// named like it, with the slot's extension (CompanionFilePath).
std::string SaveStateFileName(const char* imagePath);
// Where earlier versions kept that slot's file (LegacyCompanionFilePath);
// loading falls back to it when the file above does not exist.
std::string LegacySaveStateFileName(const char* imagePath);
// Write or read the current slot's file; false (with nothing changed) when
// the file cannot be written or is not a save state. A missing file is
// reported only when reportMissing is set.
bool SaveState(const char* imagePath);
bool LoadState(const char* imagePath, bool reportMissing = false);
