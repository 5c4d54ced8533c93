// Internals shared by the interpreter's files: the instance, its run state, the default
// handlers and the memory helpers used outside the run loop.
#pragma once

#include <cstdint>

#include "cpu/z80/z80.h"

namespace z80core {

struct Globals {
  Z80Context context;
  // Run state: the remaining budget and the budget requested by the run in progress
  // (or the last one). z80_halt_slice lowers both so that the run ends.
  std::int32_t remaining;
  std::int32_t requested;
  bool running;
  // Set by EI with the interrupt line up: the interrupt is due after the next
  // instruction. Meanwhile `hidden` cycles of the budget are kept out of the run
  // loop's count (the remaining budget is remaining + hidden).
  bool acceptAfterNext;
  std::int32_t hidden;
  // Cycles of interrupt acceptances that happened between runs: the next run starts
  // with them spent.
  int owed;

  Globals();
};
extern Globals core;

// Defaults: unmapped reads and port reads give 0xFF, writes are dropped.
std::uint8_t DefaultRead(std::uint16_t address);
void DefaultWrite(std::uint16_t address, std::uint8_t data);
std::uint8_t DefaultPortRead(std::uint16_t port);
void DefaultPortWrite(std::uint16_t port, std::uint8_t data);
void DefaultReti();
// Base of a fetch page that reads 0xFF at every address of page p.
std::uintptr_t DefaultFetchBase(unsigned page);

// z80_clear_maps on a given record (also used to set up the instance at program start).
void ClearMaps(Z80Context& cx);

// Handlers of pages that regions cover only partly: search the region lists.
std::uint8_t ReadFromRegionList(std::uint16_t address);
void WriteToRegionList(std::uint16_t address, std::uint8_t data);

// Memory access through the record's page tables, for use outside the run loop
// (interrupt acceptance); handlers see the record as it stands.
std::uint8_t ReadByte(std::uint16_t address);
void WriteByte(std::uint16_t address, std::uint8_t data);

// Takes a maskable interrupt using the record's registers (IFF already checked).
void AcceptInterrupt();

}  // namespace z80core
