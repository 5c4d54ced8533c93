// What a save state keeps of a processor.
#include "cpu/z80/z80_internal.h"
#include "state/state.h"

namespace {

// Acceptances between runs owe at most an NMI and an interrupt's cycles; a
// generous bound keeps a damaged value from eating whole frames.
constexpr std::uint32_t kMostOwed = 1000;

}  // namespace

Z80Snapshot z80_snapshot(const Z80& cpu) {
  const Z80Context& cx = cpu.context;
  return {cx.af,  cx.bc,   cx.de, cx.hl,       cx.ix, cx.iy,     cx.pc,     cx.sp,
          cx.af2, cx.bc2,  cx.de2, cx.hl2,     cx.iff1, cx.iff2, cx.r,      cx.rWritten,
          cx.i,   cx.lastResult, cx.im, cx.vector, cx.irqLine, cpu.run.owed};
}

void z80_restore(Z80& cpu, const Z80Snapshot& s) {
  Z80Context& cx = cpu.context;
  cx.af = s.af;
  cx.bc = s.bc;
  cx.de = s.de;
  cx.hl = s.hl;
  cx.ix = s.ix;
  cx.iy = s.iy;
  cx.pc = s.pc;
  cx.sp = s.sp;
  cx.af2 = s.af2;
  cx.bc2 = s.bc2;
  cx.de2 = s.de2;
  cx.hl2 = s.hl2;
  cx.iff1 = s.iff1;
  cx.iff2 = s.iff2;
  cx.r = s.r;
  cx.rWritten = s.rWritten;
  cx.i = s.i;
  cx.lastResult = s.lastResult;
  cx.im = s.im;
  cx.vector = s.vector;
  cx.irqLine = s.irqLine;
  // Between runs nothing is set aside for an EI in progress.
  cpu.run.acceptAfterNext = false;
  cpu.run.hidden = 0;
  cpu.run.owed = s.owed;
}

void z80_write_snapshot(const Z80Snapshot& s, quillon::state::Writer& out) {
  for (std::uint16_t pair : {s.af, s.bc, s.de, s.hl, s.ix, s.iy, s.pc, s.sp, s.af2, s.bc2, s.de2, s.hl2}) {
    out.u16(pair);
  }
  for (std::uint8_t byte : {s.iff1, s.iff2, s.r, s.rWritten, s.i, s.lastResult, s.im, s.vector, s.irqLine}) {
    out.u8(byte);
  }
  out.u32(static_cast<std::uint32_t>(s.owed));
}

bool z80_read_snapshot(quillon::state::ChunkReader& in, Z80Snapshot& s) {
  for (std::uint16_t* pair : {&s.af, &s.bc, &s.de, &s.hl, &s.ix, &s.iy, &s.pc, &s.sp, &s.af2, &s.bc2, &s.de2, &s.hl2}) {
    *pair = in.u16();
  }
  s.iff1 = in.boolean();
  s.iff2 = in.boolean();
  s.r = static_cast<std::uint8_t>(in.ranged(in.u8(), 0, 0x7F));  // R's bit 7 lives in rWritten
  s.rWritten = in.u8();
  s.i = in.u8();
  s.lastResult = in.u8();
  s.im = static_cast<std::uint8_t>(in.ranged(in.u8(), 0, 2));
  s.vector = in.u8();
  s.irqLine = in.boolean();
  s.owed = static_cast<std::int32_t>(in.ranged(in.u32(), 0, kMostOwed));
  return in.done();
}
