// The three DMA kinds: 68000 memory to a video memory, fill, and VRAM copy.
// Every transfer runs to completion inside the access that starts it.
#include "vdp/vdp.h"
#include "vdp/vdp_memory.h"

namespace vdp_internal {

namespace {

std::uint32_t DmaLength() { return vdp.state.registers[20] * 256 + vdp.state.registers[19]; }

// 68000 memory to VRAM, CRAM or VSRAM, chosen by the command's code alone.
void TransferFromBus(std::uint32_t length) {
  const std::uint32_t* r = vdp.state.registers;
  std::uint32_t source = (r[23] & 0x7F) * 131072 + r[22] * 512 + r[21] * 2;
  auto* read = vdp.hooks.readBusWord;
  for (std::uint32_t i = 0; i < length; ++i) {
    StoreWord(read ? read(source) : 0);
    source += 2;
    AdvanceAddress();
  }
}

// VRAM to VRAM, byte by byte, from the 16-bit source in registers 22:21 to
// the data-port address. Both are 68000 byte addresses, so each is turned
// into its host-order storage offset.
void CopyVram(std::uint32_t length) {
  const std::uint32_t* r = vdp.state.registers;
  std::uint32_t source = r[22] * 256 + r[21];
  std::uint8_t* bytes = VramBytes();
  for (std::uint32_t i = 0; i < length; ++i) {
    bytes[(vdp.state.address & 0xFFFF) ^ 1] = bytes[source ^ 1];
    source = (source + 1) & 0xFFFF;
    AdvanceAddress();
  }
}

}  // namespace

void VdpRunDma() {
  VdpState& s = vdp.state;
  const std::uint32_t length = DmaLength();
  s.dmaMode = (s.registers[23] >> 6) & 3;
  switch (s.dmaMode) {
    case 0:
    case 1:
      TransferFromBus(length);
      break;
    case 3:
      CopyVram(length);
      break;
    default:
      break;  // a fill waits for the next data-port write
  }
}

void VdpFill(std::uint32_t value, bool isByte) {
  const std::uint32_t length = DmaLength();
  for (std::uint32_t i = 0; i < length; ++i) {
    if (isByte)
      StoreByte(static_cast<std::uint8_t>(value));
    else
      StoreWord(static_cast<std::uint16_t>(value));
    AdvanceAddress();
  }
  vdp.state.dmaMode = 0;
}

}  // namespace vdp_internal
