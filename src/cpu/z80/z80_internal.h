// Internals shared by the interpreter's files: the default handlers and the memory
// helpers used outside the run loop.
#pragma once

#include <cstdint>

#include "cpu/z80/z80.h"

namespace z80core {

// Defaults: unmapped reads and port reads give 0xFF, writes are dropped.
std::uint8_t DefaultRead(void* context, std::uint16_t address);
void DefaultWrite(void* context, std::uint16_t address, std::uint8_t data);
std::uint8_t DefaultPortRead(void* context, std::uint16_t port);
void DefaultPortWrite(void* context, std::uint16_t port, std::uint8_t data);
void DefaultReti(void* context);
// Base of a fetch page that reads 0xFF at every address of page p.
std::uintptr_t DefaultFetchBase(unsigned page);

// The context a handler page of the instance carries: the owner's.
inline std::uintptr_t OwnerContext(const Z80Context& cx) { return reinterpret_cast<std::uintptr_t>(cx.handlerContext); }

// Handlers of pages that regions cover only partly: search the region lists. Their
// pages carry the instance (a Z80*) as context.
std::uint8_t ReadFromRegionList(void* cpu, std::uint16_t address);
void WriteToRegionList(void* cpu, std::uint16_t address, std::uint8_t data);
// Gives every handler page the context it is called with: the instance for pages served
// by the region lists, the owner's context for the others.
void PointHandlerPages(Z80& cpu);

// Memory access through the record's page tables, for use outside the run loop
// (interrupt acceptance); handlers see the record as it stands.
std::uint8_t ReadByte(Z80& cpu, std::uint16_t address);
void WriteByte(Z80& cpu, std::uint16_t address, std::uint8_t data);

// Takes a maskable interrupt using the record's registers (IFF already checked).
void AcceptInterrupt(Z80& cpu);

}  // namespace z80core
