// Register writes and the table bases and window rectangle derived from them.
#include "vdp/vdp.h"
#include "vdp/vdp_memory.h"

namespace {

// In the 40-cell mode the window's rows are twice as long, so its table lies
// on a 4 KB boundary (register 3 bit 1 is not used); in the 32-cell mode on 2 KB.
void SetWindowBase(Vdp& vdp) {
  VdpState& s = vdp.state;
  s.windowBase = (s.registers[3] & (vdp_internal::Wide(vdp) ? 0x3C : 0x3E)) * 1024;
}

// The sprite table: 1 KB boundary in the 40-cell mode, 512 bytes in the 32-cell mode.
void SetSpriteTableBase(Vdp& vdp) {
  VdpState& s = vdp.state;
  s.spriteTableBase = (s.registers[5] & (vdp_internal::Wide(vdp) ? 0x7E : 0x7F)) * 512;
}

// Register 17: the window takes the left or right part of the screen, in
// two-cell steps; 0 in the "left" direction means the whole width.
void SetWindowColumns(Vdp& vdp, std::uint32_t value) {
  VdpState& s = vdp.state;
  const std::uint32_t width = (s.registers[12] & 1) ? 40 : 32;
  const std::uint32_t n = (value & 0x1F) * 2;
  if (value & 0x80) {
    s.windowLeft = n;
    s.windowRight = width - 1;
  } else {
    s.windowLeft = 0;
    s.windowRight = n ? n - 1 : width - 1;
  }
}

// Register 18: the window takes the top or bottom part, in cell rows; 0 in the
// "up" direction means the whole height.
void SetWindowRows(Vdp& vdp, std::uint32_t value) {
  VdpState& s = vdp.state;
  const std::uint32_t n = value & 0x1F;
  if (value & 0x80) {
    s.windowTop = n >= 28 ? 0 : n;
    s.windowBottom = 27;
  } else {
    s.windowTop = 0;
    s.windowBottom = n ? n - 1 : 27;
  }
}

}  // namespace

void VdpSetRegister(Vdp& vdp, std::uint32_t index, std::uint32_t value) {
  if (index >= kVdpRegisterCount) return;
  VdpState& s = vdp.state;
  value &= 0xFF;
  s.registers[index] = value;
  switch (index) {
    case 0:
    case 1:
      // The interrupt enables reach the 68000's lines at once.
      vdp_internal::UpdateInterruptLevel(vdp);
      break;
    case 2:
      s.planeABase = (value & 0x38) * 1024;
      break;
    case 3:
      SetWindowBase(vdp);
      break;
    case 4:
      s.planeBBase = (value & 0x07) * 8192;
      break;
    case 5:
      SetSpriteTableBase(vdp);
      break;
    case 12:
      // The window's width in cells and the table boundaries follow the
      // screen width.
      SetWindowColumns(vdp, s.registers[17]);
      SetWindowBase(vdp);
      SetSpriteTableBase(vdp);
      break;
    case 13:
      s.hscrollBase = (value & 0x3F) * 1024;
      break;
    case 17:
      SetWindowColumns(vdp, value);
      break;
    case 18:
      SetWindowRows(vdp, value);
      break;
    default:
      break;
  }
}
