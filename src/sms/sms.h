// The Master System / Game Gear: its console driver, the cartridge paging, the
// ports and the video chip in its tile mode.
#pragma once

#include <cstdint>
#include <vector>

#include "shell/shell.h"

// ---------------------------------------------------------------- video chip

constexpr int kSmsVideoMemorySize = 16 * 1024;
constexpr int kSmsColourMemorySize = 32;
constexpr int kSmsTiles = 512;
// Four variants of every tile (plain, mirrored left-right, top-bottom, both),
// 64 pixel bytes each: the 11 low bits of a name-table entry times 64 index
// the right variant of the right tile directly.
constexpr int kSmsTileCacheSize = 4 * kSmsTiles * 64;
constexpr int kSmsLines = 192;
constexpr std::uint8_t kSmsVdpDataPort = 0xBE;
constexpr std::uint8_t kSmsVdpControlPort = 0xBF;

enum class SmsVdpTarget : std::uint8_t { VideoMemory, ColourMemory };

// The chip's record.
struct SmsVdp {
  std::uint16_t registers[16];  // the low 8 bits are written
  std::uint16_t accessPointer;  // the next byte read or written, an offset into the target
  std::uint8_t readBuffer;      // what the next data-port read returns
  SmsVdpTarget accessTarget;
};

// The chip with its memories and the decoded tiles.
struct SmsVideo {
  SmsVdp vdp;
  std::uint8_t videoMemory[kSmsVideoMemorySize];
  std::uint8_t colourMemory[kSmsColourMemorySize];
  bool firstControlByte = true;  // the next control byte starts a pair
  std::uint16_t command = 0;     // assembled from the two control bytes
  alignas(8) std::uint8_t tileCache[kSmsTileCacheSize];
};

// A freshly created chip: registers 0 but R1 = 0x40 (display on), access at
// video memory 0, both memories cleared, palette entries 0-31 black.
void SmsVdpCreate();
// port: kSmsVdpDataPort or kSmsVdpControlPort (others are ignored).
void SmsVdpWrite(std::uint8_t port, std::uint8_t value);
// The control port reads 0 (the chip keeps no status).
std::uint8_t SmsVdpRead(std::uint8_t port);
// Rebuilds the tile cache from video memory.
void SmsVdpDecodeTiles();
// Draws picture line y (0-191) into the 256 bytes at line, from the cache.
void SmsVdpRenderLine(int y, std::uint8_t* line);
// Decodes the tiles and draws the 192 lines, line y at frameBuffer + y x 320.
// Rows 192-239 and columns 256-319 are left alone.
void SmsVdpRenderFrame(std::uint8_t* frameBuffer);

// ---------------------------------------------------------------- console

constexpr std::uint32_t kSmsRamSize = 8 * 1024;
// The Z80 runs this many cycles per frame: a whole second of its clock, so a
// game waiting for its frame interrupt (in HALT or in a loop) always gets there.
constexpr int kSmsCyclesPerFrame = 3579545;
// Room for one frame of sound at any output rate the stream offers.

// The driver's globals: they outlive the driver objects.
struct SmsGlobals {
  std::vector<std::uint8_t> image;  // the whole cartridge file; the Z80 writes into it
  std::vector<std::uint8_t> ram;    // 8 KB work RAM, allocated once, never cleared
  bool imageLoaded = false;         // the image was read whole and the maps describe it
  std::uint8_t ioControl = 0;       // last write to port 0x3F, AND 0xA0
  std::uint8_t pad = 0xFF;          // pad 1 as port 0xDC reads it (0 = held)
  // Image offset of the 16 KB bank in each slot (0x0000, 0x4000, 0x8000).
  std::uint32_t slotBank[3] = {0, 0x4000, 0x8000};
  // The image's last 256-byte page when the image ends inside it, padded
  // with 0xFF: opcode fetches read it there (kept equal to the image bytes).
  std::uint8_t tailPage[256] = {};
  SmsVideo video;
};
extern SmsGlobals sms;

// Work RAM as the Z80 sees it at 0xC000-0xFFFF (mirrored every 8 KB). A write
// to the last three bytes (0xDFFD-0xDFFF, 0xFFFD-0xFFFF) also selects the
// bank of slot 0, 1 or 2.
std::uint8_t SmsRamRead(std::uint16_t address);
void SmsRamWrite(std::uint16_t address, std::uint8_t value);
// Installs the memory map for the current image: the first 1 KB fixed, slots
// on banks 0, 1 and 2, work RAM; addresses without image bytes read 0xFF.
void SmsMapMemory();
// Takes the image out of the Z80's map (before its buffer changes).
void SmsUnmapImage();
// The I/O ports (only the low 8 bits of the port count).
std::uint8_t SmsPortRead(std::uint16_t port);
void SmsPortWrite(std::uint16_t port, std::uint8_t value);
// Pad 1 from the keyboard into sms.pad.
void SmsReadPad();

class MasterSystemDriver : public ConsoleDriver {
 public:
  MasterSystemDriver();

  bool Init() override;
  bool LoadRom(const char* path) override;
  void Reset() override;
  void Run() override;
  std::uint8_t* GetRomBuffer(std::uint32_t size) override;
  std::int8_t GetBorderWidth() override { return 0; }
};
