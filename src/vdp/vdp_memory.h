// Stores and fetches of the data port for each access code, shared by the
// port handlers and DMA. Every access stays inside its memory: VRAM by its
// 16-bit mask, CRAM by wrapping each byte at 128, VSRAM by wrapping at 80
// bytes after the 0x7E mask.
#pragma once

#include <cstdint>

#include "vdp/vdp.h"

namespace vdp_internal {

inline std::uint8_t* VramBytes(Vdp& vdp) { return reinterpret_cast<std::uint8_t*>(vdp.vram); }
inline std::uint8_t* CramBytes(Vdp& vdp) { return reinterpret_cast<std::uint8_t*>(vdp.cram); }

inline std::uint32_t VsramIndex(std::uint32_t address) { return ((address & 0x7E) >> 1) % kVsramWords; }

inline bool Wide(const Vdp& vdp) { return (vdp.state.registers[12] & 1) != 0; }

// The sprite attribute table's address bits the chip compares: in the
// 40-cell mode the table lies on a 1 KB boundary (register 5 bit 0 is not
// used), in the 32-cell mode on 512 bytes.
inline std::uint32_t SpriteTableMask(const Vdp& vdp) { return Wide(vdp) ? 0xFC00 : 0xFE00; }

// A VRAM word written at an even address reaches the sprite cache when it is
// one of the first two words of an entry of the table.
inline void SpriteCacheWrite(Vdp& vdp, std::uint32_t address, std::uint16_t value) {
  const std::uint32_t offset = address - vdp.state.spriteTableBase;
  if ((address & SpriteTableMask(vdp)) != vdp.state.spriteTableBase || (offset & 4)) return;
  const std::uint32_t entry = (offset & 0x3FF) >> 3;
  if (entry < kVdpSpriteCacheEntries) vdp.spriteCache[entry][(offset >> 1) & 1] = value;
}

inline void VramStoreWord(Vdp& vdp, std::uint32_t address, std::uint16_t value) {
  address &= 0xFFFE;
  vdp.vram[address >> 1] = value;
  SpriteCacheWrite(vdp, address, value);
}

// One byte at a storage offset (the 68000 byte at offset XOR 1).
inline void VramStoreByte(Vdp& vdp, std::uint32_t offset, std::uint8_t value) {
  offset &= 0xFFFF;
  VramBytes(vdp)[offset] = value;
  SpriteCacheWrite(vdp, offset & 0xFFFE, vdp.vram[offset >> 1]);
}

// CRAM word at a byte offset that may be odd: low byte at the offset, high
// byte after it, as a host-order word would lie.
inline std::uint16_t CramWordAt(Vdp& vdp, std::uint32_t address) {
  const std::uint8_t* bytes = CramBytes(vdp);
  return static_cast<std::uint16_t>(bytes[address & 0x7F] | bytes[(address + 1) & 0x7F] << 8);
}

inline void SetCramWordAt(Vdp& vdp, std::uint32_t address, std::uint16_t value) {
  std::uint8_t* bytes = CramBytes(vdp);
  bytes[address & 0x7F] = static_cast<std::uint8_t>(value);
  bytes[(address + 1) & 0x7F] = static_cast<std::uint8_t>(value >> 8);
  vdp.state.cramChanged = 1;
}

// A word at the current address for the current code (address not advanced).
inline void StoreWord(Vdp& vdp, std::uint16_t value) {
  const std::uint32_t address = vdp.state.address;
  switch (vdp.state.code) {
    case 1:
      if (address & 1) value = static_cast<std::uint16_t>(value << 8 | value >> 8);
      VramStoreWord(vdp, address, value);
      break;
    case 3:
      SetCramWordAt(vdp, address, value);
      break;
    case 5:
      vdp.vsram[VsramIndex(address)] = value;
      break;
    default:
      break;
  }
}

inline std::uint16_t FetchWord(Vdp& vdp) {
  const std::uint32_t address = vdp.state.address;
  switch (vdp.state.code) {
    case 0:
      return vdp.vram[(address & 0xFFFE) >> 1];
    case 4:
      return vdp.vsram[VsramIndex(address)];
    case 8:
      return CramWordAt(vdp, address);
    default:
      return 0;
  }
}

inline void AdvanceAddress(Vdp& vdp) { vdp.state.address += vdp.state.registers[15]; }

void VdpRunDma(Vdp& vdp);
void VdpFill(Vdp& vdp, std::uint16_t value);
// The sprite cache read again from the table (after VRAM changed wholesale).
void RefreshSpriteCache(Vdp& vdp);
// The level the chip asserts now; tells the hooks when it changes.
void UpdateInterruptLevel(Vdp& vdp);

}  // namespace vdp_internal
