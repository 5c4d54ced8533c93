// The Master System / Game Gear: its console driver, the cartridge paging, the
// ports and pads, and the video chip in its tile mode with its status,
// counters and interrupts.
#pragma once

#include <cstdint>
#include <vector>

#include "cpu/z80/z80.h"
#include "shell/shell.h"
#include "sound/sound.h"

// ---------------------------------------------------------------- video chip

constexpr int kSmsVideoMemorySize = 16 * 1024;
// The Master System has 32 colour bytes; the Game Gear 64 (32 colours of two
// bytes each).
constexpr int kSmsColourMemorySize = 32;
constexpr int kGgColourMemorySize = 64;
constexpr int kSmsTiles = 512;
// Four variants of every tile (plain, mirrored left-right, top-bottom, both),
// 64 pixel bytes each: the 11 low bits of a name-table entry times 64 index
// the right variant of the right tile directly.
constexpr int kSmsTileCacheSize = 4 * kSmsTiles * 64;
constexpr int kSmsLines = 192;          // active lines of the picture
constexpr int kSmsLinesPerFrame = 262;  // NTSC
constexpr int kSmsLineWidth = 256;
constexpr std::uint8_t kSmsVdpDataPort = 0xBE;
constexpr std::uint8_t kSmsVdpControlPort = 0xBF;

// Status bits (the control port's read).
constexpr std::uint8_t kSmsStatusFrame = 0x80;      // a frame ended (line 0xC1 began)
constexpr std::uint8_t kSmsStatusOverflow = 0x40;   // a line had more than 8 sprites
constexpr std::uint8_t kSmsStatusCollision = 0x20;  // two sprites' opaque pixels met

// The registers the console's start-up firmware leaves behind before it hands
// over to a cartridge (registers 0-10); cartridges rely on them.
inline constexpr std::uint8_t kSmsStartRegisters[11] = {0x36, 0x80, 0xFF, 0xFF, 0xFF, 0xFF,
                                                        0xFB, 0x00, 0x00, 0x00, 0xFF};

// The Game Gear's screen: a window of the 256 x 192 field.
constexpr int kGgScreenLeft = 48;
constexpr int kGgScreenTop = 24;
constexpr int kGgScreenWidth = 160;
constexpr int kGgScreenHeight = 144;

// Frame-buffer layout. The Master System's picture sits in the middle of the
// 320 x 224 rows shown, framed by the backdrop colour as a television shows
// it. The Game Gear's screen is shown one and a half times as large (240 x
// 216) in the middle, on black.
constexpr int kSmsPictureLeft = 32;
constexpr int kSmsPictureTop = 16;
constexpr int kGgPictureLeft = 40;
constexpr int kGgPictureTop = 4;
constexpr int kGgPictureWidth = kGgScreenWidth * 3 / 2;
constexpr int kGgPictureHeight = kGgScreenHeight * 3 / 2;
// The palette entry every driver of this console keeps black (outside the 32
// colours the chip defines).
constexpr int kSmsBlackEntry = 32;

enum class SmsVdpTarget : std::uint8_t { VideoMemory, ColourMemory };

// The chip's record.
struct SmsVdp {
  std::uint16_t registers[16];  // the low 8 bits are written
  std::uint16_t accessPointer;  // the next byte read or written, an offset into the target
  std::uint8_t readBuffer;      // what the next data-port read returns
  SmsVdpTarget accessTarget;
};

// The chip with its memories, its beam and interrupt state and the decoded
// tiles.
struct SmsVideo {
  SmsVdp vdp;
  std::uint8_t videoMemory[kSmsVideoMemorySize];
  std::uint8_t colourMemory[kGgColourMemorySize];
  bool firstControlByte = true;  // the next control byte starts a pair
  std::uint16_t command = 0;     // assembled from the two control bytes
  bool gameGear = false;         // 12-bit colours from 64 colour bytes
  std::uint8_t colourLatch = 0;  // Game Gear: the even byte of a colour, kept until the odd one

  // Beam and interrupts.
  std::uint8_t status = 0;         // kSmsStatus* bits
  bool linePending = false;        // the line counter ran out; cleared by a status read
  std::uint8_t lineCounter = 0xFF;  // counts active lines down from register 10
  int line = 0;                    // the line being shown, 0-261
  std::uint8_t hLatch = 0;         // the H counter as last latched
  // Register 9 as taken when the frame's picture began: a new value waits
  // for the next frame.
  std::uint8_t verticalScroll = 0;

  // Tiles whose video memory changed since they were last decoded.
  std::uint16_t dirtyTiles[kSmsTiles];
  int dirtyCount = 0;
  bool tileDirty[kSmsTiles] = {};
  // Sprite pixels already drawn on the current line, for collisions: a
  // column holds the stamp of the last line a sprite covered it.
  std::uint32_t spriteStamp[kSmsLineWidth + 16] = {};
  std::uint32_t stamp = 0;
  // The sprites of each picture line (at most 8, in table order) and whether
  // more wanted it, worked out from the table's Y bytes, the sprite size and
  // the table's place; rebuilt only after one of them changed.
  bool spriteListsValid = false;
  std::uint8_t lineSpriteCount[kSmsLines];
  bool lineOverflow[kSmsLines];
  std::uint8_t lineSprites[kSmsLines][8];

  alignas(8) std::uint8_t tileCache[kSmsTileCacheSize];
};

// A freshly created chip: the registers the start-up firmware leaves, access
// at video memory 0, both memories cleared, palette entries 0-31 black, the
// beam at line 0 with no interrupt pending. gameGear selects the Game Gear's
// colours.
void SmsVdpCreate(bool gameGear = false);
// port: kSmsVdpDataPort or kSmsVdpControlPort (others are ignored).
void SmsVdpWrite(std::uint8_t port, std::uint8_t value);
// The data port reads video memory; the control port reads the status and
// clears it, the pending line interrupt and the control latch.
std::uint8_t SmsVdpRead(std::uint8_t port);
// The V counter of the current line: 0x00-0xDA, then 0xD5-0xFF (NTSC).
std::uint8_t SmsVdpVCounter();
std::uint8_t SmsVCounterOfLine(int line);
// The H counter after `cycles` Z80 cycles of a line (0x00-0x93, 0xE9-0xFF;
// 0x00 at the first picture pixel).
std::uint8_t SmsHCounterAt(int cycles);
// True while an enabled interrupt (frame or line) is pending: the level of the
// chip's interrupt output.
bool SmsVdpIrqPending();
// Starts line `line` (0-261): the line counter for the line that ended, the
// frame flag (as line 0xC1 begins), the vertical scroll (as line 0 begins).
// Returns the interrupt level afterwards.
bool SmsVdpStartLine(int line);
// Rebuilds the whole tile cache (and the lines' sprite lists) from video
// memory, also after writes that did not go through the ports.
void SmsVdpDecodeTiles();
// Decodes the tiles written since their last decoding.
void SmsVdpDecodeChangedTiles();
// Draws picture line y (0-191) into the 256 bytes at line, from the cache
// (the caller decodes changed tiles first), and sets the sprite overflow and
// collision flags it finds.
void SmsVdpRenderLine(int y, std::uint8_t* line);
// The backdrop colour: an entry of the sprite palette.
std::uint8_t SmsVdpBackdrop();

// ---------------------------------------------------------------- console

constexpr std::uint32_t kSmsRamSize = 8 * 1024;
// The RAM a cartridge may carry for saved games: two banks of 16 KB, paged
// into slot 2 by register 0xFFFC.
constexpr std::uint32_t kSmsCartRamSize = 32 * 1024;
// Z80 cycles per line: 262 lines make one frame of the 3.58 MHz clock at
// about 60 frames per second. A line begins with its blank part (border and
// horizontal blank, where the line interrupt of the line before comes in)
// and then shows its 256 pixels, which take 171 cycles.
constexpr int kSmsCyclesPerLine = 228;
constexpr int kSmsBlankCycles = 57;
constexpr std::uint16_t kSmsStartStack = 0xDFF0;  // where the start-up firmware leaves it

// Pad bits as ports 0xDC / 0xDD read them (0 = held).
constexpr std::uint8_t kSmsPadUp = 0x01, kSmsPadDown = 0x02, kSmsPadLeft = 0x04, kSmsPadRight = 0x08,
                       kSmsPadButton1 = 0x10, kSmsPadButton2 = 0x20;

// What the keyboard holds, read once per frame.
struct SmsInput {
  std::uint8_t pad1 = 0xFF;  // kSmsPad* bits, 0 = held
  std::uint8_t pad2 = 0xFF;
  bool reset = false;   // Master System reset button
  bool pause = false;   // Master System pause button (an NMI when pressed)
  bool start = false;   // Game Gear Start button
};

// The Game Gear's own ports 0x00-0x06.
struct GgPorts {
  std::uint8_t registers[7];
};
inline constexpr std::uint8_t kGgPortDefaults[7] = {0xC0, 0x7F, 0xFF, 0x00, 0xFF, 0x00, 0xFF};

// The driver's globals: they outlive the driver objects.
struct SmsGlobals {
  std::vector<std::uint8_t> image;  // the whole cartridge file, read only for the Z80
  std::vector<std::uint8_t> cartRam;  // the cartridge's RAM, cleared for each image
  std::uint8_t cartRamControl = 0;    // register 0xFFFC
  std::vector<std::uint8_t> ram;    // 8 KB work RAM, allocated once, never cleared
  bool imageLoaded = false;         // the image was read whole and the maps describe it
  bool gameGear = false;            // the console is a Game Gear
  std::uint8_t ioControl = 0xFF;    // port 0x3F: pad pin directions (1 input) and output levels
  std::uint8_t memoryControl = 0;   // port 0x3E (the firmware's slot selection; kept only)
  SmsInput input;
  bool pauseWasHeld = false;        // the pause key's state at the last frame
  GgPorts gg{};
  // Cycles the current line had run before the run in progress (H counter).
  int lineCyclesBefore = 0;
  // What the last line's Z80 run overran its budget by (0 or negative).
  int lineCarry = 0;
  // Image offset of the 16 KB bank in each slot (0x0000, 0x4000, 0x8000).
  std::uint32_t slotBank[3] = {0, 0x4000, 0x8000};
  // The image's last 256-byte page when the image ends inside it, padded
  // with 0xFF: opcode fetches read it there (kept equal to the image bytes).
  std::uint8_t tailPage[256] = {};
  // Game Gear: the lines of the whole field, of which the screen shows a window.
  std::vector<std::uint8_t> field;
  SmsVideo video;
  Z80 z80;       // its handlers get this record
  PsgState psg;
};
extern SmsGlobals sms;

// Work RAM as the Z80 sees it at 0xC000-0xFFFF (mirrored every 8 KB). A write
// to 0xFFFD, 0xFFFE or 0xFFFF also selects the bank of slot 0, 1 or 2, and
// one to 0xFFFC pages the cartridge's RAM (the same bytes reached through
// 0xDFFC-0xDFFF are only RAM).
std::uint8_t SmsRamRead(std::uint16_t address);
void SmsRamWrite(SmsGlobals& console, std::uint16_t address, std::uint8_t value);
// Installs sms.z80's memory map for the current image: the first 1 KB fixed,
// slots on banks 0, 1 and 2, work RAM; addresses without image bytes read
// 0xFF. The handlers get `sms`.
void SmsMapMemory();
// Takes the image out of the Z80's map (before its buffer changes).
void SmsUnmapImage();
// The I/O ports, decoded as the console does from address bits 7, 6 and 0
// (and, on the Game Gear, its own ports 0x00-0x06).
std::uint8_t SmsPortRead(SmsGlobals& console, std::uint16_t port);
void SmsPortWrite(SmsGlobals& console, std::uint16_t port, std::uint8_t value);
// The pads, buttons and keys of the keyboard into sms.input.
void SmsReadInput();
// Ports 0xDC and 0xDD as the pads and the I/O control register make them.
std::uint8_t SmsPortDC();
std::uint8_t SmsPortDD();
// Puts the ports and buttons back to their power-on state.
void SmsResetPorts();

// One frame of 262 lines: the lines drawn as they are reached into the frame
// buffer, the Z80 run line by line, interrupts raised and withdrawn as the
// chip's output changes. The presentation is left to the caller.
void SmsRunFrame();
// Frames the picture for presentation: the border of the Master System's
// picture, or the Game Gear's screen scaled from its field.
void SmsFinishPicture();

class MasterSystemDriver : public ConsoleDriver {
 public:
  enum class Console { MasterSystem, GameGear };
  explicit MasterSystemDriver(Console console = Console::MasterSystem);

  bool Init() override;
  bool LoadRom(const char* path) override;
  void Reset() override;
  void Run() override;
  std::uint8_t* GetRomBuffer(std::uint32_t size) override;
  std::int8_t GetBorderWidth() override { return 0; }

 private:
  Console console_;
};
