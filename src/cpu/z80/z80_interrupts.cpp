// Interrupt acceptance. Nothing polls the line between instructions: it is looked at
// when it is raised and when EI executes.
#include "cpu/z80/z80_internal.h"

namespace {

// An interrupt taken while the CPU sits on a HALT returns to the instruction after it.
void StepPastHalt(Z80Context& cx) {
  const std::uint16_t pc = cx.pc;
  if (*reinterpret_cast<const std::uint8_t*>(cx.fetch[pc >> 8] + pc) == 0x76) cx.pc = static_cast<std::uint16_t>(pc + 1);
}

// An acceptance takes the processor's time: inside a run from its budget, between
// runs from the next one.
void Charge(Z80RunState& run, int cycles) {
  if (run.running) {
    run.remaining -= cycles;
  } else {
    run.owed += cycles;
  }
}

void PushPc(Z80& cpu) {
  Z80Context& cx = cpu.context;
  const std::uint16_t pc = cx.pc;
  cx.sp = static_cast<std::uint16_t>(cx.sp - 1);
  z80core::WriteByte(cpu, cx.sp, static_cast<std::uint8_t>(pc >> 8));
  cx.sp = static_cast<std::uint16_t>(cx.sp - 1);
  z80core::WriteByte(cpu, cx.sp, static_cast<std::uint8_t>(pc));
}

}  // namespace

void z80core::AcceptInterrupt(Z80& cpu) {
  Z80Context& cx = cpu.context;
  cx.iff1 = cx.iff2 = 0;
  StepPastHalt(cx);
  PushPc(cpu);
  switch (cx.im) {
    case 0:
      // The vector byte is executed as an RST; any other byte still jumps the same way.
      cx.pc = static_cast<std::uint8_t>(cx.vector - 0xC7);
      Charge(cpu.run, 13);
      break;
    case 1:
      cx.pc = 0x0038;
      Charge(cpu.run, 13);
      break;
    default: {
      Charge(cpu.run, 19);
      const auto table = static_cast<std::uint16_t>(cx.i << 8 | cx.vector);
      const std::uint8_t low = z80core::ReadByte(cpu, table);
      const std::uint8_t high = z80core::ReadByte(cpu, static_cast<std::uint16_t>(table + 1));
      cx.pc = static_cast<std::uint16_t>(high << 8 | low);
      break;
    }
  }
}

void z80_assert_irq(Z80& cpu, std::uint8_t vector) {
  Z80Context& cx = cpu.context;
  cx.irqLine = 1;
  cx.vector = vector;
  if (cx.iff1 != 0) z80core::AcceptInterrupt(cpu);
}

void z80_clear_irq(Z80& cpu) { cpu.context.irqLine = 0; }

void z80_pulse_nmi(Z80& cpu) {
  Z80Context& cx = cpu.context;
  cx.iff1 = 0;
  StepPastHalt(cx);
  PushPc(cpu);
  cx.pc = 0x0066;
  Charge(cpu.run, 11);
}

int z80_cycles_done(const Z80& cpu) { return cpu.run.requested - cpu.run.remaining - cpu.run.hidden; }

void z80_halt_slice(Z80& cpu) {
  Z80RunState& run = cpu.run;
  if (!run.running) return;
  run.requested -= run.remaining + run.hidden;
  run.remaining = 0;
  run.hidden = 0;
}
