// Instruction behaviour the single-instruction suite does not pin down: the
// timing model's data-dependent costs, the decimal and shift rules, the
// executed opcodes outside the published set, illegal forms and the frames
// of instruction exceptions.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "m68k_machine.h"

namespace {

// Marks an expected field as unchecked, so a real result of 0xFFFFFFFF cannot be asserted.
constexpr std::uint32_t kAny = 0xFFFFFFFF;

// One instruction run from kCode with D0, D1, A0 and SR preset. Each want field is compared unless
// it is kAny, and the CCR is compared as the low five bits of SR.
struct InstructionCase {
  const char* name;
  std::vector<std::uint16_t> code;
  std::uint32_t d0, d1, a0;
  std::uint16_t sr;  // upper byte 0x27 unless the case needs otherwise
  std::uint32_t want_d0, want_d1;
  std::uint32_t want_ccr;
  std::uint32_t want_cycles;
  std::uint32_t want_pc;
};

void PrintTo(const InstructionCase& k, std::ostream* os) { *os << k.name; }

class M68kInstruction : public ::testing::TestWithParam<InstructionCase> {};

// A fresh machine per case means cycle_total counts only this instruction and any exception entry
// it starts. Registers and SR are written after the constructor's reset, and Run(0) steps one
// instruction.
TEST_P(M68kInstruction, Runs) {
  const InstructionCase& k = GetParam();
  M68kMachine m;
  std::uint32_t address = M68kMachine::kCode;
  for (std::uint16_t w : k.code) {
    m.SetWord(address, w);
    address += 2;
  }
  M68kContext& c = m.ctx();
  c.data_regs[0] = k.d0;
  c.data_regs[1] = k.d1;
  c.addr_regs[0] = k.a0;
  c.sr = k.sr;
  m.Run(0);
  if (k.want_d0 != kAny) {
    EXPECT_EQ(c.data_regs[0], k.want_d0);
  }
  if (k.want_d1 != kAny) {
    EXPECT_EQ(c.data_regs[1], k.want_d1);
  }
  if (k.want_ccr != kAny) {
    EXPECT_EQ(c.sr & 0x1Fu, k.want_ccr);
  }
  if (k.want_cycles != kAny) {
    EXPECT_EQ(c.cycle_total, k.want_cycles);
  }
  if (k.want_pc != kAny) {
    EXPECT_EQ(c.pc, k.want_pc);
  }
}

// PC values after a one-, two- or three-word instruction at 0x1000.
constexpr std::uint32_t kNext2 = 0x1002, kNext4 = 0x1004, kNext6 = 0x1006;
std::uint32_t Vector(int v) { return M68kMachine::Handler(v); }

// Worked values: 100/7 gives 0x0002000E, with remainder 2 high and quotient 14 low, and -100/7
// gives 0xFFFEFFF2, that is -2 and -14. MULU costs 38 plus 2 per set multiplier bit, so 0xFFFF
// gives 70 and 0 gives 38. Register shift counts are taken modulo 64 at 8 plus 2 per bit: 32 costs
// 72, 33 costs 74, and 64 acts as zero and costs 8. ROXL.W by 17 rotates through all 17 bits and
// returns the value unchanged. DBF changes only the low word, taking 0x10000 to 0x1FFFF.
const InstructionCase kCases[] = {
    // name, code, d0, d1, a0, sr, want d0, want d1, want ccr, cycles, pc
    {"MuluByFfff", {0xC0C1}, 1, 0xFFFF, 0, 0x2700, 0xFFFF, kAny, 0x00, 70, kNext2},
    {"MuluByZero", {0xC0C1}, 7, 0, 0, 0x2700, 0, kAny, 0x04, 38, kNext2},
    {"MulsBy5555", {0xC1C1}, 2, 0x5555, 0, 0x2700, 0xAAAA, kAny, 0x00, 70, kNext2},
    {"DivuOverflow", {0x80C1}, 0x20000, 1, 0, 0x271D, 0x20000, kAny, 0x12, 133, kNext2},
    {"DivsMostNegativeByMinusOne", {0x81C1}, 0x80000000, 0xFFFF, 0, 0x270D, 0x80000000, kAny, 0x02, 150, kNext2},
    {"DivuRemainderAndQuotient", {0x80C1}, 100, 7, 0, 0x2700, 0x0002000E, kAny, 0x00, 133, kNext2},
    {"DivsRemainderTakesTheDividendSign", {0x81C1}, 0xFFFFFF9C, 7, 0, 0x2700, 0xFFFEFFF2, kAny, 0x08, 150, kNext2},
    {"DivuByZero", {0x80C1}, 5, 0, 0, 0x2700, 5, kAny, 0x00, 38, Vector(5)},
    {"AbcdDecimal", {0xC101}, 0x45, 0x38, 0, 0x2700, 0x83, kAny, 0x08, 6, kNext2},
    {"AbcdCarryKeepsZ", {0xC101}, 0x99, 0x01, 0, 0x2704, 0x00, kAny, 0x15, 6, kNext2},
    {"AbcdNonZeroClearsZ", {0xC101}, 0x10, 0x01, 0, 0x2704, 0x11, kAny, 0x00, 6, kNext2},
    {"SbcdBorrow", {0x8101}, 0x00, 0x01, 0, 0x2700, 0x99, kAny, 0x19, 6, kNext2},
    {"NbcdOfZeroWithXClear", {0x4800}, 0x00, 0, 0, 0x2704, 0x00, kAny, 0x04, 6, kNext2},
    {"AslSetsVWhenTheSignChanges", {0xE300}, 0x40, 0, 0, 0x2700, 0x80, kAny, 0x0A, 8, kNext2},
    {"AsrKeepsTheSign", {0xE200}, 0x80, 0, 0, 0x2700, 0xC0, kAny, 0x08, 8, kNext2},
    {"LsrLongBy32", {0xE2A8}, 0x80000000, 32, 0, 0x2700, 0, kAny, 0x15, 72, kNext2},
    {"LsrLongBy33", {0xE2A8}, 0x80000000, 33, 0, 0x2711, 0, kAny, 0x04, 74, kNext2},
    {"LsrCountZeroKeepsXClearsC", {0xE2A8}, 0x80000000, 64, 0, 0x2711, 0x80000000, kAny, 0x18, 8, kNext2},
    {"RoxlWordBy17", {0xE370}, 0x1234, 17, 0, 0x2710, 0x1234, kAny, 0x11, 40, kNext2},
    {"RoxlCountZeroCopiesX", {0xE370}, 0x1234, 0, 0, 0x2710, 0x1234, kAny, 0x11, 6, kNext2},
    {"RolWordBy16", {0xE378}, 0x0001, 16, 0, 0x2700, 0x0001, kAny, 0x01, 38, kNext2},
    {"BtstRegisterBitModulo32", {0x0300}, 0x2, 33, 0, 0x2704, kAny, kAny, 0x00, 6, kNext2},
    {"BsetLowBitsCostLess", {0x03C0}, 0x0, 3, 0, 0x2700, 0x8, kAny, 0x04, 6, kNext2},
    {"BsetHighBits", {0x03C0}, 0x0, 20, 0, 0x2700, 0x100000, kAny, 0x04, 8, kNext2},
    {"DbtNeverBranches", {0x50C8, 0xFFFE}, 3, 0, 0, 0x2700, 3, kAny, kAny, 12, kNext4},
    {"DbfExpires", {0x51C8, 0xFFFE}, 0x10000, 0, 0, 0x2700, 0x1FFFF, kAny, kAny, 14, kNext4},
    {"DbfBranches", {0x51C8, 0xFFFE}, 2, 0, 0, 0x2700, 1, kAny, kAny, 10, 0x1000},
    {"ChkNegativeTrapsWithN", {0x4181}, 0xFFFF, 3, 0, 0x2707, kAny, kAny, 0x0F, 40, Vector(6)},
    {"ChkAboveTrapsWithoutN", {0x4181}, 5, 3, 0, 0x270F, kAny, kAny, 0x07, 40, Vector(6)},
    {"ChkWithinClearsFlags", {0x4181}, 2, 3, 0, 0x271F, kAny, kAny, 0x10, 10, kNext2},
    {"ChkD0D0", {0x4180}, 5, 0, 0, 0x2700, kAny, kAny, 0x00, 10, kNext2},
    {"TrapvTaken", {0x4E76}, 0, 0, 0, 0x2702, kAny, kAny, 0x02, 38, Vector(7)},
    {"TrapvNotTaken", {0x4E76}, 0, 0, 0, 0x2700, kAny, kAny, 0x00, 4, kNext2},
    {"MoveByteFromAddressRegister", {0x1208}, 0, 0xFFFFFFFF, 0x12345680, 0x2700, kAny, 0xFFFFFF80, 0x08, 4, kNext2},
    {"BtstImmediateOnImmediate", {0x083C, 0x0003, 0x0008}, 0, 0, 0, 0x2704, kAny, kAny, 0x00, 12, kNext6},
    {"BtstImmediateOnImmediateModulo8", {0x083C, 0x000B, 0x0000}, 0, 0, 0, 0x2700, kAny, kAny, 0x04, 12, kNext6},
    {"IllegalInstruction", {0x4AFC}, 0, 0, 0, 0x2700, kAny, kAny, kAny, 34, Vector(4)},
    {"MovecIsIllegal", {0x4E7A, 0x0801}, 0, 0, 0, 0x2700, kAny, kAny, kAny, 34, Vector(4)},
    {"LaterChkFormIsIllegal", {0x4100}, 0, 0, 0, 0x2700, kAny, kAny, kAny, 34, Vector(4)},
    {"Line1010", {0xA123}, 0, 0, 0, 0x2700, kAny, kAny, kAny, 34, Vector(10)},
    {"Line1111", {0xF123}, 0, 0, 0, 0x2700, kAny, kAny, kAny, 34, Vector(11)},
    {"Trap", {0x4E43}, 0, 0, 0, 0x2700, kAny, kAny, kAny, 34, Vector(35)},
    {"MoveToCcrDropsUpperBits", {0x44FC, 0x00FF}, 0, 0, 0, 0x2700, kAny, kAny, 0x1F, 16, kNext4},
};

// Test names come from the name field, so each must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, M68kInstruction, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<InstructionCase>& param_info) { return param_info.param.name; });

// Fault-type exceptions push the faulting instruction's address, and trap-type ones push the next
// instruction's. Each case runs one instruction on a fresh machine with SR 0x2704. It expects the
// six bytes below kStack to hold the SR word at 0x7FFA and the PC long at 0x7FFC, with A7 left at
// 0x7FFA.
TEST(M68kInstructionFrames, FaultsPushTheirOwnAddressTrapsTheNext) {
  struct Case {
    std::uint16_t opcode;
    std::uint32_t d0, d1;
    std::uint32_t pushed_pc;
  };
  // D0 = 0x8000 is negative as a word, so it falls below CHK's lower bound of 0.
  const Case cases[] = {
      {0x4AFC, 0, 0, 0x1000},       // ILLEGAL: the instruction itself
      {0xA000, 0, 0, 0x1000},       // line 1010: the instruction itself
      {0x80C1, 0, 0, 0x1002},       // DIVU D1,D0 by zero: the next one
      {0x4181, 0x8000, 0, 0x1002},  // CHK D1,D0 below 0: the next one
      {0x4E40, 0, 0, 0x1002},       // TRAP #0: the next one
  };
  for (const Case& k : cases) {
    M68kMachine m;
    m.SetWord(0x1000, k.opcode);
    m.ctx().data_regs[0] = k.d0;
    m.ctx().data_regs[1] = k.d1;
    m.ctx().sr = 0x2704;
    m.Run(0);
    EXPECT_EQ(m.Long(M68kMachine::kStack - 4), k.pushed_pc) << std::hex << k.opcode;
    // Only the upper byte is checked, and it must still be the 0x27 the instruction ran with.
    EXPECT_EQ(m.Word(M68kMachine::kStack - 6) & 0xFF00, 0x2700) << std::hex << k.opcode;
    EXPECT_EQ(m.ctx().addr_regs[7], M68kMachine::kStack - 6);
  }
}

// The frame at 0x7000 is built by hand: SR 0x0015 (S clear, with X, Z and C set), then PC 0x2000.
// RTE pops six bytes, and because the new SR leaves supervisor mode the stacks swap: A7 takes the
// user pointer 0x6000 and other_sp keeps the supervisor pointer 0x7006.
TEST(M68kInstructionFrames, RteReturnsToUserModeAndItsStack) {
  M68kMachine m;
  m.ctx().other_sp = 0x6000;  // user stack
  m.SetWord(0x7000, 0x0015);  // SR: user mode, flags X Z C
  m.SetLong(0x7002, 0x2000);
  m.ctx().addr_regs[7] = 0x7000;
  m.Code(0x1000, {0x4E73});
  m.Code(0x2000, {0x4E71});
  m.Run(0);
  EXPECT_EQ(m.ctx().sr, 0x0015);
  EXPECT_EQ(m.ctx().pc, 0x2000u);
  EXPECT_EQ(m.ctx().addr_regs[7], 0x6000u);
  EXPECT_EQ(m.ctx().other_sp, 0x7006u);
  EXPECT_EQ(m.ctx().cycle_total, 20u);
}

// Byte accesses through A7 move it by 2, from 0x8000 to 0x8002 and back, while A6 moves by 1. Each
// Run(0) steps one of the three instructions.
TEST(M68kInstructionSteps, ByteAccessesThroughA7MoveItByTwo) {
  M68kMachine m;
  m.Code(0x1000, {0x101F, 0x1027, 0x101E});  // MOVE.B (A7)+,D0; MOVE.B -(A7),D0; MOVE.B (A6)+,D0
  m.ctx().addr_regs[6] = 0x5000;
  m.Run(0);
  EXPECT_EQ(m.ctx().addr_regs[7], M68kMachine::kStack + 2);
  m.Run(0);
  EXPECT_EQ(m.ctx().addr_regs[7], M68kMachine::kStack);
  m.Run(0);
  EXPECT_EQ(m.ctx().addr_regs[6], 0x5001u);
}

// MOVEM.W into an address register sign-extends 0x8001 to 0xFFFF8001 and advances A1 by 2.
TEST(M68kInstructionSteps, MovemSignExtendsAndStoresTheOldAddress) {
  M68kMachine m;
  m.SetWord(0x5000, 0x8001);
  m.ctx().addr_regs[1] = 0x5000;
  m.ctx().addr_regs[0] = 0x6000;
  m.Code(0x1000, {0x4C99, 0x0100});  // MOVEM.W (A1)+,A0
  m.Run(0);
  EXPECT_EQ(m.ctx().addr_regs[0], 0xFFFF8001u);
  EXPECT_EQ(m.ctx().addr_regs[1], 0x5002u);
  EXPECT_EQ(m.ctx().cycle_total, 16u);

  // A pre-decrement MOVEM that stores its own base register writes the initial 0x6000, not the
  // decremented value. The two longs take A0 to 0x5FF8, with A0 stored at the lower address.
  M68kMachine n;
  n.ctx().addr_regs[0] = 0x6000;
  n.ctx().addr_regs[1] = 0x1111;
  n.Code(0x1000, {0x48E0, 0x00C0});  // MOVEM.L A0-A1,-(A0)
  n.Run(0);
  EXPECT_EQ(n.ctx().addr_regs[0], 0x5FF8u);
  EXPECT_EQ(n.Long(0x5FF8), 0x6000u);
  EXPECT_EQ(n.Long(0x5FFC), 0x1111u);
  EXPECT_EQ(n.ctx().cycle_total, 24u);

  // In post-increment mode the address register ends with the final address
  // even when it is also loaded.
  M68kMachine p;
  // The loaded 0xDEADBEEF is overwritten by the post-increment, which leaves 0x5004.
  p.SetLong(0x5000, 0xDEADBEEF);
  p.ctx().addr_regs[1] = 0x5000;
  p.Code(0x1000, {0x4CD9, 0x0200});  // MOVEM.L (A1)+,A1
  p.Run(0);
  EXPECT_EQ(p.ctx().addr_regs[1], 0x5004u);
}

// Bit number 9 on a memory byte becomes 9 mod 8 = 1, so the byte at 0x5001 goes from 0 to 0x02.
TEST(M68kInstructionSteps, BitNumbersOfMemoryAreModuloEight) {
  M68kMachine m;
  m.ctx().addr_regs[0] = 0x5001;
  m.ctx().data_regs[1] = 9;
  m.Code(0x1000, {0x03D0});  // BSET D1,(A0)
  m.Run(0);
  EXPECT_EQ(m.Byte(0x5001), 0x02);
  EXPECT_EQ(m.ctx().sr & 0x04, 0x04);  // the bit was clear
  EXPECT_EQ(m.ctx().cycle_total, 12u);
}

// TAS sets the flags from the byte before writing it: 0 gives Z alone (0x04), then setting bit 7
// makes the byte 0x80.
TEST(M68kInstructionSteps, TasSetsTheHighBitAfterTesting) {
  M68kMachine m;
  m.ctx().addr_regs[0] = 0x5000;
  m.SetWord(0x5000, 0x0000);
  m.Code(0x1000, {0x4AD0});  // TAS (A0)
  m.Run(0);
  EXPECT_EQ(m.Byte(0x5000), 0x80);
  EXPECT_EQ(m.ctx().sr & 0x0F, 0x04);
}

}  // namespace
