// Register exchange by index, reset state, flags that the exercisers cannot see, and the
// undocumented forms' side effects.
#include <vector>

#include "z80_fixture.h"

namespace {

constexpr std::uint32_t kFlagS = 0x80, kFlagZ = 0x40, kFlagH = 0x10, kFlagP = 0x04, kFlagC = 0x01;

TEST_F(Z80Test, ResetState) {
  for (int index = 0; index <= kZ80RegIrqLine; ++index) SetReg(index, 0xFFFF);
  z80_reset_cpu(cpu);
  const std::uint32_t expected[] = {0x0040, 0, 0, 0, 0xFFFF, 0xFFFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (int index = 0; index <= kZ80RegIrqLine; ++index) EXPECT_EQ(Reg(index), expected[index]) << index;
}

TEST_F(Z80Test, RegisterIndicesTwelveToSeventeen) {
  SetReg(kZ80RegIFF1, 0x80);  // any non-zero value enables
  SetReg(kZ80RegIFF2, 2);
  SetReg(kZ80RegIR, 0x3F85);
  SetReg(kZ80RegIM, 2);
  SetReg(kZ80RegVector, 0x1CF);
  SetReg(kZ80RegIrqLine, 7);
  EXPECT_EQ(Reg(kZ80RegIFF1), 1u);
  EXPECT_EQ(Reg(kZ80RegIFF2), 1u);
  EXPECT_EQ(Reg(kZ80RegIR), 0x3F85u);
  EXPECT_EQ(Reg(kZ80RegIM), 2u);
  EXPECT_EQ(Reg(kZ80RegVector), 0xCFu);
  EXPECT_EQ(Reg(kZ80RegIrqLine), 1u);
  SetReg(kZ80RegIFF1, 0);
  SetReg(kZ80RegIrqLine, 0);
  EXPECT_EQ(Reg(kZ80RegIFF1), 0u);
  EXPECT_EQ(Reg(kZ80RegIrqLine), 0u);
  // Unknown indices read 0 and ignore writes.
  SetReg(18, 0x1234);
  SetReg(-1, 0x1234);
  EXPECT_EQ(Reg(18), 0u);
  EXPECT_EQ(Reg(-1), 0u);
  // Writing the line does not take an interrupt by itself.
  SetReg(kZ80RegIFF1, 1);
  SetReg(kZ80RegIrqLine, 1);
  EXPECT_EQ(Reg(kZ80RegPC), 0u);
}

TEST_F(Z80Test, UndocumentedFlagBitsSurvivePushPopAndExchange) {
  // ADD A,B giving 0x28; PUSH AF; POP AF; PUSH AF; EX AF,AF' twice; PUSH AF.
  Program({0x80, 0xF5, 0xF1, 0xF5, 0x08, 0x08, 0xF5});
  SetReg(kZ80RegAF, 0x2000);
  SetReg(kZ80RegBC, 0x0800);
  z80_run(cpu, 0);
  z80_run(cpu, 0);
  const std::uint16_t pushed = PeekWord(0xEFFE);
  EXPECT_EQ(pushed >> 8, 0x28);
  EXPECT_EQ(pushed & 0x28, 0x28);
  z80_run(cpu, 0);  // POP AF
  z80_run(cpu, 0);  // PUSH AF
  EXPECT_EQ(PeekWord(0xEFFE), pushed);
  z80_run(cpu, 8);  // EX AF,AF' twice
  z80_run(cpu, 0);
  EXPECT_EQ(PeekWord(0xEFFE), pushed);
  // The register interface carries all of F, so a save and restore keeps the bits.
  const std::uint32_t af = Reg(kZ80RegAF);
  EXPECT_EQ(af, pushed);
  SetReg(kZ80RegAF, 0x00FF);
  SetReg(kZ80RegSP, 0xF000);
  Program({0xF5});
  z80_run(cpu, 0);
  EXPECT_EQ(PeekWord(0xEFFE), 0x00FFu);
}

TEST_F(Z80Test, DaaAfterAdditionAndSubtraction) {
  const struct {
    std::uint8_t a;
    std::uint8_t opcode;  // ADD A,n or SUB n
    std::uint8_t n;
    std::uint8_t result;
    std::uint32_t flagsSet;
    std::uint32_t flagsClear;
  } cases[] = {
      {0x15, 0xC6, 0x27, 0x42, kFlagH, kFlagC},
      {0x10, 0xD6, 0x01, 0x09, 0x02 /*N*/, kFlagH | kFlagC},
      {0x99, 0xC6, 0x01, 0x00, kFlagZ | kFlagC | kFlagH | kFlagP, kFlagS},
      {0x00, 0xD6, 0x01, 0x99, kFlagC | kFlagS | kFlagP, kFlagZ},
  };
  for (const auto& test : cases) {
    Program({test.opcode, test.n, 0x27});
    SetReg(kZ80RegAF, static_cast<std::uint32_t>(test.a) << 8);
    z80_run(cpu, 8);
    const std::uint32_t af = Reg(kZ80RegAF);
    EXPECT_EQ(af >> 8, test.result) << std::hex << int(test.a);
    EXPECT_EQ(af & test.flagsSet, test.flagsSet) << std::hex << int(test.a);
    EXPECT_EQ(af & test.flagsClear, 0u) << std::hex << int(test.a);
  }
}

TEST_F(Z80Test, LdAIAndLdARTakePvFromIff2) {
  for (std::uint32_t iff2 : {0u, 1u}) {
    Program({0xED, 0x57});
    SetReg(kZ80RegIR, 0x8000);
    SetReg(kZ80RegAF, kFlagC | 0x02 | kFlagH);
    SetReg(kZ80RegIFF2, iff2);
    z80_run(cpu, 0);
    const std::uint32_t af = Reg(kZ80RegAF);
    EXPECT_EQ(af >> 8, 0x80u);
    EXPECT_EQ(af & 0xFF, kFlagS | kFlagC | (iff2 != 0 ? kFlagP : 0));  // H and N cleared, C kept
  }
}

TEST_F(Z80Test, RefreshRegisterFollowsTheCycleCounter) {
  // LD A,R read with 8 cycles more budget left reads 2 less; bit 7 is the one written.
  std::uint8_t readings[2];
  const int budgets[2] = {100, 108};
  for (int i = 0; i < 2; ++i) {
    Program({0xED, 0x5F});
    z80_run(cpu, budgets[i]);
    readings[i] = static_cast<std::uint8_t>(Reg(kZ80RegAF) >> 8);
  }
  EXPECT_EQ((readings[0] - readings[1]) & 0x7F, 2);
  EXPECT_EQ(readings[0] & 0x80, 0);

  Program({0x3E, 0x85, 0xED, 0x4F, 0xED, 0x5F});  // LD A,0x85; LD R,A; LD A,R
  z80_run(cpu, 20);
  EXPECT_EQ(Reg(kZ80RegAF) >> 15, 1u);
  EXPECT_EQ(Reg(kZ80RegIR) & 0xFF, 0x85u);
}

TEST_F(Z80Test, IndexCbFormsCopyTheResultIntoARegister) {
  // RLC (IX+2),B; SET 0,(IY-1),A; BIT 7,(IX+2) with C kept
  Program({0xDD, 0xCB, 0x02, 0x00, 0xFD, 0xCB, 0xFF, 0xC7, 0xDD, 0xCB, 0x02, 0x7E});
  SetReg(kZ80RegIX, 0x2000);
  SetReg(kZ80RegIY, 0x3001);
  Poke(0x2002, {0x81});
  Poke(0x3000, {0x40});
  z80_run(cpu, 0);
  EXPECT_EQ(Peek(0x2002), 0x03);
  EXPECT_EQ(Reg(kZ80RegBC) >> 8, 0x03u);
  EXPECT_EQ(Reg(kZ80RegAF) & kFlagC, kFlagC);
  z80_run(cpu, 0);
  EXPECT_EQ(Peek(0x3000), 0x41);
  EXPECT_EQ(Reg(kZ80RegAF) >> 8, 0x41u);
  z80_run(cpu, 0);
  EXPECT_EQ(Reg(kZ80RegAF) & (kFlagZ | kFlagC | kFlagH), kFlagZ | kFlagC | kFlagH);
}

TEST_F(Z80Test, ContextCopiesRoundTrip) {
  SetReg(kZ80RegHL, 0x1234);
  std::vector<std::uint8_t> saved(z80_context_bytes());
  EXPECT_EQ(saved.size(), sizeof(Z80Context));
  z80_save_context(cpu, saved.data());
  SetReg(kZ80RegHL, 0x5678);
  z80_load_context(cpu, saved.data());
  EXPECT_EQ(Reg(kZ80RegHL), 0x1234u);
}

}  // namespace
