// Interrupt acceptance: at z80_assert_irq, at EI, by mode; NMI; RETI/RETN.
#include "z80_fixture.h"

namespace {

int retiCalls = 0;
void CountReti(void*) { ++retiCalls; }

class Z80InterruptTest : public Z80Test {
 protected:
  // The CPU as a running program leaves it: PC somewhere, interrupts enabled.
  void Enabled(std::uint8_t mode, std::uint16_t pc = 0x0123) {
    SetReg(kZ80RegPC, pc);
    SetReg(kZ80RegIM, mode);
    SetReg(kZ80RegIFF1, 1);
    SetReg(kZ80RegIFF2, 1);
  }
  std::uint16_t Pushed() const { return PeekWord(static_cast<std::uint16_t>(Reg(kZ80RegSP))); }
};

TEST_F(Z80InterruptTest, AcceptedAtOnceByMode) {
  Poke(0x1234, {0x78, 0x56});
  const struct {
    std::uint8_t mode;
    std::uint8_t vector;
    std::uint16_t target;
  } cases[] = {
      {1, 0xFF, 0x0038}, {1, 0x00, 0x0038},  // IM 1 ignores the vector
      {0, 0xFF, 0x0038}, {0, 0xCF, 0x0008},  // IM 0 runs the vector as RST
      {0, 0x00, 0x0039},                     // not an RST: still (vector - 0xC7) mod 256
      {2, 0x34, 0x5678},                     // IM 2: word at I * 256 + vector
  };
  for (const auto& test : cases) {
    SetReg(kZ80RegSP, 0xF000);
    SetReg(kZ80RegIR, 0x1200);
    Enabled(test.mode);
    z80_assert_irq(cpu, test.vector);
    EXPECT_EQ(Reg(kZ80RegPC), test.target) << int(test.mode) << " " << int(test.vector);
    EXPECT_EQ(Reg(kZ80RegSP), 0xEFFEu);
    EXPECT_EQ(Pushed(), 0x0123u);
    EXPECT_EQ(Reg(kZ80RegIFF1), 0u);
    EXPECT_EQ(Reg(kZ80RegIFF2), 0u);
    // The line stays up until the driver lowers it.
    EXPECT_EQ(Reg(kZ80RegIrqLine), 1u);
    EXPECT_EQ(Reg(kZ80RegVector), test.vector);
    z80_clear_irq(cpu);
    EXPECT_EQ(Reg(kZ80RegIrqLine), 0u);
  }
}

TEST_F(Z80InterruptTest, DisabledInterruptWaitsForEiAndIsTakenAfterTheNextInstruction) {
  Program({0xFB, 0x3C, 0x3C});  // EI; INC A; INC A
  SetReg(kZ80RegIM, 1);
  z80_assert_irq(cpu, 0xFF);
  EXPECT_EQ(Reg(kZ80RegPC), 0x0100u);  // only the line and vector are stored
  EXPECT_EQ(Reg(kZ80RegSP), 0xF000u);
  EXPECT_EQ(z80_run(cpu, 5), 21);  // EI and INC A, then the 13 cycles of acceptance
  EXPECT_EQ(Reg(kZ80RegPC), 0x0038u);
  EXPECT_EQ(Pushed(), 0x0102u);
  EXPECT_EQ(Reg(kZ80RegAF) >> 8, 1u);  // one INC A ran first
  EXPECT_EQ(Reg(kZ80RegIFF1), 0u);

  // A handler's EI; RETI returns before the interrupt still pending is taken
  // again, so the stack does not grow.
  Program({0xFB, 0xED, 0x4D}, 0x0038);
  EXPECT_EQ(z80_run(cpu, 5), 31);
  EXPECT_EQ(Reg(kZ80RegPC), 0x0038u);
  EXPECT_EQ(Reg(kZ80RegSP), 0xEFFEu);
  EXPECT_EQ(Pushed(), 0x0102u);

  // EI at the end of a budget: the run goes on for the next instruction and
  // the interrupt (overrunning the budget, as a last instruction may).
  Program({0xFB, 0x3C, 0x3C}, 0x0300);
  SetReg(kZ80RegSP, 0xF000);
  SetReg(kZ80RegAF, 0);
  EXPECT_EQ(z80_run(cpu, 0), 21);
  EXPECT_EQ(Reg(kZ80RegPC), 0x0038u);
  EXPECT_EQ(Pushed(), 0x0302u);
  EXPECT_EQ(Reg(kZ80RegAF) >> 8, 1u);

  // EI; DI: never taken.
  Program({0xFB, 0xF3, 0x00}, 0x0400);
  z80_run(cpu, 20);
  EXPECT_EQ(Reg(kZ80RegPC), 0x0405u);  // EI, DI and three NOPs
  EXPECT_EQ(Reg(kZ80RegIFF1), 0u);
}

TEST_F(Z80InterruptTest, AcceptanceTakesItsCyclesFromTheNextRun) {
  const struct {
    std::uint8_t mode;
    int cycles;
  } cases[] = {{0, 13}, {1, 13}, {2, 19}};
  for (const auto& test : cases) {
    Poke(0x0038, {0x00});        // a NOP where every mode lands
    Poke(0x12FF, {0x38, 0x00});  // mode 2: the word at I * 256 + 0xFF
    SetReg(kZ80RegIR, 0x1200);
    SetReg(kZ80RegSP, 0xF000);
    Enabled(test.mode, 0x0100);
    z80_assert_irq(cpu, 0xFF);  // mode 0: RST 38
    EXPECT_EQ(Reg(kZ80RegPC), 0x0038u) << int{test.mode};
    EXPECT_EQ(z80_run(cpu, 0), test.cycles + 4) << int{test.mode};
    z80_clear_irq(cpu);
  }
}

int cyclesSeenByHandler = -1;
void EndSliceOnWrite(void* context, std::uint16_t, std::uint8_t) {
  Z80& cpu = FixtureOf(context).cpu;
  cyclesSeenByHandler = z80_cycles_done(cpu);
  z80_halt_slice(cpu);
}

TEST_F(Z80InterruptTest, TheInstructionAfterEiSeesTheRunsTrueCountAndMayEndIt) {
  z80_port_writer(cpu, EndSliceOnWrite);
  Program({0xFB, 0xD3, 0x10, 0x00, 0x00});  // EI; OUT (0x10),A; NOP; NOP
  SetReg(kZ80RegIM, 1);
  z80_assert_irq(cpu, 0xFF);
  EXPECT_EQ(z80_run(cpu, 100), 4 + 11 + 13);  // ended after the OUT, the interrupt still taken
  EXPECT_EQ(cyclesSeenByHandler, 4);
  EXPECT_EQ(Reg(kZ80RegPC), 0x0038u);
  EXPECT_EQ(Pushed(), 0x0103u);
  EXPECT_EQ(z80_cycles_done(cpu), 28);
}

TEST_F(Z80InterruptTest, EiWithTheLineDownOnlyEnables) {
  Program({0xFB, 0x3C});
  SetReg(kZ80RegIM, 1);
  z80_assert_irq(cpu, 0xFF);
  z80_clear_irq(cpu);
  EXPECT_EQ(z80_run(cpu, 5), 8);
  EXPECT_EQ(Reg(kZ80RegPC), 0x0102u);
  EXPECT_EQ(Reg(kZ80RegIFF1), 1u);
  EXPECT_EQ(Reg(kZ80RegIFF2), 1u);
}

TEST_F(Z80InterruptTest, InterruptOnHaltReturnsPastIt) {
  Program({0x76});
  SetReg(kZ80RegIFF1, 1);
  SetReg(kZ80RegIM, 1);
  z80_run(cpu, 1000);
  EXPECT_EQ(Reg(kZ80RegPC), 0x0100u);
  z80_assert_irq(cpu, 0xFF);
  EXPECT_EQ(Reg(kZ80RegPC), 0x0038u);
  EXPECT_EQ(Pushed(), 0x0101u);

  // EI; HALT with the line already up: one idle step on the HALT, then the
  // interrupt, returning past the HALT.
  SetReg(kZ80RegSP, 0xF000);
  Program({0xFB, 0x76}, 0x0200);
  // The acceptance above, taken between runs, is paid by this run: 13, then EI,
  // the HALT's idle step and the second acceptance.
  EXPECT_EQ(z80_run(cpu, 20), 34);
  EXPECT_EQ(Reg(kZ80RegPC), 0x0038u);
  EXPECT_EQ(Pushed(), 0x0202u);
}

TEST_F(Z80InterruptTest, DiBlocksAcceptance) {
  Program({0xF3});
  Enabled(1, 0x0100);
  z80_run(cpu, 0);
  z80_assert_irq(cpu, 0xFF);
  EXPECT_EQ(Reg(kZ80RegPC), 0x0101u);
  EXPECT_EQ(Reg(kZ80RegIFF1), 0u);
  EXPECT_EQ(Reg(kZ80RegIFF2), 0u);
}

TEST_F(Z80InterruptTest, NmiKeepsIff2AndRetnRestoresIt) {
  Program({0x76});
  Enabled(1, 0x0100);
  z80_pulse_nmi(cpu);
  EXPECT_EQ(Reg(kZ80RegPC), 0x0066u);
  EXPECT_EQ(Pushed(), 0x0101u);  // stepped past the HALT
  EXPECT_EQ(Reg(kZ80RegIFF1), 0u);
  EXPECT_EQ(Reg(kZ80RegIFF2), 1u);
  Poke(0x0066, {0xED, 0x45});  // RETN
  EXPECT_EQ(z80_run(cpu, 0), 25);  // the NMI's 11 cycles, then RETN
  EXPECT_EQ(Reg(kZ80RegPC), 0x0101u);
  EXPECT_EQ(Reg(kZ80RegIFF1), 1u);
}

TEST_F(Z80InterruptTest, RetiPopsCopiesIff2AndCallsTheHook) {
  retiCalls = 0;
  z80_reti_hook(cpu, CountReti);
  Program({0xED, 0x4D, 0xED, 0x4D});
  SetReg(kZ80RegSP, 0xE000);
  Poke(0xE000, {0x02, 0x01});
  SetReg(kZ80RegIFF2, 1);
  z80_run(cpu, 0);
  EXPECT_EQ(Reg(kZ80RegPC), 0x0102u);
  EXPECT_EQ(Reg(kZ80RegIFF1), 1u);
  EXPECT_EQ(retiCalls, 1);
  // z80_clear_maps puts the default hook back.
  z80_clear_maps(cpu);
  z80_fetch_pages(cpu, 0, 0xFFFF, ram);
  z80_read_pages(cpu, 0, 0xFFFF, ram);
  z80_run(cpu, 0);
  EXPECT_EQ(retiCalls, 1);
}

TEST_F(Z80InterruptTest, InterruptModeOpcodes) {
  const struct {
    std::uint8_t opcode;
    std::uint32_t mode;
  } cases[] = {{0x46, 0}, {0x66, 0}, {0x56, 1}, {0x76, 1}, {0x4E, 1}, {0x6E, 1}, {0x5E, 2}, {0x7E, 2}};
  for (const auto& test : cases) {
    SetReg(kZ80RegIM, 7);
    Program({0xED, test.opcode});
    z80_run(cpu, 0);
    EXPECT_EQ(Reg(kZ80RegIM), test.mode) << std::hex << int(test.opcode);
  }
}

}  // namespace
