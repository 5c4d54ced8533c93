// The Genesis/MegaDrive: one console (GenesisConsole) holding everything the
// machine is made of (memories, both 68000s, the Z80, the video processor,
// the sound chips, the SegaCD unit, the pads, the cartridge RAM and the frame
// clock), the decoding of cartridge images, the memory map of both CPUs, the
// frame loop and the save states. Nothing here touches the host: images, BIOS
// and saved data come in as bytes, and what the user should hear of is kept
// in the console's messages.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "cpu/m68k/m68k.h"
#include "cpu/z80/z80.h"
#include "machine/machine.h"
#include "segacd/segacd.h"
#include "sound/sound.h"
#include "vdp/vdp.h"

constexpr std::uint32_t kImageBufferSize = 0x400000;  // 4 MB
constexpr std::uint32_t kWorkRamSize = 0x10000;
constexpr std::uint32_t kZ80RamSize = 0x2000;
constexpr std::uint32_t kSmdHeaderSize = 512;
constexpr std::uint32_t kSmdBlockSize = 16384;
constexpr std::uint32_t kCartridgeSpaceEnd = 0x400000;     // the cartridge's share of the 68000's space
constexpr std::uint32_t kCartridgeRamMaxSize = 0x10000;   // 64 KB of battery-backed RAM at most
constexpr std::uint32_t kCartridgeRamSwitchSize = 0x200000;  // larger images switch RAM in and out

// Which processor is ticking while a handler runs (the frame loop's time keeping).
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
  bool battery = false;      // kept between runs (the front end stores it)
  bool switchable = false;   // the image reaches past 2 MB: 0xA130F1 picks ROM or RAM
  bool mapped = false;       // the RAM answers in its range (else the image does)
  bool writeProtected = false;
  Lanes lanes = kWord;
  std::uint32_t start = 0, end = 0;  // 68000 addresses, inclusive
  std::uint32_t size = 0;            // bytes of storage
  std::uint64_t writes = 0;          // changes the game made (a count that only grows)
  std::uint8_t bytes[kCartridgeRamMaxSize] = {};
};

// The main 68000's memory map: five lists (program, byte and word reads,
// byte and word writes) serving as current, supervisor and user maps. Each
// console has its own, whose data regions carry the console as context.
struct GenesisMainMap {
  FetchRegion fetch[3];
  MemoryRegion readByte[6];
  MemoryRegion readWord[6];
  MemoryRegion writeByte[5];
  MemoryRegion writeWord[5];
};

// One console. Made zero (memories, chips, registers), then set up once from
// an image by GenesisStart; it lives at one place (the CPUs' maps point into
// it) and is neither copied nor moved.
struct GenesisConsole {
  GenesisConsole() = default;
  GenesisConsole(const GenesisConsole&) = delete;
  GenesisConsole& operator=(const GenesisConsole&) = delete;

  // The cartridge image. GenesisStart swaps it to the interpreter's host word
  // order: the 68000 byte at address A is at offset A XOR 1.
  alignas(4) std::uint8_t imageBuffer[kImageBufferSize] = {};
  // 68000 work RAM in host word order: the byte at 68000 address A is at
  // offset (A XOR 1) AND 0xFFFF.
  alignas(4) std::uint8_t workRam[kWorkRamSize] = {};
  std::uint8_t z80Ram[kZ80RamSize] = {};
  Z80 z80;                          // the sound processor; its handlers get the console
  M68kInstance main;                // the main 68000
  Vdp vdp{};
  GenesisSound sound{};
  SegaCd segaCd;                    // with the second 68000
  GenesisMainMap map{};

  std::uint32_t imageSize = 0;      // bytes of the image
  CartridgeRam cartRam;

  std::uint8_t versionByte = 0x80;  // what the 68000 reads at 0xA10001
  PadPort pads[2];
  bool sixButtonPads = false;       // both ports carry 6-button pads
  std::uint8_t extControl = 0;      // the third (expansion) port's control register
  std::uint8_t z80BusGranted = 1;   // 1: the 68000 holds the Z80's bus
  std::uint8_t z80Reset = 1;        // 1: the Z80 is held in reset (as the console starts)
  std::uint16_t z80Bank = 0;        // bits 23-15 of the Z80's window into 68000 space

  // Frame loop.
  GenesisTime time;
  std::uint64_t frameNumber = 0;    // frames run
  bool drawing = true;              // the frame's lines are drawn
  bool wholeFrameDrawing = false;   // drawn once the frame is over instead of line by line
  std::uint8_t segaCdSwitch = 1;    // 1: the SegaCD unit runs with the console

  // What the user should hear of (set-up notes, SegaCD register notes).
  std::vector<std::string> messages;
};

// ---- set-up
// The 68000's image in file order from an image file's bytes: the
// interleaved .SMD layout (told by its header) or a plain image. False with
// the reason when the bytes hold no image (none, no whole .SMD block, more
// than 4 MB).
bool GenesisDecodeImage(std::span<const std::uint8_t> file, std::vector<std::uint8_t>& image, std::string& error);
// Writes one 16 KB .SMD block into 16 KB of image: the block's first half holds
// the odd-addressed bytes, its second half the even-addressed ones.
void DeinterleaveSmdBlock(std::uint8_t* destination, const std::uint8_t* source);
// Sets a new console up around an image (file order, at most 4 MB) with the
// machine's options: the header's region and cartridge RAM, both CPUs from
// their vectors, the SegaCD unit with its BIOS and backup, the chips reset.
// False with the reason when the console cannot start (an odd start address,
// no memory for a processor).
bool GenesisStart(GenesisConsole& console, std::span<const std::uint8_t> image, const quillon::MachineOptions& options,
                  std::string& error);
// Installs the Z80's maps (its handlers get the console) and resets it.
void GenesisSetUpZ80(GenesisConsole& console);
// Installs the 68000's maps, swaps the image to host word order, and resets
// the 68000 from the cartridge's vectors. False with the reason when the
// 68000 cannot start there (an odd start address).
bool GenesisSetUpM68k(GenesisConsole& console, std::string& error);
// The Genesis's game name from the header (the overseas name, else the
// domestic one), blanks trimmed.
std::string GenesisGameName(const GenesisConsole& console);

// ---- the frame
// One frame of 262 lines: the processors' slices, the video processor's
// lines and drawing, the frame's sound.
void GenesisRunFrame(GenesisConsole& console);
// The whole picture drawn at once, in the order the whole-frame option draws it.
void GenesisDrawWholeFrame(GenesisConsole& console);

// ---- the bus, as the 68000, the Z80's bank window and video DMA see it
std::uint8_t ReadBusByte(GenesisConsole& console, std::uint32_t address);
std::uint16_t ReadBusWord(GenesisConsole& console, std::uint32_t address);
void WriteBusByte(GenesisConsole& console, std::uint32_t address, std::uint8_t byte);
// The I/O registers at 0xA00000-0xBFFFFF (full addresses).
std::uint8_t IoReadByte(GenesisConsole& console, std::uint32_t address);
std::uint16_t IoReadWord(GenesisConsole& console, std::uint32_t address);
void IoWriteByte(GenesisConsole& console, std::uint32_t address, std::uint8_t byte);
void IoWriteWord(GenesisConsole& console, std::uint32_t address, std::uint16_t word);
// The Z80's view of its address space (what the 68000 reaches through the Z80
// bus is the same).
std::uint8_t Z80BusRead(GenesisConsole& console, std::uint16_t address);
void Z80BusWrite(GenesisConsole& console, std::uint16_t address, std::uint8_t byte);

// Interrupt kinds of the main 68000: 0 vertical (level 6), 1 horizontal (4),
// 2 external (2).
void RaiseMainInterrupt(GenesisConsole& console, int kind);

// ---- time
// Master clocks from this frame's start to now, as the processor that is
// running sees it (between slices: the current line's start).
std::uint32_t GenesisFrameTime(const GenesisConsole& console);
// Master clocks since the first frame.
std::uint64_t GenesisTimeNow(const GenesisConsole& console);
// Brings the sound chips' output up to now, so that what is written to them
// next is heard from this moment on.
void GenesisSoundToNow(GenesisConsole& console);

// ---- pads
// The pad word (layout of PadPort::word) and the 6-button pad's extra
// buttons (PadPort::extra) of a pad whose buttons are held (PadButton bits).
std::uint16_t PadWordFromButtons(std::uint32_t buttons);
std::uint8_t PadExtraFromButtons(std::uint32_t buttons);
// The data register of port 0 or 1 as read, and a write of it (its TH bit).
std::uint8_t PadReadData(GenesisConsole& console, int port);
void PadWriteData(GenesisConsole& console, int port, std::uint8_t byte);

// ---- region
// Version-register values of the consoles a game can meet at 60 Hz, and the
// European one.
constexpr std::uint8_t kVersionOverseasNtsc = 0xA1;
constexpr std::uint8_t kVersionDomesticNtsc = 0x20;
constexpr std::uint8_t kVersionEurope = 0xE0;
// The version register for the header's region field (0x1F0-0x1F2).
std::uint8_t VersionFromHeader(const std::uint8_t* image);

// ---- cartridge RAM
// The header's declaration (image in file order, imageSize bytes) of
// battery-backed RAM.
CartridgeRam::Lanes CartridgeRamLanes(std::uint8_t type);
void CartridgeRamFromHeader(CartridgeRam& ram, const std::uint8_t* image, std::uint32_t imageSize);
// The RAM's content as last stored (short: the rest erased, 0xFF).
void CartridgeRamFill(CartridgeRam& ram, std::span<const std::uint8_t> stored);
// The 68000's view of the cartridge (image and RAM), address < 4 MB.
std::uint8_t CartridgeRamReadByte(GenesisConsole& console, std::uint32_t address);
void CartridgeWriteByte(GenesisConsole& console, std::uint32_t address, std::uint8_t byte);
void CartridgeWriteWord(GenesisConsole& console, std::uint32_t address, std::uint16_t word);
// The RAM/ROM switch at 0xA130F1.
void CartridgeRamSwitch(GenesisConsole& console, std::uint8_t byte);

// ---- save states
// The state's first part: the layout other tools read (main 68000 registers,
// video registers and memories, Z80 registers, Z80 RAM, work RAM).
constexpr std::uint32_t kSaveStateSize = 140408;
// The whole console as a buffer: the first part, then every other bit of the
// console in a tagged, versioned block.
std::vector<std::uint8_t> GenesisSaveState(const GenesisConsole& console);
// Takes a buffer made by GenesisSaveState (any version this program knows),
// or the first part alone (the rest of the console is left as it stands).
// The whole buffer is checked before anything changes; false with the reason
// (the console untouched) when it is not a state this console can take.
bool GenesisLoadState(GenesisConsole& console, std::span<const std::uint8_t> state, std::string& error);

// ---- the machine
// The Genesis machine of the front ends (quillon::Machine) around a console.
std::unique_ptr<quillon::Machine> CreateGenesisMachine(std::span<const std::uint8_t> image,
                                                       const quillon::MachineOptions& options, std::string& error);
// The console inside a machine made by CreateGenesisMachine (null for any
// other machine), for tests and tools that look inside.
GenesisConsole* GenesisConsoleOf(quillon::Machine& machine);
