// The SG-1000: the machine (quillon::Machine) with its memory map, pads and
// frame, and its video chip, the TMS9918. Everything a console holds lives in
// one Sg1000Console that its machine owns.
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
  // false: frames due to be drawn are not (their lines still count).
  bool drawing = true;
  // The background (a colour-map value) each line of the last drawn frame
  // was drawn with: the border beside it.
  std::uint8_t lineBackground[kTmsPictureLines] = {};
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

// Pad lines, one key byte each (1 released, 0 pressed): player 1's six,
// player 2's six, then the reset button.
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

// One console: its memory block, chips, pads and picture. The Z80's page
// tables point into it, so it stays where it was made.
struct Sg1000Console {
  Sg1000Console() = default;
  Sg1000Console(const Sg1000Console&) = delete;
  Sg1000Console& operator=(const Sg1000Console&) = delete;

  // The image at offset 0 (0xFF past its end up to 0xBFFF); 0xC000-0xDFFF
  // serve as the console's RAM.
  std::array<std::uint8_t, kSgBlockSize> block{};
  Tms9918 vdp;
  std::uint8_t keys[kSgPadLines] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  Z80 z80;  // its handlers get this record
  PsgState psg;
  // The picture the chip last drew: colour numbers 0-15.
  std::array<std::uint8_t, kTmsPictureWidth * kTmsPictureLines> picture{};
  std::uint64_t frames = 0;  // frames run since power-on
};

// Powers the console on for the image in its block: the chip (registers and
// memory cleared, drawing into the console's picture), the Z80's map and
// reset, the PSG at the sound rate; RAM cleared.
void SgPowerOn(Sg1000Console& console, int sampleRate);
// Installs the console's Z80 memory map and ports over its block (the
// handlers get the console) and resets the Z80.
void SgSetUpZ80(Sg1000Console& console);
// The pads and the reset button the player holds, into the key bytes.
void SgSetInput(Sg1000Console& console, const quillon::Input& input);
// The pad ports' answers from the key bytes.
std::uint8_t SgPadByteA(const Sg1000Console& console);
std::uint8_t SgPadByteB(const Sg1000Console& console);
// One frame: the lines with the Z80's slices, then the interrupt (the PSG's
// sound is the machine's to render).
void SgRunFrame(Sg1000Console& console);
// The whole console state as a block, and back: the block is checked whole
// before anything changes (false with the reason in error).
std::vector<std::uint8_t> SgSaveState(const Sg1000Console& console);
bool SgLoadState(Sg1000Console& console, std::span<const std::uint8_t> block, std::string& error);

// ---------------------------------------------------------------- machine

class Sg1000Machine final : public quillon::Machine {
 public:
  // The image must not be empty or larger than kSgImageWindow (CreateMachine checks).
  Sg1000Machine(std::span<const std::uint8_t> image, const quillon::MachineOptions& options);

  quillon::Console console() const override { return quillon::Console::kSg1000; }
  void set_input(const quillon::Input& input) override { input_ = input; }
  void run_frame() override;
  void set_drawing(bool draw) override { console_->vdp.drawing = draw; }
  quillon::Picture picture() const override;
  quillon::Sound sound() const override { return {stereo_.data(), soundFrames_}; }
  void reset() override;
  std::uint64_t frame_count() const override { return console_->frames; }
  std::vector<std::uint8_t> save_state() const override;
  bool load_state(std::span<const std::uint8_t> state, std::string& error) override;
  std::span<const std::uint8_t> cartridge_ram() const override { return {}; }
  std::uint64_t cartridge_ram_writes() const override { return 0; }
  std::vector<std::string> take_messages() override { return {}; }

  // The console inside (tests and tools look at it).
  Sg1000Console& hardware() { return *console_; }

 private:
  void ConvertPicture();

  std::unique_ptr<Sg1000Console> console_;
  std::vector<std::uint8_t> image_;  // kept for a power cycle
  quillon::Input input_;
  int sampleRate_;
  int samplesPerFrame_;
  int soundFrames_ = 0;
  std::vector<std::int16_t> stereo_;
  // The picture as last drawn, in colours, and the border beside each line.
  quillon::ColourPicture picture_;
  std::array<std::uint32_t, kTmsPictureLines> rowBorders_{};
  std::uint32_t border_ = 0;
};
