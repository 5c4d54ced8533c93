// The data, control and HV ports: the two-word command protocol, data-port
// accesses with auto-increment, and the status word that toggles on reads.
#include "vdp/vdp.h"
#include "vdp/vdp_memory.h"

using namespace vdp_internal;

namespace {

// Reading status flips these flags so that a program polling any of them
// sees it change.
constexpr std::uint32_t kStatusHighToggle = 0x0100 ^ 0x0200;
constexpr std::uint32_t kStatusLowToggle = 0x0020 ^ 0x0008;

void VdpDecodeCommand() {
  VdpState& s = vdp.state;
  // First-word bits 15-14 are code bits 1-0, second-word bits 5-4 code bits 3-2.
  s.code = (s.command >> 30) + ((s.command >> 2) & 0x0C);
  switch (s.code) {
    case 0:
    case 1:
      s.address = ((s.command >> 16) & 0x3FFF) + (s.command & 3) * 16384;
      break;
    case 3:
    case 4:
    case 5:
    case 8:
      s.address = (s.command >> 16) & 0x7F;
      break;
    default:
      break;
  }
  if (s.command & 0x80) VdpRunDma();
}

}  // namespace

void VdpWriteControl(std::uint16_t value) {
  VdpState& s = vdp.state;
  if ((value >> 14) == 2) {
    // Register writes neither test nor disturb a held first command word.
    VdpSetRegister((value >> 8) & 0x1F, value & 0xFF);
    return;
  }
  if (!s.pending) {
    s.command = static_cast<std::uint32_t>(value) << 16;
    s.pending = 1;
    return;
  }
  s.command += value;
  s.pending = 0;
  VdpDecodeCommand();
}

void VdpDataWrite(std::uint32_t value, bool isByte) {
  if (vdp.state.dmaMode == 2) {
    VdpFill(value, isByte);
    return;
  }
  if (isByte)
    StoreByte(static_cast<std::uint8_t>(value));
  else
    StoreWord(static_cast<std::uint16_t>(value));
  AdvanceAddress();
}

std::uint16_t VdpDataRead() {
  const std::uint16_t value = FetchWord();
  AdvanceAddress();
  return value;
}

std::uint8_t VdpReadByte(std::uint32_t address) {
  VdpState& s = vdp.state;
  switch (address) {
    case 0xC00004:
    case 0xC00006:
      s.status ^= kStatusHighToggle;
      return static_cast<std::uint8_t>(s.status >> 8);
    case 0xC00005:
    case 0xC00007:
      s.status ^= kStatusLowToggle;
      return static_cast<std::uint8_t>(s.status);
    case 0xC00008:
      return static_cast<std::uint8_t>(s.hv >> 8);
    case 0xC00009:
      return static_cast<std::uint8_t>(s.hv);
    default:
      return 0;
  }
}

std::uint16_t VdpReadWord(std::uint32_t address) {
  VdpState& s = vdp.state;
  switch (address) {
    case 0xC00000:
    case 0xC00002:
      return VdpDataRead();
    case 0xC00004:
    case 0xC00006:
      s.status ^= kStatusHighToggle ^ kStatusLowToggle;
      return static_cast<std::uint16_t>(s.status);
    case 0xC00008:
      return static_cast<std::uint16_t>(s.hv);
    default:
      return 0;
  }
}

void VdpWriteByte(std::uint32_t address, std::uint8_t value) {
  if (address >= 0xC00000 && address <= 0xC00003) VdpDataWrite(value, true);
}

void VdpWriteWord(std::uint32_t address, std::uint16_t value) {
  switch (address) {
    case 0xC00000:
    case 0xC00002:
      VdpDataWrite(value, false);
      break;
    case 0xC00004:
    case 0xC00006:
      VdpWriteControl(value);
      break;
    default:
      break;
  }
}
