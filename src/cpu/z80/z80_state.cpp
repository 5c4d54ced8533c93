// A new instance and the default handlers.
#include <cstring>

#include "cpu/z80/z80_internal.h"

namespace {

// Fetches from pages nobody mapped read 0xFF (RST 38h), like unmapped data reads, so a
// program that runs off its memory keeps executing harmlessly instead of reaching past
// host buffers.
const std::uint8_t kOpenBusPage[256] = {
#define Z80_FF16 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, \
                 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    Z80_FF16 Z80_FF16 Z80_FF16 Z80_FF16 Z80_FF16 Z80_FF16 Z80_FF16 Z80_FF16
    Z80_FF16 Z80_FF16 Z80_FF16 Z80_FF16 Z80_FF16 Z80_FF16 Z80_FF16 Z80_FF16
#undef Z80_FF16
};

}  // namespace

namespace z80core {

std::uint8_t DefaultRead(void*, std::uint16_t) { return 0xFF; }
void DefaultWrite(void*, std::uint16_t, std::uint8_t) {}
std::uint8_t DefaultPortRead(void*, std::uint16_t) { return 0xFF; }
void DefaultPortWrite(void*, std::uint16_t, std::uint8_t) {}
void DefaultReti(void*) {}

std::uintptr_t DefaultFetchBase(unsigned page) {
  return reinterpret_cast<std::uintptr_t>(kOpenBusPage) - (page & 0xFF) * 256u;
}

std::uint8_t ReadByte(Z80& cpu, std::uint16_t address) {
  const Z80ReadPage& page = cpu.context.read[address >> 8];
  if (page.handler == nullptr) return *reinterpret_cast<const std::uint8_t*>(page.base + address);
  return page.handler(reinterpret_cast<void*>(page.base), address);
}

void WriteByte(Z80& cpu, std::uint16_t address, std::uint8_t data) {
  const Z80WritePage& page = cpu.context.write[address >> 8];
  if (page.handler == nullptr) {
    *reinterpret_cast<std::uint8_t*>(page.base + address) = data;
  } else {
    page.handler(reinterpret_cast<void*>(page.base), address, data);
  }
}

}  // namespace z80core

// Program start: registers clear, every page unmapped (reads 0xFF, writes dropped,
// fetches 0xFF), default port handlers.
Z80::Z80() : context{} {
  for (unsigned p = 0; p < 256; ++p) context.fetch[p] = z80core::DefaultFetchBase(p);
  z80_clear_maps(*this);
}
