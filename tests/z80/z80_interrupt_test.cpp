// Interrupt acceptance: at z80_assert_irq, at EI, by mode; NMI; RETI/RETN.
#include "z80_fixture.h"

namespace {

int retiCalls = 0;
void CountReti() { ++retiCalls; }

class Z80InterruptTest : public Z80Test {
 protected:
  // The CPU as a running program leaves it: PC somewhere, interrupts enabled.
  static void Enabled(std::uint8_t mode, std::uint16_t pc = 0x0123) {
    SetReg(kZ80RegPC, pc);
    SetReg(kZ80RegIM, mode);
    SetReg(kZ80RegIFF1, 1);
    SetReg(kZ80RegIFF2, 1);
  }
  static std::uint16_t Pushed() { return PeekWord(static_cast<std::uint16_t>(Reg(kZ80RegSP))); }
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
    z80_assert_irq(test.vector);
    EXPECT_EQ(Reg(kZ80RegPC), test.target) << int(test.mode) << " " << int(test.vector);
    EXPECT_EQ(Reg(kZ80RegSP), 0xEFFEu);
    EXPECT_EQ(Pushed(), 0x0123u);
    EXPECT_EQ(Reg(kZ80RegIFF1), 0u);
    EXPECT_EQ(Reg(kZ80RegIFF2), 0u);
    // The line stays up until the driver lowers it.
    EXPECT_EQ(Reg(kZ80RegIrqLine), 1u);
    EXPECT_EQ(Reg(kZ80RegVector), test.vector);
    z80_clear_irq();
    EXPECT_EQ(Reg(kZ80RegIrqLine), 0u);
  }
}

TEST_F(Z80InterruptTest, DisabledInterruptWaitsForEiAndIsTakenBeforeTheNextInstruction) {
  Program({0xFB, 0x3C});  // EI; INC A
  SetReg(kZ80RegIM, 1);
  z80_assert_irq(0xFF);
  EXPECT_EQ(Reg(kZ80RegPC), 0x0100u);  // only the line and vector are stored
  EXPECT_EQ(Reg(kZ80RegSP), 0xF000u);
  EXPECT_EQ(z80_run(0), 4);  // EI costs its 4 cycles, acceptance nothing
  EXPECT_EQ(Reg(kZ80RegPC), 0x0038u);
  EXPECT_EQ(Pushed(), 0x0101u);
  EXPECT_EQ(Reg(kZ80RegAF) >> 8, 0u);  // INC A has not run yet
  EXPECT_EQ(Reg(kZ80RegIFF1), 0u);
}

TEST_F(Z80InterruptTest, EiWithTheLineDownOnlyEnables) {
  Program({0xFB, 0x3C});
  SetReg(kZ80RegIM, 1);
  z80_assert_irq(0xFF);
  z80_clear_irq();
  EXPECT_EQ(z80_run(5), 8);
  EXPECT_EQ(Reg(kZ80RegPC), 0x0102u);
  EXPECT_EQ(Reg(kZ80RegIFF1), 1u);
  EXPECT_EQ(Reg(kZ80RegIFF2), 1u);
}

TEST_F(Z80InterruptTest, InterruptOnHaltReturnsPastIt) {
  Program({0x76});
  SetReg(kZ80RegIFF1, 1);
  SetReg(kZ80RegIM, 1);
  z80_run(1000);
  EXPECT_EQ(Reg(kZ80RegPC), 0x0100u);
  z80_assert_irq(0xFF);
  EXPECT_EQ(Reg(kZ80RegPC), 0x0038u);
  EXPECT_EQ(Pushed(), 0x0101u);

  // EI; HALT with the line already up: taken right after EI, returning past the HALT.
  SetReg(kZ80RegSP, 0xF000);
  Program({0xFB, 0x76}, 0x0200);
  EXPECT_EQ(z80_run(0), 4);
  EXPECT_EQ(Reg(kZ80RegPC), 0x0038u);
  EXPECT_EQ(Pushed(), 0x0202u);
}

TEST_F(Z80InterruptTest, DiBlocksAcceptance) {
  Program({0xF3});
  Enabled(1, 0x0100);
  z80_run(0);
  z80_assert_irq(0xFF);
  EXPECT_EQ(Reg(kZ80RegPC), 0x0101u);
  EXPECT_EQ(Reg(kZ80RegIFF1), 0u);
  EXPECT_EQ(Reg(kZ80RegIFF2), 0u);
}

TEST_F(Z80InterruptTest, NmiKeepsIff2AndRetnRestoresIt) {
  Program({0x76});
  Enabled(1, 0x0100);
  z80_pulse_nmi();
  EXPECT_EQ(Reg(kZ80RegPC), 0x0066u);
  EXPECT_EQ(Pushed(), 0x0101u);  // stepped past the HALT
  EXPECT_EQ(Reg(kZ80RegIFF1), 0u);
  EXPECT_EQ(Reg(kZ80RegIFF2), 1u);
  Poke(0x0066, {0xED, 0x45});  // RETN
  EXPECT_EQ(z80_run(0), 14);
  EXPECT_EQ(Reg(kZ80RegPC), 0x0101u);
  EXPECT_EQ(Reg(kZ80RegIFF1), 1u);
}

TEST_F(Z80InterruptTest, RetiPopsCopiesIff2AndCallsTheHook) {
  retiCalls = 0;
  z80_reti_hook(CountReti);
  Program({0xED, 0x4D, 0xED, 0x4D});
  SetReg(kZ80RegSP, 0xE000);
  Poke(0xE000, {0x02, 0x01});
  SetReg(kZ80RegIFF2, 1);
  z80_run(0);
  EXPECT_EQ(Reg(kZ80RegPC), 0x0102u);
  EXPECT_EQ(Reg(kZ80RegIFF1), 1u);
  EXPECT_EQ(retiCalls, 1);
  // z80_clear_maps puts the default hook back.
  z80_clear_maps();
  z80_fetch_pages(0, 0xFFFF, ram);
  z80_read_pages(0, 0xFFFF, ram);
  z80_run(0);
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
    z80_run(0);
    EXPECT_EQ(Reg(kZ80RegIM), test.mode) << std::hex << int(test.opcode);
  }
}

}  // namespace
