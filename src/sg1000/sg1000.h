// The SG-1000: its console driver, keypad and frame loop, and its video chip,
// the TMS9918.
#pragma once

#include <cstdint>
#include <vector>

#include "cpu/z80/z80.h"
#include "shell/shell.h"
#include "sound/sound.h"

// ---------------------------------------------------------------- TMS9918

constexpr std::uint32_t kTmsMemorySize = 16 * 1024;
constexpr int kTmsPictureWidth = 256;
constexpr int kTmsPictureLines = 192;

// Screen modes, in the order of TmsModeTable.
enum TmsMode : std::uint8_t {
  kTmsModeText = 0,         // 40 x 24 characters of 6 x 8 pixels, no sprites
  kTmsModeGraphics1 = 1,    // 32 x 24 patterns, one colour pair per 8 patterns
  kTmsModeGraphics2 = 2,    // each third of the screen has its own patterns and colours per row
  kTmsModeMulticolour = 3,  // 64 x 48 blocks of 4 x 4 pixels
};

// Status bits.
constexpr std::uint8_t kTmsStatusFrame = 0x80;
constexpr std::uint8_t kTmsStatusCoincidence = 0x20;

// The video chip. Memories are not cleared; registers are 0 at creation.
struct Tms9918 {
  std::uint8_t frameSkip = 2;       // one frame in frameSkip is drawn
  std::uint8_t spritesPerLine = 4;
  std::uint8_t memory[kTmsMemorySize];  // not cleared
  std::uint8_t registers[16] = {};   // only R0-R7 act
  std::uint8_t status = 0;           // kTmsStatusFrame, kTmsStatusCoincidence
  std::uint8_t controlLatch = 1;     // 1: the next control byte is the first of a pair
  std::uint8_t writeFlag = 1;        // non-zero: data-port accesses are writes
  std::uint8_t mode = kTmsModeText;
  std::uint8_t line = 0;             // the next line, 0-192
  std::uint8_t firstByte = 0;        // the first control byte of a pair
  std::uint8_t dataLatch = 0;
  std::uint16_t address = 0;         // 14 bits

  // Table positions in video memory, from R2-R6 through the mode's masks.
  // Positions the registers place beyond 16 KB are taken modulo 16 KB, so
  // every table read stays inside the memory.
  std::uint32_t nameTable = 0;
  std::uint32_t patternTable = 0;
  std::uint32_t spriteAttributeTable = 0;
  std::uint32_t spritePatternTable = 0;
  std::uint32_t colourTable = 0;

  // The picture: width x height frame-buffer bytes (at least 256 x 192), the
  // 256 x 192 picture centred in it with a border around.
  std::uint8_t* frameBuffer = nullptr;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> ownedBuffer;  // non-empty when the chip allocated the frame buffer

  int colourMap[16] = {};  // frame-buffer value of colours 0-15; entry 0 follows the backdrop
  int foreground = 0;      // R7's two colours as frame-buffer values
  int background = 0;
  std::uint8_t skipCounter = 0;  // frames to the next drawn one
  int linePosition = 0;          // frame-buffer offset of the current line's first picture pixel
};

// Draws picture line y (0-191) of the chip's mode at `pixels`, the line's first
// picture pixel.
using TmsDrawer = void (*)(const Tms9918& chip, int y, std::uint8_t* pixels);

// One row per mode: its line drawer and the masks applied to R2-R6 before they
// become table positions.
struct TmsModeRow {
  TmsDrawer drawer;
  std::uint8_t masks[5];  // R2 name, R3 colour, R4 pattern, R5 sprite attributes, R6 sprite patterns
};
extern const TmsModeRow TmsModeTable[4];

// Sets the chip up and resets it with the buffer; without a buffer the chip
// allocates width x height bytes of its own. Returns the frame buffer, or null
// when memory ran out. (The video memory is part of the chip object, so the
// chip's owner allocates it with the chip.)
std::uint8_t* TmsInit(Tms9918& chip, std::uint8_t* buffer, int width, int height);
// A given buffer replaces the attached one. Then the access state, the mode,
// the line and the table positions start over; registers and the colour map
// stay as they are.
void TmsReset(Tms9918& chip, std::uint8_t* buffer, int width, int height);

// The two ports.
void TmsWriteControl(Tms9918& chip, std::uint8_t value);
std::uint8_t TmsReadStatus(Tms9918& chip);
void TmsWriteData(Tms9918& chip, std::uint8_t value);
std::uint8_t TmsReadData(Tms9918& chip);
void TmsWriteRegister(Tms9918& chip, int reg, std::uint8_t value);

// One line step: draws the next line on drawn frames. True at the end of a
// frame (after line 191), when the frame flag is raised and the sprites'
// coincidence is tested.
bool TmsLine(Tms9918& chip);
// True when two sprites of the attribute table have a set pixel in common.
bool TmsCheckCollisions(const Tms9918& chip);

// The line drawers of TmsModeTable, and the parts they share.
void TmsDrawText(const Tms9918& chip, int y, std::uint8_t* pixels);
void TmsDrawGraphics1(const Tms9918& chip, int y, std::uint8_t* pixels);
void TmsDrawGraphics2(const Tms9918& chip, int y, std::uint8_t* pixels);
void TmsDrawMulticolour(const Tms9918& chip, int y, std::uint8_t* pixels);
void TmsDrawSprites(const Tms9918& chip, int y, std::uint8_t* pixels);
void TmsDrawBorder(const Tms9918& chip, int y);

// ---------------------------------------------------------------- the console

constexpr std::uint32_t kSgBlockSize = 64 * 1024;
// Cartridges fill 0x0000-0xBFFF (48 KB at most); the console's RAM follows.
constexpr std::uint32_t kSgImageWindow = 0xC000;
constexpr std::uint32_t kSgRamStart = 0xC000;  // 8 KB of the block, seen at 0xC000 and 0xE000
constexpr std::uint32_t kSgRamSize = 0x2000;
// Z80 cycles per line; the frame's 192 lines make 46,848.
constexpr int kSgCyclesPerLine = 244;

// Pad lines, one key byte each (1 released, 0 pressed): player 1's six, player
// 2's six (no key serves them: they read released), then the reset key.
enum SgPadLine : int {
  kSgUp = 0,
  kSgDown,
  kSgLeft,
  kSgRight,
  kSgButton1,
  kSgButton2,
  kSgPlayer2Up,
  kSgPlayer2Down,
  kSgPlayer2Left,
  kSgPlayer2Right,
  kSgPlayer2Button1,
  kSgPlayer2Button2,
  kSgReset,
  kSgPadLines,
};

// The driver's globals: they outlive the driver objects.
struct Sg1000Globals {
  // The image at offset 0 (0xFF past its end up to 0xBFFF); 0xC000-0xDFFF
  // serve as the console's RAM.
  // Allocated by the first driver's Init.
  std::uint8_t* block = nullptr;
  Tms9918 vdp;
  std::uint8_t keys[kSgPadLines] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  Z80 z80;       // its handlers get this record
  PsgState psg;
};
extern Sg1000Globals sg1000;

// Installs sg1000.z80's memory map and ports over the block (the handlers get
// `sg1000`) and resets the Z80.
void SgSetUpZ80();
// The pad ports' answers from the key bytes.
std::uint8_t SgPadByteA();
std::uint8_t SgPadByteB();
// Reads the keyboard into the key bytes (once per frame).
void SgReadKeypad();
// One frame: the lines with the Z80's slices, the sound hand-off and the
// interrupt (the frame loop presents it afterwards).
void SgRunFrame();

class Sg1000Driver : public ConsoleDriver {
 public:
  Sg1000Driver();

  bool Init() override;
  bool LoadRom(const char* path) override;
  void Reset() override;
  void Run() override;
  std::uint8_t* GetRomBuffer(std::uint32_t size) override;
  std::int8_t GetBorderWidth() override { return 0; }
};
