// The Z80 interpreter. Each console owns its instance (a Z80 object) and hands it to every
// operation; instances share nothing, so several can run side by side in one process.
//
// Memory is mapped in 256-byte pages through three tables (opcode fetch, data read,
// data write); a page is either plain host memory or served by a handler. Ranges that
// cover a page only partly are served by a short list of regions searched per access.
// A run spends a budget of cycles (T-states) and returns the cycles used. Interrupts are
// accepted when they are raised (if enabled) or after the instruction that follows the
// EI enabling them, never polled.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quillon::state {
class Writer;
class ChunkReader;
}  // namespace quillon::state

// Handlers are plain functions; each gets the context pointer its instance's owner set
// (z80_set_handler_context), through which it reaches the owner's state. Addresses and
// ports are 16-bit.
using Z80ReadHandler = std::uint8_t (*)(void* context, std::uint16_t address);
using Z80WriteHandler = void (*)(void* context, std::uint16_t address, std::uint8_t data);
using Z80PortReader = std::uint8_t (*)(void* context, std::uint16_t port);
using Z80PortWriter = void (*)(void* context, std::uint16_t port, std::uint8_t data);
using Z80RetiHook = void (*)(void* context);

// A data page: a null handler means plain memory, the byte at address A being at host
// address base + A; otherwise the handler serves every access to the page and base holds
// the context pointer it is called with (the owner's, or the instance itself for the
// pages its region lists serve), so a handler call needs no other load.
struct Z80ReadPage {
  Z80ReadHandler handler;
  std::uintptr_t base;
};
struct Z80WritePage {
  Z80WriteHandler handler;
  std::uintptr_t base;
};

// Kinds of a region list entry.
inline constexpr std::uint32_t kZ80RegionMemory = 0;   // offset: host address = offset + A
inline constexpr std::uint32_t kZ80RegionHandler = 1;  // handler serves the range
// A free region slot has this low bound.
inline constexpr std::uint32_t kZ80RegionFree = 0xFFFFFFFF;
inline constexpr int kZ80RegionSlots = 64;

struct Z80ReadRegion {
  std::uint32_t low;
  std::uint32_t high;
  std::uint32_t kind;
  Z80ReadHandler handler;  // kind handler
  std::uintptr_t offset;   // kind memory: the host pointer given for the region minus low
};
struct Z80WriteRegion {
  std::uint32_t low;
  std::uint32_t high;
  std::uint32_t kind;
  Z80WriteHandler handler;
  std::uintptr_t offset;
};

// The instance's record: registers, maps and handlers.
struct Z80Context {
  // Register file. F holds the Z80 flag layout, undocumented bits 5 and 3 included.
  std::uint16_t af, bc, de, hl, ix, iy, pc, sp;
  std::uint16_t af2, bc2, de2, hl2;
  std::uint8_t iff1, iff2;    // 1 enabled, 0 disabled
  std::uint8_t r;             // bits 6-0 of R as last stored
  std::uint8_t rWritten;      // the value last written to R (its bit 7 is R's bit 7)
  std::uint8_t i;
  std::uint8_t lastResult;    // source of flag bits 5 and 3 (kept equal to F's)
  std::uint8_t im;            // interrupt mode 0, 1 or 2
  std::uint8_t vector;        // the byte last given to z80_assert_irq
  std::uint8_t irqLine;       // 1 while the interrupt line is asserted

  // Opcode fetch pages: the byte at address A in page p is at host address fetch[p] + A.
  std::uintptr_t fetch[256];
  Z80ReadPage read[256];
  Z80WritePage write[256];

  Z80PortReader portIn;
  Z80PortWriter portOut;
  Z80RetiHook reti;
  void* handlerContext;  // what every handler of the owner is called with

  // Regions that cover pages partly; searched in order, first match wins.
  Z80ReadRegion readRegions[kZ80RegionSlots];
  Z80WriteRegion writeRegions[kZ80RegionSlots];
};

// How far the run in progress (or the last one) stands; the interpreter's own
// bookkeeping, read through z80_cycles_done.
struct Z80RunState {
  // The remaining budget and the budget requested by the run. z80_halt_slice lowers
  // both so that the run ends.
  std::int32_t remaining = 0;
  std::int32_t requested = 0;
  bool running = false;
  // Set by EI with the interrupt line up: the interrupt is due after the next
  // instruction. Meanwhile `hidden` cycles of the budget are kept out of the run
  // loop's count (the remaining budget is remaining + hidden).
  bool acceptAfterNext = false;
  std::int32_t hidden = 0;
  // Cycles of interrupt acceptances that happened between runs: the next run starts
  // with them spent.
  int owed = 0;
};

// One processor. A new one is in the program-start state: registers clear, every page
// unmapped (reads and fetches give 0xFF, writes are dropped), default port handlers,
// a null handler context. Its page tables may point at the instance itself, so it is
// neither copied nor moved: the owner keeps it where it was made.
struct Z80 {
  Z80Context context;
  Z80RunState run;

  Z80();
  Z80(const Z80&) = delete;
  Z80& operator=(const Z80&) = delete;
};

// Register indices for z80_read_reg / z80_write_reg.
enum Z80Register : int {
  kZ80RegAF = 0,
  kZ80RegBC = 1,
  kZ80RegDE = 2,
  kZ80RegHL = 3,
  kZ80RegIX = 4,
  kZ80RegIY = 5,
  kZ80RegPC = 6,
  kZ80RegSP = 7,
  kZ80RegAF2 = 8,
  kZ80RegBC2 = 9,
  kZ80RegDE2 = 10,
  kZ80RegHL2 = 11,
  kZ80RegIFF1 = 12,    // read 1/0; write: non-zero enables
  kZ80RegIFF2 = 13,
  kZ80RegIR = 14,      // I high; low: bit 7 of the value last written to R, bits 6-0 of R
  kZ80RegIM = 15,
  kZ80RegVector = 16,  // the byte last given to z80_assert_irq
  kZ80RegIrqLine = 17, // read 1/0; write: non-zero asserts (no acceptance)
};

// --- Maps ---------------------------------------------------------------------------
// The pointer every handler of the instance is called with from now on (pages mapped
// before and after alike); the owner sets it once, typically to its own state.
void z80_set_handler_context(Z80& cpu, void* context);
// Every read and write page gets the default handler (reads 0xFF, writes dropped), both
// region lists are emptied, port handlers and the RETI hook become the defaults. Fetch
// pages and the handler context are left as they were.
void z80_clear_maps(Z80& cpu);
// The pages holding low, low + 256, ... while that address is not above high get the base
// memory - low (the whole page, also where low is not at a page start). A null memory
// pointer maps the pages to the defaults instead (fetches read 0xFF).
void z80_fetch_pages(Z80& cpu, std::uint32_t low, std::uint32_t high, const std::uint8_t* memory);
void z80_read_pages(Z80& cpu, std::uint32_t low, std::uint32_t high, const std::uint8_t* memory);
void z80_write_pages(Z80& cpu, std::uint32_t low, std::uint32_t high, std::uint8_t* memory);
// Regions: whole pages of the range get the handler (or memory at memory - low + A);
// pages the range covers only partly are served by the region list.
void z80_read_region(Z80& cpu, std::uint32_t low, std::uint32_t high, Z80ReadHandler handler);
void z80_read_region(Z80& cpu, std::uint32_t low, std::uint32_t high, const std::uint8_t* memory);
void z80_write_region(Z80& cpu, std::uint32_t low, std::uint32_t high, Z80WriteHandler handler);
void z80_write_region(Z80& cpu, std::uint32_t low, std::uint32_t high, std::uint8_t* memory);
// Null handlers install the defaults.
void z80_port_reader(Z80& cpu, Z80PortReader handler);
void z80_port_writer(Z80& cpu, Z80PortWriter handler);
void z80_reti_hook(Z80& cpu, Z80RetiHook handler);
// Ends each region list with a catch-all entry (0x0000-0xFFFF) calling the default handler.
void z80_close_maps(Z80& cpu);

// --- Execution ----------------------------------------------------------------------
// Clears the register file; then IX = IY = 0xFFFF, AF = 0x0040, PC = SP = 0, IM 0.
void z80_reset_cpu(Z80& cpu);
// Runs whole instructions until the budget is spent (the first one always runs) and
// returns the cycles used, the last instruction's overrun included. Must not be called
// from one of the instance's own handlers (such a call returns 0 and does nothing).
int z80_run(Z80& cpu, int budget);
// Asserts the interrupt line with the vector byte; accepts the interrupt at once if IFF1
// is set. Acceptance takes the processor's 13 cycles (19 in mode 2; 11 for the NMI),
// from the next run's budget when it happens between runs; it does not lower the line.
void z80_assert_irq(Z80& cpu, std::uint8_t vector);
void z80_clear_irq(Z80& cpu);
void z80_pulse_nmi(Z80& cpu);
// Cycles used so far by the run in progress (or by the last run).
int z80_cycles_done(const Z80& cpu);
// From a handler: ends the run after the current instruction, counting only cycles used.
void z80_halt_slice(Z80& cpu);

// --- Registers and state ------------------------------------------------------------
std::uint32_t z80_read_reg(const Z80& cpu, int index);
void z80_write_reg(Z80& cpu, int index, std::uint32_t value);
// Raw copies of the record (z80_context_bytes long). A record loaded into another
// instance than the one that saved it keeps its handlers and their context.
void z80_save_context(const Z80& cpu, void* buffer);
void z80_load_context(Z80& cpu, const void* buffer);
std::size_t z80_context_bytes();

// --- Save states --------------------------------------------------------------------
// What a save state keeps of a processor between runs: the register file, the interrupt
// state and the cycles an interrupt taken between runs owes to the next run. Maps and
// handlers belong to the owner, who keeps them.
struct Z80Snapshot {
  std::uint16_t af, bc, de, hl, ix, iy, pc, sp;
  std::uint16_t af2, bc2, de2, hl2;
  std::uint8_t iff1, iff2, r, rWritten, i, lastResult, im, vector, irqLine;
  std::int32_t owed;
};
Z80Snapshot z80_snapshot(const Z80& cpu);
// Must be called between runs.
void z80_restore(Z80& cpu, const Z80Snapshot& snapshot);
// The snapshot as a state chunk's payload, and back; reading fails on values the
// processor cannot hold (an interrupt mode above 2, a flag that is neither 0 nor 1...).
void z80_write_snapshot(const Z80Snapshot& snapshot, quillon::state::Writer& out);
bool z80_read_snapshot(quillon::state::ChunkReader& in, Z80Snapshot& snapshot);
