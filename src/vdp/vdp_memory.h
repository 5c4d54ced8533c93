// Stores and fetches of the data port for each access code, shared by the
// port handlers and DMA. Every access stays inside its memory: VRAM by its
// 16-bit mask, CRAM by wrapping each byte at 128, VSRAM by wrapping at 80
// bytes after the 0x7E mask.
#pragma once

#include <cstdint>

#include "vdp/vdp.h"

namespace vdp_internal {

inline std::uint8_t* VramBytes() { return reinterpret_cast<std::uint8_t*>(vdp.vram); }
inline std::uint8_t* CramBytes() { return reinterpret_cast<std::uint8_t*>(vdp.cram); }

inline std::uint32_t VsramIndex(std::uint32_t address) { return ((address & 0x7E) >> 1) % kVsramWords; }

// CRAM word at a byte offset that may be odd: low byte at the offset, high
// byte after it, as a host-order word would lie.
inline std::uint16_t CramWordAt(std::uint32_t address) {
  const std::uint8_t* bytes = CramBytes();
  return static_cast<std::uint16_t>(bytes[address & 0x7F] | bytes[(address + 1) & 0x7F] << 8);
}

inline void SetCramWordAt(std::uint32_t address, std::uint16_t value) {
  std::uint8_t* bytes = CramBytes();
  bytes[address & 0x7F] = static_cast<std::uint8_t>(value);
  bytes[(address + 1) & 0x7F] = static_cast<std::uint8_t>(value >> 8);
}

// A word at the current address for the current code (address not advanced).
inline void StoreWord(std::uint16_t value) {
  const std::uint32_t address = vdp.state.address;
  switch (vdp.state.code) {
    case 1:
      if (address & 1) value = static_cast<std::uint16_t>(value << 8 | value >> 8);
      vdp.vram[(address & 0xFFFE) >> 1] = value;
      break;
    case 3:
      SetCramWordAt(address, value);
      break;
    case 5:
      vdp.vsram[VsramIndex(address)] = value;
      break;
    default:
      break;
  }
}

// Only VRAM takes bytes; the byte lands at the storage offset itself.
inline void StoreByte(std::uint8_t value) {
  if (vdp.state.code == 1) VramBytes()[vdp.state.address & 0xFFFF] = value;
}

inline std::uint16_t FetchWord() {
  const std::uint32_t address = vdp.state.address;
  switch (vdp.state.code) {
    case 0:
      return vdp.vram[(address & 0xFFFE) >> 1];
    case 4:
      return vdp.vsram[VsramIndex(address)];
    case 8:
      return CramWordAt(address);
    default:
      return 0;
  }
}

inline void AdvanceAddress() { vdp.state.address += vdp.state.registers[15]; }

void VdpRunDma();
void VdpFill(std::uint32_t value, bool isByte);

}  // namespace vdp_internal
