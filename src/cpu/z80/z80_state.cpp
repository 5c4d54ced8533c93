// The interpreter's single instance and its default handlers.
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

std::uint8_t Z80DefaultRead(std::uint16_t) { return 0xFF; }
void Z80DefaultWrite(std::uint16_t, std::uint8_t) {}
std::uint8_t Z80DefaultPortRead(std::uint16_t) { return 0xFF; }
void Z80DefaultPortWrite(std::uint16_t, std::uint8_t) {}
void Z80DefaultReti() {}

std::uintptr_t Z80DefaultFetchBase(unsigned page) {
  return reinterpret_cast<std::uintptr_t>(kOpenBusPage) - (page & 0xFF) * 256u;
}

// Program start: registers clear, every page unmapped (reads 0xFF, writes dropped,
// fetches 0xFF), default port handlers.
Z80Globals::Z80Globals() : context{}, remaining(0), requested(0), running(false) {
  for (unsigned p = 0; p < 256; ++p) context.fetch[p] = Z80DefaultFetchBase(p);
  Z80ClearMaps(context);
}

Z80Globals z80;

std::uint8_t Z80ReadByte(std::uint16_t address) {
  const Z80ReadPage& page = z80.context.read[address >> 8];
  if (page.handler == nullptr) return *reinterpret_cast<const std::uint8_t*>(page.base + address);
  return page.handler(address);
}

void Z80WriteByte(std::uint16_t address, std::uint8_t data) {
  const Z80WritePage& page = z80.context.write[address >> 8];
  if (page.handler == nullptr) {
    *reinterpret_cast<std::uint8_t*>(page.base + address) = data;
  } else {
    page.handler(address, data);
  }
}
