// The three DMA kinds: 68000 memory to a video memory, fill, and VRAM copy.
// Every transfer runs to completion inside the access that starts it.
#include "vdp/vdp.h"
#include "vdp/vdp_memory.h"

namespace vdp_internal {

namespace {

std::uint32_t DmaLength(const Vdp& vdp) { return vdp.state.registers[20] * 256 + vdp.state.registers[19]; }

// 68000 memory to VRAM, CRAM or VSRAM, chosen by the command's code alone.
void TransferFromBus(Vdp& vdp, std::uint32_t length) {
  const std::uint32_t* r = vdp.state.registers;
  std::uint32_t source = (r[23] & 0x7F) * 131072 + r[22] * 512 + r[21] * 2;
  auto* read = vdp.hooks.readBusWord;
  void* const context = vdp.hooks.context;
  for (std::uint32_t i = 0; i < length; ++i) {
    StoreWord(vdp, read ? read(context, source) : 0);
    source += 2;
    AdvanceAddress(vdp);
  }
}

// VRAM to VRAM, byte by byte, from the 16-bit source in registers 22:21 to
// the data-port address. Both are 68000 byte addresses, so each is turned
// into its host-order storage offset.
void CopyVram(Vdp& vdp, std::uint32_t length) {
  const std::uint32_t* r = vdp.state.registers;
  std::uint32_t source = r[22] * 256 + r[21];
  const std::uint8_t* bytes = VramBytes(vdp);
  for (std::uint32_t i = 0; i < length; ++i) {
    VramStoreByte(vdp, vdp.state.address ^ 1, bytes[source ^ 1]);
    source = (source + 1) & 0xFFFF;
    AdvanceAddress(vdp);
  }
}

}  // namespace

void VdpRunDma(Vdp& vdp) {
  VdpState& s = vdp.state;
  const std::uint32_t length = DmaLength(vdp);
  s.dmaMode = (s.registers[23] >> 6) & 3;
  switch (s.dmaMode) {
    case 0:
    case 1:
      TransferFromBus(vdp, length);
      break;
    case 3:
      CopyVram(vdp, length);
      break;
    default:
      break;  // a fill waits for the next data-port write
  }
}

// The data write that a fill waits for is stored as any data write; then,
// length times, the fill goes on from the advanced address. In VRAM it writes
// the data's high byte to the byte the address names with its lowest bit
// inverted (the 68000 byte at address XOR 1, which is storage offset
// address), so with an increment of 2 only every other byte is filled; in
// CRAM and VSRAM it writes the word.
void VdpFill(Vdp& vdp, std::uint16_t value) {
  const std::uint32_t length = DmaLength(vdp);
  StoreWord(vdp, value);
  AdvanceAddress(vdp);
  for (std::uint32_t i = 0; i < length; ++i) {
    if (vdp.state.code == 1)
      VramStoreByte(vdp, vdp.state.address, static_cast<std::uint8_t>(value >> 8));
    else
      StoreWord(vdp, value);
    AdvanceAddress(vdp);
  }
  vdp.state.dmaMode = 0;
}

void RefreshSpriteCache(Vdp& vdp) {
  const std::uint32_t base = vdp.state.spriteTableBase;
  for (std::uint32_t i = 0; i < kVdpSpriteCacheEntries; ++i) {
    vdp.spriteCache[i][0] = vdp.vram[((base + i * 8) & 0xFFFF) >> 1];
    vdp.spriteCache[i][1] = vdp.vram[((base + i * 8 + 2) & 0xFFFF) >> 1];
  }
}

}  // namespace vdp_internal
