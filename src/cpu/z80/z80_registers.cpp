// Reset, register exchange by index, and raw copies of the record.
#include <cstring>

#include "cpu/z80/z80_internal.h"

// Clears the registers, the interrupt state and the EI and between-run cycle bookkeeping. It then
// sets IX and IY to 0xFFFF and AF to 0x0040, with lastResult following F as z80_write_reg keeps
// it; the maps and the current run's budget are not touched.
void z80_reset_cpu(Z80& cpu) {
  Z80Context& cx = cpu.context;
  cx.af = cx.bc = cx.de = cx.hl = cx.ix = cx.iy = cx.pc = cx.sp = 0;
  cx.af2 = cx.bc2 = cx.de2 = cx.hl2 = 0;
  cx.iff1 = cx.iff2 = 0;
  cx.r = cx.rWritten = cx.i = 0;
  cx.im = 0;
  cx.vector = 0;
  cx.irqLine = 0;
  cpu.run.acceptAfterNext = false;
  cpu.run.hidden = 0;
  cpu.run.owed = 0;
  cx.ix = cx.iy = 0xFFFF;
  cx.af = 0x0040;
  cx.lastResult = 0x40;
}

std::uint32_t z80_read_reg(const Z80& cpu, int index) {
  const Z80Context& cx = cpu.context;
  switch (index) {
    case kZ80RegAF: return cx.af;
    case kZ80RegBC: return cx.bc;
    case kZ80RegDE: return cx.de;
    case kZ80RegHL: return cx.hl;
    case kZ80RegIX: return cx.ix;
    case kZ80RegIY: return cx.iy;
    case kZ80RegPC: return cx.pc;
    case kZ80RegSP: return cx.sp;
    case kZ80RegAF2: return cx.af2;
    case kZ80RegBC2: return cx.bc2;
    case kZ80RegDE2: return cx.de2;
    case kZ80RegHL2: return cx.hl2;
    case kZ80RegIFF1: return cx.iff1 != 0 ? 1 : 0;
    case kZ80RegIFF2: return cx.iff2 != 0 ? 1 : 0;
    // R reads bit 7 from the last value written and bits 0-6 from the counter. After writing
    // 0x3F85, i is 0x3F and the read gives 0x3F85 while r is still 0x05.
    case kZ80RegIR: return static_cast<std::uint32_t>(cx.i) << 8 | (cx.rWritten & 0x80) | (cx.r & 0x7F);
    case kZ80RegIM: return cx.im;
    case kZ80RegVector: return cx.vector;
    case kZ80RegIrqLine: return cx.irqLine != 0 ? 1 : 0;
    default: return 0;
  }
}

void z80_write_reg(Z80& cpu, int index, std::uint32_t value) {
  Z80Context& cx = cpu.context;
  // Pairs take the low 16 bits of value and byte fields the low 8; unknown indexes are ignored.
  const auto word = static_cast<std::uint16_t>(value);
  const auto byte = static_cast<std::uint8_t>(value);
  switch (index) {
    case kZ80RegAF:
      cx.af = word;
      cx.lastResult = byte;  // flag bits 5 and 3 come back with F
      break;
    case kZ80RegBC: cx.bc = word; break;
    case kZ80RegDE: cx.de = word; break;
    case kZ80RegHL: cx.hl = word; break;
    case kZ80RegIX: cx.ix = word; break;
    case kZ80RegIY: cx.iy = word; break;
    case kZ80RegPC: cx.pc = word; break;
    case kZ80RegSP: cx.sp = word; break;
    case kZ80RegAF2: cx.af2 = word; break;
    case kZ80RegBC2: cx.bc2 = word; break;
    case kZ80RegDE2: cx.de2 = word; break;
    case kZ80RegHL2: cx.hl2 = word; break;
    case kZ80RegIFF1: cx.iff1 = value != 0 ? 1 : 0; break;
    case kZ80RegIFF2: cx.iff2 = value != 0 ? 1 : 0; break;
    case kZ80RegIR:
      cx.i = static_cast<std::uint8_t>(word >> 8);
      cx.rWritten = byte;
      cx.r = byte & 0x7F;
      break;
    case kZ80RegIM: cx.im = byte; break;
    case kZ80RegVector: cx.vector = byte; break;
    case kZ80RegIrqLine: cx.irqLine = value != 0 ? 1 : 0; break;
    default: break;
  }
}

// Copies the whole record, page tables included, as raw bytes; a null buffer is ignored.
void z80_save_context(const Z80& cpu, void* buffer) {
  if (buffer != nullptr) std::memcpy(buffer, &cpu.context, sizeof(Z80Context));
}

// The buffer must hold z80_context_bytes() bytes taken from z80_save_context; a null buffer leaves
// the record unchanged.
void z80_load_context(Z80& cpu, const void* buffer) {
  if (buffer == nullptr) return;
  std::memcpy(&cpu.context, buffer, sizeof(Z80Context));
  // Pages served by the region lists must search this instance's lists.
  z80core::PointHandlerPages(cpu);
}

// Size of the buffer used by z80_save_context and z80_load_context.
std::size_t z80_context_bytes() { return sizeof(Z80Context); }
