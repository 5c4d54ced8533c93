// The Master System / Game Gear: the machine (quillon::Machine) with its
// cartridge paging, ports and pads, and its video chip in the tile mode with
// its status, counters and interrupts. Everything a console holds lives in
// one SmsConsole that its machine owns; the chip's and the console's
// operations take it (or the chip's part of it) explicitly.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "cpu/z80/z80.h"
#include "machine/machine.h"
#include "picture/picture.h"
#include "sound/sound.h"

// ---------------------------------------------------------------- video chip

constexpr int kSmsVideoMemorySize = 16 * 1024;
// The Master System has 32 colour bytes; the Game Gear 64 (32 colours of two
// bytes each).
constexpr int kSmsColourMemorySize = 32;
constexpr int kGgColourMemorySize = 64;
constexpr int kSmsColours = 32;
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
  // The colours as 0x00RRGGBB, kept with colour memory: each component the
  // hardware's even steps with its low three bits clear.
  std::uint32_t palette[kSmsColours];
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

struct SmsConsole;

// Puts the chip in its power-on state: the registers the start-up firmware
// leaves, access at video memory 0, both memories cleared, every colour
// black, the beam at line 0 with no interrupt pending. gameGear selects the
// Game Gear's colours.
void SmsVdpCreate(SmsVideo& video, bool gameGear);
// port: kSmsVdpDataPort or kSmsVdpControlPort (others are ignored). Writes
// and reads may change the chip's interrupt output, which the console's Z80
// follows.
void SmsVdpWrite(SmsConsole& console, std::uint8_t port, std::uint8_t value);
// The data port reads video memory; the control port reads the status and
// clears it, the pending line interrupt and the control latch.
std::uint8_t SmsVdpRead(SmsConsole& console, std::uint8_t port);
// The V counter of the current line: 0x00-0xDA, then 0xD5-0xFF (NTSC).
std::uint8_t SmsVdpVCounter(const SmsVideo& video);
std::uint8_t SmsVCounterOfLine(int line);
// The H counter after `cycles` Z80 cycles of a line (0x00-0x93, 0xE9-0xFF;
// 0x00 at the first picture pixel).
std::uint8_t SmsHCounterAt(int cycles);
// True while an enabled interrupt (frame or line) is pending: the level of the
// chip's interrupt output.
bool SmsVdpIrqPending(const SmsVideo& video);
// Starts line `line` (0-261): the line counter for the line that ended, the
// frame flag (as line 0xC1 begins), the vertical scroll (as line 0 begins).
// Returns the interrupt level afterwards.
bool SmsVdpStartLine(SmsVideo& video, int line);
// Rebuilds the whole tile cache (and the lines' sprite lists) from video
// memory, also after writes that did not go through the ports.
void SmsVdpDecodeTiles(SmsVideo& video);
// Decodes the tiles written since their last decoding.
void SmsVdpDecodeChangedTiles(SmsVideo& video);
// Draws picture line y (0-191) into the 256 bytes at line, from the cache
// (the caller decodes changed tiles first), and sets the sprite overflow and
// collision flags it finds. Pixels are colour numbers 0-31.
void SmsVdpRenderLine(SmsVideo& video, int y, std::uint8_t* line);
// The backdrop colour: a colour number of the sprite palette.
std::uint8_t SmsVdpBackdrop(const SmsVideo& video);
// Works every colour out again from colour memory (after it was loaded).
void SmsVdpRebuildPalette(SmsVideo& video);

// ---------------------------------------------------------------- console

constexpr std::uint32_t kSmsRamSize = 8 * 1024;
// The RAM a cartridge may carry for saved games: two banks of 16 KB, paged
// into slot 2 by register 0xFFFC.
constexpr std::uint32_t kSmsCartRamSize = 32 * 1024;
// The largest image taken: beyond any cartridge made, and small enough that
// a wrong file never makes the program claim all memory.
constexpr std::uint32_t kSmsLargestImage = 64u * 1024 * 1024;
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

// What the player holds during the frame.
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

// One console: its cartridge, memories, chips, ports and the picture being
// drawn. The Z80's page tables point into it, so it stays where it was made.
struct SmsConsole {
  SmsConsole() = default;
  SmsConsole(const SmsConsole&) = delete;
  SmsConsole& operator=(const SmsConsole&) = delete;

  std::vector<std::uint8_t> image;  // the whole cartridge file, read only for the Z80
  bool gameGear = false;            // the console is a Game Gear

  // The cartridge's RAM: shown to the front end (for keeping) once the game
  // has paged it in or it came with the machine's options; every write the
  // Z80 makes to it counts.
  std::vector<std::uint8_t> cartRam = std::vector<std::uint8_t>(kSmsCartRamSize, 0);
  bool cartRamPresent = false;
  std::uint64_t cartRamWrites = 0;
  std::uint8_t cartRamControl = 0;  // register 0xFFFC

  std::array<std::uint8_t, kSmsRamSize> ram{};  // work RAM
  std::uint8_t ioControl = 0xFF;    // port 0x3F: pad pin directions (1 input) and output levels
  std::uint8_t memoryControl = 0;   // port 0x3E (the firmware's slot selection; kept only)
  SmsInput input;
  bool pauseWasHeld = false;        // the pause button's state in the last frame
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
  SmsVideo video;
  Z80 z80;  // its handlers get this record
  PsgState psg;

  // The picture: the frame's lines as colour numbers (the Game Gear's
  // screen is a window of them), and the backdrop beside each line as it was
  // drawn. A frame run without drawing leaves them alone.
  bool drawing = true;
  std::array<std::uint8_t, kSmsLineWidth * kSmsLines> lines{};
  std::array<std::uint8_t, kSmsLines> lineBackdrop{};
  std::uint64_t frames = 0;  // frames run since power-on
};

// Powers the console on for its image (console.image and gameGear set):
// the chip, ports, memory map and Z80 as the start-up firmware leaves them,
// the PSG at the sound rate. Work RAM is cleared; the cartridge's RAM is
// kept.
void SmsPowerOn(SmsConsole& console, int sampleRate);
// Work RAM as the Z80 sees it at 0xC000-0xFFFF (mirrored every 8 KB). A write
// to 0xFFFD, 0xFFFE or 0xFFFF also selects the bank of slot 0, 1 or 2, and
// one to 0xFFFC pages the cartridge's RAM (the same bytes reached through
// 0xDFFC-0xDFFF are only RAM).
std::uint8_t SmsRamRead(const SmsConsole& console, std::uint16_t address);
void SmsRamWrite(SmsConsole& console, std::uint16_t address, std::uint8_t value);
// Installs the console's Z80 memory map for its image and paging registers:
// the first 1 KB fixed, the slots on their banks (or the cartridge's RAM in
// slot 2), work RAM; addresses without image bytes read 0xFF. The handlers
// get the console.
void SmsMapMemory(SmsConsole& console);
// The I/O ports, decoded as the console does from address bits 7, 6 and 0
// (and, on the Game Gear, its own ports 0x00-0x06).
std::uint8_t SmsPortRead(SmsConsole& console, std::uint16_t port);
void SmsPortWrite(SmsConsole& console, std::uint16_t port, std::uint8_t value);
// The pads and buttons the player holds, for the next frame. A press of the
// Master System's pause button raises the Z80's NMI at once.
void SmsSetInput(SmsConsole& console, const quillon::Input& input);
// Ports 0xDC and 0xDD as the pads and the I/O control register make them.
std::uint8_t SmsPortDC(const SmsConsole& console);
std::uint8_t SmsPortDD(const SmsConsole& console);
// Puts the ports and buttons back to their power-on state.
void SmsResetPorts(SmsConsole& console);

// One frame of 262 lines: the lines drawn as they are reached, the Z80 run
// line by line, interrupts raised and withdrawn as the chip's output changes.
void SmsRunFrame(SmsConsole& console);

// The whole console state as a block, and back: the block is checked whole
// before anything changes (false with the reason in error).
std::vector<std::uint8_t> SmsSaveState(const SmsConsole& console);
bool SmsLoadState(SmsConsole& console, std::span<const std::uint8_t> block, std::string& error);

// ---------------------------------------------------------------- machine

class MasterSystemMachine final : public quillon::Machine {
 public:
  // The image must not be empty or larger than kSmsLargestImage (CreateMachine checks).
  MasterSystemMachine(bool gameGear, std::span<const std::uint8_t> image, const quillon::MachineOptions& options);

  quillon::Console console() const override;
  void set_input(const quillon::Input& input) override { input_ = input; }
  void run_frame() override;
  void set_drawing(bool draw) override { console_->drawing = draw; }
  quillon::Picture picture() const override;
  quillon::Sound sound() const override { return {stereo_.data(), soundFrames_}; }
  void reset() override;
  std::uint64_t frame_count() const override { return console_->frames; }
  std::vector<std::uint8_t> save_state() const override;
  bool load_state(std::span<const std::uint8_t> state, std::string& error) override;
  std::span<const std::uint8_t> cartridge_ram() const override;
  std::uint64_t cartridge_ram_writes() const override { return console_->cartRamWrites; }
  std::vector<std::string> take_messages() override { return {}; }

  // The console inside (tests and tools look at it).
  SmsConsole& hardware() { return *console_; }

 private:
  void ConvertPicture();

  std::unique_ptr<SmsConsole> console_;
  quillon::Input input_;
  int sampleRate_;
  int samplesPerFrame_;
  int soundFrames_ = 0;
  std::vector<std::int16_t> stereo_;
  // The picture as last drawn, in colours, and the border beside each line.
  quillon::ColourPicture picture_;
  std::array<std::uint32_t, kSmsLines> rowBorders_{};
  std::uint32_t border_ = 0;
};
