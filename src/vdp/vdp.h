// Genesis video display processor: the ports the 68000 reaches, the registers
// and DMA, the line timing with its interrupts and HV counter, and the line
// renderer that draws into the Genesis frame buffer.
//
// The chip knows nothing of the console around it. The console installs two
// hooks (VdpInstallHooks): a bus word reader for 68000-memory DMA and the
// main-CPU interrupt raiser. Everything else is called by the console: the
// four bus handlers from the 68000 map, the timing points and the renderer
// from the frame loop.
#pragma once

#include <cstdint>

// The Genesis frame buffer: 8-bit CRAM indices (palette line x 16 + colour).
// Picture line y, column x is at kVdpPictureOrigin + y * kVdpBufferWidth + x;
// the margins around the picture take the spill of partly visible tiles and
// sprites.
constexpr int kVdpBufferWidth = 336;
constexpr int kVdpBufferHeight = 240;
constexpr int kVdpBufferSize = kVdpBufferWidth * kVdpBufferHeight;
constexpr int kVdpPictureOrigin = 8 * kVdpBufferWidth;
constexpr int kVdpActiveLines = 224;
constexpr int kVdpLinesPerFrame = 262;

constexpr std::uint32_t kVramWords = 32768;  // 64 KB
constexpr std::uint32_t kCramWords = 64;     // 128 bytes
constexpr std::uint32_t kVsramWords = 40;    // 80 bytes
constexpr std::uint32_t kVdpRegisterCount = 24;
constexpr std::uint32_t kVdpLineSpriteSlots = 80;

// Status bits.
constexpr std::uint32_t kVdpStatusHBlank = 0x0002;    // set while an H-interrupt is fresh
constexpr std::uint32_t kVdpStatusVBlank = 0x0004;
constexpr std::uint32_t kVdpStatusOddFrame = 0x0010;  // the frame loop inverts it every frame
constexpr std::uint32_t kVdpStatusVInt = 0x0080;

// Interrupt kinds handed to the main-CPU interrupt raiser.
constexpr int kVdpInterruptVertical = 0;    // level 6
constexpr int kVdpInterruptHorizontal = 1;  // level 4

// The processor's record. Memories hold 16-bit words in host (little-endian)
// order: the 68000 byte at an even address A is the high byte of word A / 2.
struct VdpState {
  std::uint16_t* VRAM;   // bound by VdpReset to vdp.vram
  std::uint16_t* CRAM;   // bound by VdpReset to vdp.cram
  std::uint16_t* VSRAM;  // bound by VdpReset to vdp.vsram
  std::uint32_t pending;  // 1 while the first word of a two-word command is held
  std::uint32_t code;     // access code of the last completed command
  std::uint32_t address;  // data-port address; grows by register 15, never masked as a whole
  std::uint32_t dmaMode;  // DMA kind of the last DMA command; 2: a fill waits for a data write
  std::uint32_t command;  // first command word in bits 31-16, second added into 15-0
  std::uint32_t status;
  std::uint32_t hv;  // line * 256 + horizontal byte; not wrapped at line 256
  std::uint32_t registers[kVdpRegisterCount];
  std::uint32_t planeABase, planeBBase, windowBase, spriteTableBase, hscrollBase;
  // Window rectangle in cells, bounds inclusive.
  std::uint32_t windowLeft, windowTop, windowRight, windowBottom;
  std::uint32_t lineSprites[kVdpLineSpriteSlots];
  std::uint32_t lineSpriteCount;
  std::int32_t hintCounter;
};

// What the chip calls outside itself. A missing hook reads as 0 / does nothing.
struct VdpHooks {
  // 68000 bus word at a 24-bit address, for 68000-memory DMA (the console's
  // ReadBusWord). Addresses may run past 0xFFFFFF during a long transfer.
  std::uint16_t (*readBusWord)(std::uint32_t address);
  // Interrupt request to the main 68000: kVdpInterruptVertical or
  // kVdpInterruptHorizontal (the console's RaiseMainInterrupt).
  void (*raiseMainInterrupt)(int kind);
};

// The chip's globals: the record, the three memories and the frame buffer are
// static storage, zero at program start and never cleared by a reset.
struct VdpGlobals {
  VdpState state;
  alignas(8) std::uint16_t vram[kVramWords];
  alignas(8) std::uint16_t cram[kCramWords];
  alignas(8) std::uint16_t vsram[kVsramWords];
  alignas(8) std::uint8_t frameBuffer[kVdpBufferSize];
  VdpHooks hooks;
};
extern VdpGlobals vdp;

// Set-up.
void VdpInstallHooks(const VdpHooks& hooks);
// Start of every Genesis run: binds the memories, clears the command latch and
// DMA state, plane A/B and scroll bases, hv; status = 0x0200. Registers,
// memories and the rest carry over.
void VdpReset();
// Back to the program-start state (everything zero, hooks removed).
void VdpPowerUp();

// 68000 bus handlers for 0xC00000-0xDFFFFF (full 24-bit address compared).
std::uint8_t VdpReadByte(std::uint32_t address);
std::uint16_t VdpReadWord(std::uint32_t address);
void VdpWriteByte(std::uint32_t address, std::uint8_t value);
void VdpWriteWord(std::uint32_t address, std::uint16_t value);

// Port operations behind the handlers.
void VdpWriteControl(std::uint16_t value);
void VdpDataWrite(std::uint32_t value, bool isByte);
std::uint16_t VdpDataRead();
// Stores value AND 0xFF into register index (0-23; others ignored) and
// rebuilds what derives from it.
void VdpSetRegister(std::uint32_t index, std::uint32_t value);

// Line timing, called by the frame loop between CPU slices.
void VdpBeginFrame();
void VdpSetLine(std::uint32_t line);  // 0-261
void VdpLineInterrupt();              // each active line, before the CPU slice
void VdpClearLineFlag();              // each active line, 40 cycles in
void VdpVBlankStart();                // after line 223
void VdpVBlankEnd();                  // after the frame is presented

// Draws active line 0-223 into vdp.frameBuffer (other lines are ignored).
void VdpRenderLine(std::uint32_t line);
// CRAM to HostPalette entries 0-63, marking the entries that change.
void VdpConvertPalette();
