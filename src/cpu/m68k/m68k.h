// The 68000 interpreter: instances of one design (the Genesis main CPU and
// the SegaCD sub-CPU are two), each with its own register record, run state
// and 65,536-entry dispatch table, made and owned by whoever runs them.
//
// Memory is described by the owner of an instance as short lists of address
// ranges. Program regions (FetchRegion) are blocks of host memory the CPU
// executes in place; data regions (MemoryRegion) are either host memory or a
// handler function. Every directly mapped block holds the 68000's big-endian
// memory as 16-bit words in host (little-endian) order: the 68000 word at an
// even address A is the host 16-bit value at offset A, the byte at A sits at
// offset A XOR 1. Blocks start at even host addresses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

struct MemoryRegion;

// Memory handlers. The address is the 24-bit address of the access (top 8 bits
// cleared), region the list entry that matched: its context field is how a
// handler reaches the state of the machine that owns the lists. Reads return
// the byte or the word in the low bits of the result; writes get the byte or
// word zero-extended in data. Long accesses reach handlers as two word calls.
using M68kReadHandler = std::uint32_t (*)(std::uint32_t address, const MemoryRegion* region);
using M68kWriteHandler = void (*)(std::uint32_t address, std::uint32_t data,
                                  const MemoryRegion* region);

// The handler slot of a data region: a read handler in read lists, a write
// handler in write lists, null for a region of plain host memory.
union M68kMemoryHandler {
  M68kReadHandler read;
  M68kWriteHandler write;

  constexpr M68kMemoryHandler() : read(nullptr) {}
  constexpr M68kMemoryHandler(std::nullptr_t) : read(nullptr) {}
  constexpr M68kMemoryHandler(M68kReadHandler handler) : read(handler) {}
  constexpr M68kMemoryHandler(M68kWriteHandler handler) : write(handler) {}
};

// One entry of a program map. A list ends with an entry whose low is
// 0xFFFFFFFF (high 0xFFFFFFFF, offset 0).
struct FetchRegion {
  std::uint32_t low;    // first 68000 address (24-bit value)
  std::uint32_t high;   // last 68000 address, inclusive
  std::uintptr_t offset;  // host address of a byte = 68000 address + offset
                          // (host base minus low, modulo the pointer width)
};

// One entry of a data map; lists end like program maps (low 0xFFFFFFFF).
struct MemoryRegion {
  std::uint32_t low;   // first 68000 address, inclusive
  std::uint32_t high;  // last 68000 address, inclusive
  M68kMemoryHandler handler;  // null: plain host memory at host_base
  std::uint8_t* host_base;    // host address of the byte at low (direct regions)
  void* context = nullptr;    // handed to the handler with the region (the owner's state)
};

// The whole externally visible state of one instance. The owner fills in the
// fifteen map pointers before the first reset; the run loop keeps the rest up
// to date at every return. Lists are searched from their first entry and the
// first region that contains the address wins.
struct M68kContext {
  const FetchRegion* fetch_map;        // current program map
  const MemoryRegion* read_byte_map;   // current data maps
  const MemoryRegion* read_word_map;   // word and long reads
  const MemoryRegion* write_byte_map;
  const MemoryRegion* write_word_map;  // word and long writes
  const FetchRegion* super_fetch_map;  // the five maps used while S is set
  const MemoryRegion* super_read_byte_map;
  const MemoryRegion* super_read_word_map;
  const MemoryRegion* super_write_byte_map;
  const MemoryRegion* super_write_word_map;
  const FetchRegion* user_fetch_map;   // the five maps used while S is clear
  const MemoryRegion* user_read_byte_map;
  const MemoryRegion* user_read_word_map;
  const MemoryRegion* user_write_byte_map;
  const MemoryRegion* user_write_word_map;
  void (*reset_callback)(void* owner); // called by the RESET instruction; may be null
  void* owner;                         // what the reset and acknowledge callbacks are given
  std::uint32_t data_regs[8];          // D0-D7
  std::uint32_t addr_regs[8];          // A0-A7; A7 is the stack pointer of the current mode
  std::uint32_t other_sp;              // stack pointer of the mode not in force
  std::uint32_t pc;                    // all 32 bits; only the low 24 select memory
  std::uint32_t cycle_total;           // cycles executed since last taken
  // Byte 0: bit L (1-7) set = an interrupt of level L is pending, bit 0 set =
  // stopped by STOP. Byte L (1-7): the vector of the pending level-L request.
  std::uint8_t interrupt_requests[8];
  std::uint16_t sr;                    // T S I2-I0 X N Z V C; other bits read 0
};

// One interpreter instance (the record, its private run state and its table),
// made by m68k_create and owned by whoever made it.
struct M68k;

// Results of m68k_run.
constexpr std::uint32_t kM68kRunDone = 0x80000000u;      // budget spent (normal end)
constexpr std::uint32_t kM68kRunNoRegion = 0x80000001u;  // PC outside every program region
constexpr std::uint32_t kM68kRunHalted = 0xFFFFFFFFu;    // stopped with an odd PC

// Builds the dispatch table; 0.
std::uint32_t m68k_init(M68k& cpu);
// 0 on success; 1 if refused (a run is in progress, super_fetch_map is null, or
// address 0 lies in no program region); 0xFFFFFFFF if the initial PC is odd.
std::uint32_t m68k_reset(M68k& cpu);
// Runs whole instructions until the budget is spent (the first one always
// runs, the last may overrun). Results above; any other value is the 24-bit
// address of a RESET instruction met while reset_callback is null.
std::uint32_t m68k_run(M68k& cpu, std::uint32_t cycles);
// level 1-7; vector 0-255, -1 for the autovector (24 + level) or -2 for the
// spurious vector 24. 0 accepted, 1 this level is already pending (the request
// is dropped), 2 invalid level or vector.
std::uint32_t m68k_interrupt(M68k& cpu, std::int32_t level, std::int32_t vector);
// The level (0-7) that a device holding the interrupt lines until it is
// acknowledged puts on them (0: none), the autovector serving it. Set during an
// instruction (from a memory handler), the new level is acted on after the
// next instruction, as the 68000 samples its lines before an instruction's last
// bus cycle; set between runs or by the acknowledge callback, at once. Works
// beside m68k_interrupt's requests; the higher level wins.
void m68k_set_irq_level(M68k& cpu, std::int32_t level);
// Called with the record's owner and the level when the CPU takes an
// interrupt from those lines, before the exception's stack frame is written;
// may set a new level. Null: none.
void m68k_set_irq_acknowledge(M68k& cpu, void (*acknowledge)(void* owner, std::int32_t level));
// Outside a run: takes the highest pending interrupt that is due now.
void m68k_service_interrupts(M68k& cpu);
std::uint32_t m68k_get_context(M68k& cpu, M68kContext* out);
std::uint32_t m68k_set_context(M68k& cpu, const M68kContext* in);
std::uint32_t m68k_context_size(M68k& cpu);
// The instruction-space word at an address through super_fetch_map, or
// 0xFFFFFFFF if no region holds it. Changes nothing.
std::uint32_t m68k_peek_word(M68k& cpu, std::uint32_t address);
// cycle_total plus the cycles executed so far by the run in progress.
std::uint32_t m68k_read_cycles(M68k& cpu);
// The same value; then clears cycle_total and restarts the count of the run
// in progress from this point.
std::uint32_t m68k_take_cycles(M68k& cpu);
// m68k_take_cycles if take is non-zero, else m68k_read_cycles.
std::uint32_t m68k_cycles(M68k& cpu, std::uint32_t take);
// From a memory handler: ends the run after the current instruction; 0.
std::uint32_t m68k_end_slice(M68k& cpu);
// During a run: the address just past the last instruction word fetched;
// otherwise the pc of the record.
std::uint32_t m68k_current_pc(M68k& cpu);

// Makes the five lists the current, supervisor and user maps of a record at
// once: every owner in this program gives the same lists for all three.
inline void m68k_use_same_maps(M68kContext& context, const FetchRegion* fetch, const MemoryRegion* readByte,
                               const MemoryRegion* readWord, const MemoryRegion* writeByte,
                               const MemoryRegion* writeWord) {
  context.fetch_map = context.super_fetch_map = context.user_fetch_map = fetch;
  context.read_byte_map = context.super_read_byte_map = context.user_read_byte_map = readByte;
  context.read_word_map = context.super_read_word_map = context.user_read_word_map = readWord;
  context.write_byte_map = context.super_write_byte_map = context.user_write_byte_map = writeByte;
  context.write_word_map = context.super_write_word_map = context.user_write_word_map = writeWord;
}

// The live record of an instance (the debugger and the save states read and
// write it between runs).
M68kContext* m68k_live_context(M68k& cpu);

// For owners that change the bounds of regions in lists already installed:
// the instance derives a page cache from each data list when it first sees
// the list (and again at every reset); handler and host_base are always read
// from the list entry itself.
void m68k_maps_changed(M68k& cpu);

// Everything of an instance that lasts from one run to the next apart from
// its maps and callbacks: what a saved state holds.
struct M68kSavedState {
  std::uint32_t data_regs[8];
  std::uint32_t addr_regs[8];
  std::uint32_t other_sp;
  std::uint32_t pc;
  std::uint32_t cycle_total;
  std::uint8_t interrupt_requests[8];
  std::uint16_t sr;
  // The held interrupt lines and where sampling them stands.
  std::int32_t irq_line;
  std::int32_t irq_seen;
  std::int32_t irq_start;
  bool irq_tracking;
  bool irq_one_more;
};
// Between runs only (false during one). Loading puts the maps of the mode SR
// gives in force; it does not check the values (the caller does).
bool m68k_save_state(const M68k& cpu, M68kSavedState& out);
bool m68k_load_state(M68k& cpu, const M68kSavedState& in);

// Instances; each has its own table and state. m68k_create gives null when
// there is no memory for one.
M68k* m68k_create();
void m68k_destroy(M68k* cpu);

// An instance its owner holds (m68k_destroy when it goes).
struct M68kDeleter {
  void operator()(M68k* cpu) const { m68k_destroy(cpu); }
};
using M68kInstance = std::unique_ptr<M68k, M68kDeleter>;
