// The Z80 interpreter: one instance, configured by whichever console runs.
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

// Handlers are plain functions. Addresses and ports are 16-bit.
using Z80ReadHandler = std::uint8_t (*)(std::uint16_t address);
using Z80WriteHandler = void (*)(std::uint16_t address, std::uint8_t data);
using Z80PortReader = std::uint8_t (*)(std::uint16_t port);
using Z80PortWriter = void (*)(std::uint16_t port, std::uint8_t data);
using Z80RetiHook = void (*)();

// A data page: a null handler means plain memory, the byte at address A being at host
// address base + A; otherwise the handler serves every access to the page.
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

// The whole state of the instance.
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

  // Regions that cover pages partly; searched in order, first match wins.
  Z80ReadRegion readRegions[kZ80RegionSlots];
  Z80WriteRegion writeRegions[kZ80RegionSlots];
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
// Every read and write page gets the default handler (reads 0xFF, writes dropped), both
// region lists are emptied, port handlers and the RETI hook become the defaults. Fetch
// pages are left as they were.
void z80_clear_maps();
// The pages holding low, low + 256, ... while that address is not above high get the base
// memory - low (the whole page, also where low is not at a page start). A null memory
// pointer maps the pages to the defaults instead (fetches read 0xFF).
void z80_fetch_pages(std::uint32_t low, std::uint32_t high, const std::uint8_t* memory);
void z80_read_pages(std::uint32_t low, std::uint32_t high, const std::uint8_t* memory);
void z80_write_pages(std::uint32_t low, std::uint32_t high, std::uint8_t* memory);
// Regions: whole pages of the range get the handler (or memory at memory - low + A);
// pages the range covers only partly are served by the region list.
void z80_read_region(std::uint32_t low, std::uint32_t high, Z80ReadHandler handler);
void z80_read_region(std::uint32_t low, std::uint32_t high, const std::uint8_t* memory);
void z80_write_region(std::uint32_t low, std::uint32_t high, Z80WriteHandler handler);
void z80_write_region(std::uint32_t low, std::uint32_t high, std::uint8_t* memory);
// Null handlers install the defaults.
void z80_port_reader(Z80PortReader handler);
void z80_port_writer(Z80PortWriter handler);
void z80_reti_hook(Z80RetiHook handler);
// Ends each region list with a catch-all entry (0x0000-0xFFFF) calling the default handler.
void z80_close_maps();

// --- Execution ----------------------------------------------------------------------
// Clears the register file; then IX = IY = 0xFFFF, AF = 0x0040, PC = SP = 0, IM 0.
void z80_reset_cpu();
// Runs whole instructions until the budget is spent (the first one always runs) and
// returns the cycles used, the last instruction's overrun included. Must not be called
// from a handler (such a call returns 0 and does nothing).
int z80_run(int budget);
// Asserts the interrupt line with the vector byte; accepts the interrupt at once if IFF1
// is set. Acceptance takes the processor's 13 cycles (19 in mode 2; 11 for the NMI),
// from the next run's budget when it happens between runs; it does not lower the line.
void z80_assert_irq(std::uint8_t vector);
void z80_clear_irq();
void z80_pulse_nmi();
// Cycles used so far by the run in progress (or by the last run).
int z80_cycles_done();
// From a handler: ends the run after the current instruction, counting only cycles used.
void z80_halt_slice();

// --- Registers and state ------------------------------------------------------------
std::uint32_t z80_read_reg(int index);
void z80_write_reg(int index, std::uint32_t value);
void z80_save_context(void* buffer);
void z80_load_context(const void* buffer);
std::size_t z80_context_bytes();
