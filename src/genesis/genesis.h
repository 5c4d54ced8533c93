// The Genesis/MegaDrive: its console driver, its memories and I/O state, the
// cartridge loading, the memory map of both CPUs, the frame loop and the
// save states.
#pragma once

#include <cstdint>
#include <string>

#include "cpu/z80/z80.h"
#include "shell/shell.h"

constexpr std::uint32_t kImageBufferSize = 0x400000;  // 4 MB
constexpr std::uint32_t kWorkRamSize = 0x10000;
constexpr std::uint32_t kZ80RamSize = 0x2000;
constexpr std::uint32_t kSmdHeaderSize = 512;
constexpr std::uint32_t kSmdBlockSize = 16384;
constexpr std::size_t kDriverPathSize = 256;
constexpr std::uint32_t kCartridgeSpaceEnd = 0x400000;     // the cartridge's share of the 68000's space
constexpr std::uint32_t kCartridgeRamMaxSize = 0x10000;   // 64 KB of battery-backed RAM at most
constexpr std::uint32_t kCartridgeRamSwitchSize = 0x200000;  // larger images switch RAM in and out

// Which 68000 is ticking while a handler runs (the frame loop's time keeping).
enum class ClockOwner : std::uint8_t { kNone, kMain, kZ80 };

// Where the frame loop stands, in master clocks (see genesis_clock.h).
struct GenesisTime {
  std::uint64_t frameStart = 0;  // from the first frame's start to this frame's
  std::int32_t lineStart = 0;    // from this frame's start to the current line's
  std::int32_t mainClock = 0;    // how far (from the frame's start) the 68000 has run
  std::uint32_t mainSliceStart = 0;  // the 68000's cycle count when its slice began
  std::int32_t z80Clock = 0;     // how far the Z80 has run (or been held)
  ClockOwner running = ClockOwner::kNone;
};

// A pad as the console sees it on one port.
struct PadPort {
  // The pad's answers, 1 = released: the low byte with TH high
  // (0 1 C B Right Left Down Up), the high byte with TH low (0 0 Start A 0 0
  // Down Up).
  std::uint16_t word = 0x337F;
  std::uint8_t extra = 0x0F;        // 6-button pad: Mode X Y Z in bits 3-0
  std::uint8_t th = 0;              // TH level last written to the data register
  std::uint8_t control = 0;         // the port's control register, as written
  std::uint8_t cycle = 0;           // 6-button pad: TH falling edges counted, 0-4
  std::uint64_t lastEdge = 0;       // master clock of the last TH edge
};

// Battery-backed cartridge RAM, as the image's header declares it.
struct CartridgeRam {
  enum Lanes : std::uint8_t { kWord, kEvenBytes, kOddBytes };
  bool present = false;
  bool battery = false;      // kept in a file between runs
  bool switchable = false;   // the image reaches past 2 MB: 0xA130F1 picks ROM or RAM
  bool mapped = false;       // the RAM answers in its range (else the image does)
  bool writeProtected = false;
  Lanes lanes = kWord;
  std::uint32_t start = 0, end = 0;  // 68000 addresses, inclusive
  std::uint32_t size = 0;            // bytes of storage
  // Saving: the file, changes not yet in it, when the first of them came,
  // and whether a failure was already reported.
  std::string file;
  bool dirty = false;
  long dirtySinceFrame = 0;
  bool failureReported = false;
  std::uint8_t bytes[kCartridgeRamMaxSize];
};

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
  Z80 z80;                          // the sound processor; its handlers get this record

  std::uint32_t imageSize = 0;      // bytes of the image last loaded
  CartridgeRam cartRam;

  std::uint8_t versionByte = 0;     // what the 68000 reads at 0xA10001
  PadPort pads[2];
  std::uint8_t extControl = 0;      // the third (expansion) port's control register
  std::uint8_t z80BusGranted = 0;   // 1: the 68000 holds the Z80's bus
  std::uint8_t z80Reset = 0;        // 1: the Z80 is held in reset
  std::uint16_t z80Bank = 0;        // bits 23-15 of the Z80's window into 68000 space
  std::uint8_t subCpuHold = 0;      // 1: the SegaCD sub-CPU is held

  // Frame loop.
  GenesisTime time;
  long frameNumber = 0;   // frames emulated by this run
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
  bool sixButtonPads = false;  // both ports carry 6-button pads
  int regionOverride = -1;     // a version byte that replaces the header's, or -1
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
// The Z80's view of its address space (what the 68000 reaches through the Z80
// bus is the same).
std::uint8_t Z80BusRead(GenesisGlobals& console, std::uint16_t address);
void Z80BusWrite(GenesisGlobals& console, std::uint16_t address, std::uint8_t byte);

// Installs the Z80's maps (its handlers get `genesis`) and resets it.
void GenesisSetUpZ80();
// Installs the 68000's maps, swaps the image to host word order, and resets
// the 68000 from the cartridge's vectors. False after a message when the
// 68000 cannot start there (an odd start address).
bool GenesisSetUpM68k();

// Interrupt kinds of the main 68000: 0 vertical (level 6), 1 horizontal (4),
// 2 external (2).
void RaiseMainInterrupt(int kind);

// ---- time
// Master clocks from this frame's start to now, as the processor that is
// running sees it (between slices: the current line's start).
std::uint32_t GenesisFrameTime();
// Master clocks since the first frame of the run.
std::uint64_t GenesisTimeNow();
// Brings the sound chips' output up to now, so that what is written to them
// next is heard from this moment on.
void GenesisSoundToNow();

// ---- pads
// Port 0 or 1's pad word from the keyboard (layout of PadPort::word) and the
// 6-button pad's extra buttons (PadPort::extra).
std::uint16_t ReadPadKeys(int port = 0);
std::uint8_t ReadPadExtraKeys(int port = 0);
// The data register of port 0 or 1 as read, and a write of it (its TH bit).
std::uint8_t PadReadData(int port);
void PadWriteData(int port, std::uint8_t byte);

// ---- region
// Version-register values of the consoles a game can meet at 60 Hz, and the
// European one.
constexpr std::uint8_t kVersionOverseasNtsc = 0xA1;
constexpr std::uint8_t kVersionDomesticNtsc = 0x20;
constexpr std::uint8_t kVersionEurope = 0xE0;
// The version register for the header's region field (0x1F0-0x1F2).
std::uint8_t VersionFromHeader(const std::uint8_t* image);

// ---- cartridge RAM
// Reads the header's declaration (image in file order) into genesis.cartRam.
void CartridgeRamFromHeader(const std::uint8_t* image, std::uint32_t imageSize);
// The file that keeps the RAM of the image (or archive) at imagePath: the same
// name with the extension ".srm" (the name is cut at its last '.', case kept).
std::string CartridgeRamFileName(const std::string& imagePath);
// Start of a run: the RAM from its file (missing or short: 0xFF-filled).
void CartridgeRamLoad(const std::string& file);
// After each frame: changes are written within a few seconds.
void CartridgeRamFrameDone(long frame);
// End of a run: changes are written.
void CartridgeRamStore();
// The 68000's view of the cartridge (image and RAM), address < 4 MB.
std::uint8_t CartridgeRamReadByte(std::uint32_t address);
void CartridgeWriteByte(std::uint32_t address, std::uint8_t byte);
void CartridgeWriteWord(std::uint32_t address, std::uint16_t word);
// The RAM/ROM switch at 0xA130F1.
void CartridgeRamSwitch(std::uint8_t byte);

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
  // The same path as given (case kept); the cartridge RAM's file is named
  // after it, or after the archive the image came from. (The path above now
  // keeps its case and is the archive's for an archived image too.)
  std::string givenPath;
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
