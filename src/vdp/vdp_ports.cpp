// The data, control and HV ports: the two-word command protocol, data-port
// accesses with auto-increment, and the status word.
//
// The chip's data bus is 16 bits wide: a 68000 byte write puts the byte on
// both halves, so the port sees a word of two equal bytes, and a byte read
// takes its half of the word the port gives.
#include "vdp/vdp.h"
#include "vdp/vdp_memory.h"

using namespace vdp_internal;

void VdpWriteControl(Vdp& vdp, std::uint16_t value) {
  VdpState& s = vdp.state;
  if (!s.pending) {
    // A first word sets the address's low 14 bits and the code's low two
    // bits at once; with the top bits 1 0 it is a register write, which so
    // leaves a code no data access acts on.
    s.code = (s.code & 0x0C) | (value >> 14);
    s.address = (s.address & 0xC000) | (value & 0x3FFF);
    if ((value >> 14) == 2) {
      VdpSetRegister(vdp, (value >> 8) & 0x1F, value & 0xFF);
      return;
    }
    s.command = static_cast<std::uint32_t>(value) << 16;
    s.pending = 1;
    return;
  }
  // The second word: code bits 3-2 from bits 5-4, address bits 15-14 from
  // bits 1-0, and bit 7 starts a DMA when register 1 allows DMA.
  s.pending = 0;
  s.command = (s.command & 0xFFFF0000) | value;
  s.code = (s.code & 0x03) | ((value >> 2) & 0x0C);
  s.address = (s.address & 0x3FFF) | (static_cast<std::uint32_t>(value & 3) << 14);
  if ((value & 0x80) && (s.registers[1] & 0x10)) VdpRunDma(vdp);
}

// Every data access ends a half-written command.
void VdpDataWrite(Vdp& vdp, std::uint16_t value) {
  VdpState& s = vdp.state;
  s.pending = 0;
  if (s.dmaMode == 2) {
    VdpFill(vdp, value);
    return;
  }
  StoreWord(vdp, value);
  AdvanceAddress(vdp);
}

std::uint16_t VdpDataRead(Vdp& vdp) {
  vdp.state.pending = 0;
  const std::uint16_t value = FetchWord(vdp);
  AdvanceAddress(vdp);
  return value;
}

std::uint8_t VdpReadByte(Vdp& vdp, std::uint32_t address) {
  if (address > 0xC0001F) return 0;
  switch (address & 0x1F) {
    case 0x00:
    case 0x02:
      return static_cast<std::uint8_t>(VdpDataRead(vdp) >> 8);
    case 0x01:
    case 0x03:
      return static_cast<std::uint8_t>(VdpDataRead(vdp));
    case 0x04:
    case 0x06:
      return static_cast<std::uint8_t>(VdpReadStatus(vdp) >> 8);
    case 0x05:
    case 0x07:
      return static_cast<std::uint8_t>(VdpReadStatus(vdp));
    case 0x08:
    case 0x0A:
    case 0x0C:
    case 0x0E:
      return static_cast<std::uint8_t>(VdpReadHvCounter(vdp) >> 8);
    case 0x09:
    case 0x0B:
    case 0x0D:
    case 0x0F:
      return static_cast<std::uint8_t>(VdpReadHvCounter(vdp));
    default:
      return 0;
  }
}

std::uint16_t VdpReadWord(Vdp& vdp, std::uint32_t address) {
  if (address > 0xC0001F) return 0;
  switch (address & 0x1E) {
    case 0x00:
    case 0x02:
      return VdpDataRead(vdp);
    case 0x04:
    case 0x06:
      return VdpReadStatus(vdp);
    case 0x08:
    case 0x0A:
    case 0x0C:
    case 0x0E:
      return VdpReadHvCounter(vdp);
    default:
      return 0;
  }
}

void VdpWriteByte(Vdp& vdp, std::uint32_t address, std::uint8_t value) {
  VdpWriteWord(vdp, address & ~1u, static_cast<std::uint16_t>(value << 8 | value));
}

void VdpWriteWord(Vdp& vdp, std::uint32_t address, std::uint16_t value) {
  if (address > 0xC0001F) return;
  switch (address & 0x1E) {
    case 0x00:
    case 0x02:
      VdpDataWrite(vdp, value);
      break;
    case 0x04:
    case 0x06:
      VdpWriteControl(vdp, value);
      break;
    default:
      break;
  }
}
