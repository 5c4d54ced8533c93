// Genesis video display processor: the ports the 68000 reaches, the registers
// and DMA, the line timing with its interrupts and HV counter, and the line
// renderer that draws into the Genesis frame buffer.
//
// A chip is an object its console owns (Vdp); every operation takes it. The
// chip knows nothing of the console around it. The console installs its hooks
// (VdpInstallHooks): a bus word reader for 68000-memory DMA, the main CPU's
// interrupt lines and its cycle clock, each called with the console's context
// pointer. Everything else is called by the console: the four bus handlers
// from the 68000 map, the line steps and the renderer from the frame loop, the
// interrupt acknowledge from the 68000.
#pragma once

#include <cstdint>


namespace quillon::state {
class Writer;
class ChunkReader;
}  // namespace quillon::state

// The Genesis frame buffer: 8-bit colour indices. Picture row y, column x is
// at kVdpPictureOrigin + y * kVdpBufferWidth + x; the margins around the
// picture take the spill of partly visible tiles and sprites. A picture has
// 224 rows, or 448 in the double-height interlaced mode (one per field line).
// Indices 0-63 are CRAM entries (palette line x 16 + colour); in the
// shadow/highlight mode 64-127 are the same colours shadowed and 128-191
// highlighted.
constexpr int kVdpBufferWidth = 336;
constexpr int kVdpMaxPictureRows = 448;
constexpr int kVdpBufferHeight = kVdpMaxPictureRows + 16;
constexpr int kVdpBufferSize = kVdpBufferWidth * kVdpBufferHeight;
constexpr int kVdpPictureOrigin = 8 * kVdpBufferWidth;
constexpr int kVdpActiveLines = 224;
constexpr int kVdpLinesPerFrame = 262;
constexpr int kVdpShadowBase = 64;
constexpr int kVdpHighlightBase = 128;

constexpr std::uint32_t kVramWords = 32768;  // 64 KB
constexpr std::uint32_t kCramWords = 64;     // 128 bytes
constexpr std::uint32_t kVsramWords = 40;    // 80 bytes
constexpr std::uint32_t kVdpRegisterCount = 24;
constexpr std::uint32_t kVdpLineSpriteSlots = 80;
constexpr std::uint32_t kVdpSpriteCacheEntries = 80;

// The frame's colours: one table per stretch of picture rows drawn with the
// same CRAM (at most one per active line, and the frame's first), each
// mapping the 192 colour indices to 0x00RRGGBB.
constexpr int kVdpPaletteTables = kVdpActiveLines + 1;

// Status bits kept in VdpState::status; the blanking bits are worked out
// from the beam's place when status is read.
constexpr std::uint32_t kVdpStatusHBlank = 0x0004;
constexpr std::uint32_t kVdpStatusVBlank = 0x0008;
constexpr std::uint32_t kVdpStatusOddFrame = 0x0010;  // shown in the interlaced modes only
constexpr std::uint32_t kVdpStatusCollision = 0x0020;  // two sprite pixels met; cleared by a status read
constexpr std::uint32_t kVdpStatusOverflow = 0x0040;   // a line had too many sprites; cleared by a status read
constexpr std::uint32_t kVdpStatusVInt = 0x0080;       // V-interrupt pending until acknowledged
constexpr std::uint32_t kVdpStatusFifoEmpty = 0x0200;  // writes never wait, so always empty

// Interrupt levels the chip puts on the 68000's lines.
constexpr int kVdpLevelHorizontal = 4;
constexpr int kVdpLevelVertical = 6;

// The processor's record. Memories hold 16-bit words in host (little-endian)
// order: the 68000 byte at an even address A is the high byte of word A / 2.
struct VdpState {
  std::uint16_t* VRAM;   // bound by VdpReset to the chip's vram
  std::uint16_t* CRAM;   // bound by VdpReset to the chip's cram
  std::uint16_t* VSRAM;  // bound by VdpReset to the chip's vsram
  std::uint32_t pending;  // 1 while the first word of a two-word command is held
  std::uint32_t code;     // access code CD3-CD0
  std::uint32_t address;  // data-port address; grows by register 15, never masked as a whole
  std::uint32_t dmaMode;  // DMA kind of the last DMA command; 2: a fill waits for a data write
  std::uint32_t command;  // first command word in bits 31-16, second in 15-0
  std::uint32_t status;   // the kept status bits (above)
  std::uint32_t hv;       // HV counter as last read
  std::uint32_t registers[kVdpRegisterCount];
  std::uint32_t planeABase, planeBBase, windowBase, spriteTableBase, hscrollBase;
  // Window rectangle in cells, bounds inclusive.
  std::uint32_t windowLeft, windowTop, windowRight, windowBottom;
  std::uint32_t lineSprites[kVdpLineSpriteSlots];
  std::uint32_t lineSpriteCount;
  std::int32_t hintCounter;

  // Interrupts: pending flags held until the 68000 acknowledges them, and
  // the level they put on its lines while enabled.
  std::uint32_t hintPending;
  std::int32_t interruptLevel;
  // The beam: the line (0-261) and the main-CPU clock at its start.
  std::uint32_t line;
  std::uint32_t lineStartCycle;
  // VSRAM words 0 and 1 as fetched before the line's blanking: a whole-screen
  // vertical scroll written in the blanking shows one line later.
  std::uint32_t lineVscroll[2];
  // The last line drawn had more sprite pixels than fit: a sprite at X = 0
  // then masks the next line even as the line's first sprite.
  std::uint32_t dotOverflow;
  // CRAM was written since the last palette of the frame was made.
  std::uint32_t cramChanged;
};

// What the chip calls outside itself, each with the context pointer. A
// missing hook reads as 0 / does nothing.
struct VdpHooks {
  // 68000 bus word at a 24-bit address, for 68000-memory DMA (the console's
  // bus). Addresses may run past 0xFFFFFF during a long transfer.
  std::uint16_t (*readBusWord)(void* context, std::uint32_t address) = nullptr;
  // The level (0, 4 or 6) the chip puts on the main 68000's interrupt lines;
  // called when it changes. The 68000 answers with VdpAcknowledgeInterrupt.
  void (*setInterruptLevel)(void* context, int level) = nullptr;
  // The main 68000's cycle count, running on through lines and frames (it
  // may wrap); the HV counter and the blanking flags follow it within a line.
  std::uint32_t (*mainCycles)(void* context) = nullptr;
  void* context = nullptr;
};

// The colour tables of the frame being drawn (see kVdpPaletteTables).
struct VdpPalettes {
  std::uint32_t tables[kVdpPaletteTables][256];
  int made;  // tables made in this frame
  // Per picture row, the index of the table its colours go through.
  std::uint16_t rowTable[kVdpMaxPictureRows];
};

// One chip: the record, the three memories, the frame buffer and the colour
// tables. A new one is all zero (value-initialised); a reset leaves the
// registers, memories and frame buffer as they are.
struct Vdp {
  VdpState state;
  alignas(8) std::uint16_t vram[kVramWords];
  alignas(8) std::uint16_t cram[kCramWords];
  alignas(8) std::uint16_t vsram[kVsramWords];
  // The first two words (Y, size and link) of each sprite attribute entry, as
  // written through the table's address: the sprite scan reads them from
  // here, so moving the table keeps them until they are written again.
  alignas(8) std::uint16_t spriteCache[kVdpSpriteCacheEntries][2];
  alignas(8) std::uint8_t frameBuffer[kVdpBufferSize];
  VdpPalettes palettes;
  VdpHooks hooks;
};

// Set-up.
void VdpInstallHooks(Vdp& vdp, const VdpHooks& hooks);
// Start of every Genesis run: binds the memories, clears the command latch,
// DMA state, plane A/B and scroll bases, pending interrupts and hv; status =
// 0x0200. Registers, memories and the rest carry over.
void VdpReset(Vdp& vdp);
// After VRAM or CRAM were replaced wholesale (a loaded save state): the
// sprite cache is read again from the table and the palette is made anew.
void VdpMemoriesReplaced(Vdp& vdp);

// 68000 bus handlers for 0xC00000-0xDFFFFF (full 24-bit address compared).
std::uint8_t VdpReadByte(Vdp& vdp, std::uint32_t address);
std::uint16_t VdpReadWord(Vdp& vdp, std::uint32_t address);
void VdpWriteByte(Vdp& vdp, std::uint32_t address, std::uint8_t value);
void VdpWriteWord(Vdp& vdp, std::uint32_t address, std::uint16_t value);

// Port operations behind the handlers.
void VdpWriteControl(Vdp& vdp, std::uint16_t value);
void VdpDataWrite(Vdp& vdp, std::uint16_t value);
std::uint16_t VdpDataRead(Vdp& vdp);
std::uint16_t VdpReadStatus(Vdp& vdp);
std::uint16_t VdpReadHvCounter(Vdp& vdp);
// Stores value AND 0xFF into register index (0-23; others ignored) and
// rebuilds what derives from it.
void VdpSetRegister(Vdp& vdp, std::uint32_t index, std::uint32_t value);

// Line timing, called by the frame loop between CPU slices.
void VdpBeginFrame(Vdp& vdp);
// The start of a line (0-261), just before its horizontal blanking: the
// line's number reaches the HV counter, the H-interrupt counter steps, the
// V-interrupt comes at line 224, and the whole-screen vertical scroll of the
// line is fetched.
void VdpSetLine(Vdp& vdp, std::uint32_t line);
void VdpEndFrame(Vdp& vdp);
// The 68000 takes the interrupt the chip asserts: its pending flag clears.
void VdpAcknowledgeInterrupt(Vdp& vdp);

// Draws active line 0-223 (both field rows in the double-height interlaced
// mode) into the frame buffer with the line's palette; other lines are
// ignored.
void VdpRenderLine(Vdp& vdp, std::uint32_t line);
// Rows of the picture: 448 in the double-height interlaced mode, else 224.
int VdpPictureRows(const Vdp& vdp);
// Columns of the picture: 256 in the 32-cell mode, else 320.
int VdpPictureColumns(const Vdp& vdp);
// The colour table a picture row was drawn with (the palette as it was when
// the row was drawn): 0x00RRGGBB for each of the 192 colour indices.
const std::uint32_t* VdpRowColours(const Vdp& vdp, int pictureRow);
// The colour a CRAM word stands for at normal intensity, as 0x00RRGGBB.
std::uint32_t VdpCramColour(std::uint16_t word);
// The picture's rows as 0x00RRGGBB pixels: row y at out + y * pitch.
void VdpPicture(const Vdp& vdp, std::uint32_t* out, int pitch);

// ---- saved states
// The chip's part of a saved state: its record (the memory bindings aside),
// its memories and the sprite cache. The frame buffer and colour tables are
// made anew by the next frame.
struct VdpSavedState {
  VdpState state;
  std::uint16_t vram[kVramWords];
  std::uint16_t cram[kCramWords];
  std::uint16_t vsram[kVsramWords];
  std::uint16_t spriteCache[kVdpSpriteCacheEntries][2];
};
void VdpSaveState(const Vdp& vdp, quillon::state::Writer& out);
// Reads what VdpSaveState wrote, checking every value; false when one is out
// of its range.
bool VdpLoadState(quillon::state::ChunkReader& in, VdpSavedState& saved);
// The chip takes a state read by VdpLoadState (its hooks and bindings stay).
void VdpApplyState(Vdp& vdp, const VdpSavedState& saved);
