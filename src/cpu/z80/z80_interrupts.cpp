// Interrupt acceptance. Nothing polls the line between instructions: it is looked at
// when it is raised and when EI executes.
#include "cpu/z80/z80_internal.h"

using z80core::core;

namespace {

// An interrupt taken while the CPU sits on a HALT returns to the instruction after it.
void StepPastHalt(Z80Context& cx) {
  const std::uint16_t pc = cx.pc;
  if (*reinterpret_cast<const std::uint8_t*>(cx.fetch[pc >> 8] + pc) == 0x76) cx.pc = static_cast<std::uint16_t>(pc + 1);
}

// An acceptance takes the processor's time: inside a run from its budget, between
// runs from the next one.
void Charge(int cycles) {
  if (core.running) {
    core.remaining -= cycles;
  } else {
    core.owed += cycles;
  }
}

void PushPc(Z80Context& cx) {
  const std::uint16_t pc = cx.pc;
  cx.sp = static_cast<std::uint16_t>(cx.sp - 1);
  z80core::WriteByte(cx.sp, static_cast<std::uint8_t>(pc >> 8));
  cx.sp = static_cast<std::uint16_t>(cx.sp - 1);
  z80core::WriteByte(cx.sp, static_cast<std::uint8_t>(pc));
}

}  // namespace

void z80core::AcceptInterrupt() {
  Z80Context& cx = core.context;
  cx.iff1 = cx.iff2 = 0;
  StepPastHalt(cx);
  PushPc(cx);
  switch (cx.im) {
    case 0:
      // The vector byte is executed as an RST; any other byte still jumps the same way.
      cx.pc = static_cast<std::uint8_t>(cx.vector - 0xC7);
      Charge(13);
      break;
    case 1:
      cx.pc = 0x0038;
      Charge(13);
      break;
    default: {
      Charge(19);
      const auto table = static_cast<std::uint16_t>(cx.i << 8 | cx.vector);
      const std::uint8_t low = z80core::ReadByte(table);
      const std::uint8_t high = z80core::ReadByte(static_cast<std::uint16_t>(table + 1));
      cx.pc = static_cast<std::uint16_t>(high << 8 | low);
      break;
    }
  }
}

void z80_assert_irq(std::uint8_t vector) {
  Z80Context& cx = core.context;
  cx.irqLine = 1;
  cx.vector = vector;
  if (cx.iff1 != 0) z80core::AcceptInterrupt();
}

void z80_clear_irq() { core.context.irqLine = 0; }

void z80_pulse_nmi() {
  Z80Context& cx = core.context;
  cx.iff1 = 0;
  StepPastHalt(cx);
  PushPc(cx);
  cx.pc = 0x0066;
  Charge(11);
}

int z80_cycles_done() { return core.requested - core.remaining - core.hidden; }

void z80_halt_slice() {
  if (!core.running) return;
  core.requested -= core.remaining + core.hidden;
  core.remaining = 0;
  core.hidden = 0;
}
