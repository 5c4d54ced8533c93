// Internals shared by the interpreter's files: the instance, its run state, the default
// handlers and the memory helpers used outside the run loop.
#pragma once

#include <cstdint>

#include "cpu/z80/z80.h"

struct Z80Globals {
  Z80Context context;
  // Run state: the remaining budget and the budget requested by the run in progress
  // (or the last one). z80_halt_slice lowers both so that the run ends.
  std::int32_t remaining;
  std::int32_t requested;
  bool running;

  Z80Globals();
};
extern Z80Globals z80;

// Defaults: unmapped reads and port reads give 0xFF, writes are dropped.
std::uint8_t Z80DefaultRead(std::uint16_t address);
void Z80DefaultWrite(std::uint16_t address, std::uint8_t data);
std::uint8_t Z80DefaultPortRead(std::uint16_t port);
void Z80DefaultPortWrite(std::uint16_t port, std::uint8_t data);
void Z80DefaultReti();
// Base of a fetch page that reads 0xFF at every address of page p.
std::uintptr_t Z80DefaultFetchBase(unsigned page);

// z80_clear_maps on a given record (also used to set up the instance at program start).
void Z80ClearMaps(Z80Context& cx);

// Handlers of pages that regions cover only partly: search the region lists.
std::uint8_t Z80ReadFromRegionList(std::uint16_t address);
void Z80WriteToRegionList(std::uint16_t address, std::uint8_t data);

// Memory access through the record's page tables, for use outside the run loop
// (interrupt acceptance); handlers see the record as it stands.
std::uint8_t Z80ReadByte(std::uint16_t address);
void Z80WriteByte(std::uint16_t address, std::uint8_t data);

// Takes a maskable interrupt using the record's registers (IFF already checked).
void Z80AcceptInterrupt();
