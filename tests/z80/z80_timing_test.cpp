// Cycle costs, the budget rule and HALT's use of the budget.
#include <string>

#include "z80_fixture.h"

namespace {

// One cost case: the bytes are stored from 0x0100, AF and BC are loaded before the step, and cost
// is the cycle count z80_run must return for that single instruction.
struct CostCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
  std::uint16_t af;
  std::uint16_t bc;
  int cost;
};

class Z80CostTest : public Z80Test, public ::testing::WithParamInterface<CostCase> {};

// A budget of zero still runs exactly one instruction and returns its cycles. HL, DE and IX point
// at 0x2000, 0x3000 and 0x4000, so memory operands stay clear of the code at 0x0100.
TEST_P(Z80CostTest, BudgetZeroRunsOneInstructionAndReturnsItsCost) {
  const CostCase& test = GetParam();
  for (std::size_t i = 0; i < test.bytes.size(); ++i) ram[0x0100 + i] = test.bytes[i];
  SetReg(kZ80RegPC, 0x0100);
  SetReg(kZ80RegAF, test.af);
  SetReg(kZ80RegBC, test.bc);
  SetReg(kZ80RegHL, 0x2000);
  SetReg(kZ80RegDE, 0x3000);
  SetReg(kZ80RegIX, 0x4000);
  EXPECT_EQ(z80_run(cpu, 0), test.cost);
}

// These are flag bits in the low byte of AF. With AF = kZ the NZ conditions fail, so RET NZ costs
// 5 instead of 11.
constexpr std::uint16_t kZ = 0x0040;
constexpr std::uint16_t kCarry = 0x0001;

// DJNZ with BC 0x0200 takes B from 2 to 1 and jumps for 13, while 0x0100 reaches 0 and falls
// through for 8. LDIR with BC 2 repeats for 21, while BC 1 ends for 16. A prefix before a plain
// opcode adds 4, so DD 00 costs 8. DD before FD is charged alone as 4, and DD before ED 44 costs
// 12.
INSTANTIATE_TEST_SUITE_P(
    PublishedCounts, Z80CostTest,
    ::testing::Values(
        CostCase{"Nop", {0x00}, 0, 0, 4}, CostCase{"PopBc", {0xC1}, 0, 0, 10},
        CostCase{"AddAn", {0xC6, 0x01}, 0, 0, 7}, CostCase{"LdNnBc", {0xED, 0x43, 0x00, 0x20}, 0, 0, 20},
        CostCase{"RetNzTaken", {0xC0}, 0, 0, 11}, CostCase{"RetNzNotTaken", {0xC0}, kZ, 0, 5},
        CostCase{"CallNzTaken", {0xC4, 0x00, 0x20}, 0, 0, 17},
        CostCase{"CallNzNotTaken", {0xC4, 0x00, 0x20}, kZ, 0, 10},
        CostCase{"JrCTaken", {0x38, 0x05}, kCarry, 0, 12}, CostCase{"JrCNotTaken", {0x38, 0x05}, 0, 0, 7},
        CostCase{"DjnzTaken", {0x10, 0xFE}, 0, 0x0200, 13}, CostCase{"DjnzNotTaken", {0x10, 0xFE}, 0, 0x0100, 8},
        CostCase{"JpZEitherWay", {0xCA, 0x00, 0x20}, 0, 0, 10}, CostCase{"Rst", {0xFF}, 0, 0, 11},
        CostCase{"ExSpHl", {0xE3}, 0, 0, 19}, CostCase{"IncMemHl", {0x34}, 0, 0, 11},
        CostCase{"LdMemHlN", {0x36, 0x01}, 0, 0, 10}, CostCase{"LdirRepeats", {0xED, 0xB0}, 0, 2, 21},
        CostCase{"LdirLastPass", {0xED, 0xB0}, 0, 1, 16}, CostCase{"CpirLastPass", {0xED, 0xB1}, 0, 5, 16},
        CostCase{"OtirRepeats", {0xED, 0xB3}, 0, 0x0210, 21}, CostCase{"InAn", {0xDB, 0x10}, 0, 0, 11},
        CostCase{"OutCA", {0xED, 0x79}, 0, 0, 12}, CostCase{"Retn", {0xED, 0x45}, 0, 0, 14},
        CostCase{"LdAI", {0xED, 0x57}, 0, 0, 9}, CostCase{"Rrd", {0xED, 0x67}, 0, 0, 18},
        CostCase{"SbcHlBc", {0xED, 0x42}, 0, 0, 15}, CostCase{"Im1", {0xED, 0x56}, 0, 0, 8},
        CostCase{"UndefinedEd", {0xED, 0x00}, 0, 0, 8}, CostCase{"UndefinedEd77", {0xED, 0x77}, 0, 0, 8},
        CostCase{"BitRegister", {0xCB, 0x40}, 0, 0, 8}, CostCase{"BitMemHl", {0xCB, 0x46}, 0, 0, 12},
        CostCase{"SetMemHl", {0xCB, 0xC6}, 0, 0, 15}, CostCase{"LdIxNn", {0xDD, 0x21, 0, 0}, 0, 0, 14},
        CostCase{"LdIxhN", {0xDD, 0x26, 0x05}, 0, 0, 11}, CostCase{"IncIyl", {0xFD, 0x2C}, 0, 0, 8},
        CostCase{"AddAIxh", {0xDD, 0x84}, 0, 0, 8}, CostCase{"LdBIxd", {0xDD, 0x46, 0x01}, 0, 0, 19},
        CostCase{"IncIxd", {0xDD, 0x34, 0x01}, 0, 0, 23}, CostCase{"LdIxdN", {0xDD, 0x36, 0x01, 0x02}, 0, 0, 19},
        CostCase{"AddIxBc", {0xDD, 0x09}, 0, 0, 15}, CostCase{"PushIx", {0xDD, 0xE5}, 0, 0, 15},
        CostCase{"PopIx", {0xDD, 0xE1}, 0, 0, 14}, CostCase{"ExSpIx", {0xDD, 0xE3}, 0, 0, 23},
        CostCase{"JpIx", {0xDD, 0xE9}, 0, 0, 8}, CostCase{"LdSpIx", {0xDD, 0xF9}, 0, 0, 10},
        CostCase{"RlcIxd", {0xDD, 0xCB, 0x01, 0x06}, 0, 0, 23},
        CostCase{"RlcIxdCopyToB", {0xDD, 0xCB, 0x01, 0x00}, 0, 0, 23},
        CostCase{"BitIxd", {0xDD, 0xCB, 0x01, 0x46}, 0, 0, 20},
        CostCase{"PrefixOnNop", {0xDD, 0x00}, 0, 0, 8}, CostCase{"PrefixOnIncB", {0xFD, 0x04}, 0, 0, 8},
        CostCase{"PrefixOnExDeHl", {0xDD, 0xEB}, 0, 0, 8}, CostCase{"PrefixBeforePrefix", {0xDD, 0xFD, 0x23}, 0, 0, 4},
        CostCase{"PrefixBeforeEd", {0xDD, 0xED, 0x44}, 0, 0, 12},
        CostCase{"PrefixBeforeHalt", {0xDD, 0x76}, 0, 0, 8}),
    [](const ::testing::TestParamInfo<CostCase>& test) { return std::string(test.param.name); });

// Each NOP costs 4, so a budget of 10 leaves 6, 2 and then -2, and three run for 12. A budget of 8
// ends at exactly 0 after two. z80_cycles_done then reports 8, which is the last run only and not
// 20.
TEST_F(Z80Test, RunEndsWhenTheBudgetReachesZeroOrBelow) {
  // NOPs everywhere: a budget of 10 runs three and reports the overrun.
  SetReg(kZ80RegPC, 0x0100);
  EXPECT_EQ(z80_run(cpu, 10), 12);
  EXPECT_EQ(Reg(kZ80RegPC), 0x0103u);
  EXPECT_EQ(z80_run(cpu, 8), 8);
  EXPECT_EQ(Reg(kZ80RegPC), 0x0105u);
  EXPECT_EQ(z80_cycles_done(cpu), 8);
  // Negative budgets behave as zero: one instruction.
  EXPECT_EQ(z80_run(cpu, -50), 4);
}

// With a budget of 30, the remainder after 8, 16 and 34 cycles is 22, 14 and -4, so all three
// instructions run. The last costs 4 for DD plus 14 for LD IY,nn, and B goes from 1 to 2.
TEST_F(Z80Test, IndexPrefixOnOtherOpcodesRunsThemUnprefixed) {
  // DD 04: INC B; DD EB: EX DE,HL (not IX); DD FD 21: the second prefix wins.
  Program({0xDD, 0x04, 0xDD, 0xEB, 0xDD, 0xFD, 0x21, 0x34, 0x12});
  SetReg(kZ80RegBC, 0x0100);
  SetReg(kZ80RegDE, 0x1111);
  SetReg(kZ80RegHL, 0x2222);
  SetReg(kZ80RegIX, 0x3333);
  EXPECT_EQ(z80_run(cpu, 30), 8 + 8 + 18);
  EXPECT_EQ(Reg(kZ80RegBC), 0x0200u);
  EXPECT_EQ(Reg(kZ80RegDE), 0x2222u);
  EXPECT_EQ(Reg(kZ80RegHL), 0x1111u);
  EXPECT_EQ(Reg(kZ80RegIX), 0x3333u);
  EXPECT_EQ(Reg(kZ80RegIY), 0x1234u);
}

// Each repeating LDIR pass costs 21 and leaves PC on the LDIR. A budget of 50 leaves 29, 8 and
// -13, so three bytes are copied and BC falls from 10 to 7.
TEST_F(Z80Test, RepeatingBlockInstructionStopsWhenTheBudgetRunsOutAndResumes) {
  Program({0xED, 0xB0, 0x76});  // LDIR; HALT
  for (int i = 0; i < 10; ++i) ram[0x2000 + i] = static_cast<std::uint8_t>(i + 1);
  SetReg(kZ80RegHL, 0x2000);
  SetReg(kZ80RegDE, 0x3000);
  SetReg(kZ80RegBC, 10);
  EXPECT_EQ(z80_run(cpu, 50), 3 * 21);
  EXPECT_EQ(Reg(kZ80RegPC), 0x0100u);
  EXPECT_EQ(Reg(kZ80RegBC), 7u);
  EXPECT_EQ(Peek(0x3002), 3);
  EXPECT_EQ(Peek(0x3003), 0);
  // A budget of 127 leaves 1 after six repeats. The final pass with BC 1 therefore runs too,
  // adding 16 and moving PC to the HALT.
  EXPECT_EQ(z80_run(cpu, 6 * 21 + 1), 6 * 21 + 16);  // six more repeats, then the last pass
  EXPECT_EQ(Reg(kZ80RegPC), 0x0102u);
  EXPECT_EQ(Reg(kZ80RegBC), 0u);
  EXPECT_EQ(Reg(kZ80RegDE), 0x300Au);
  EXPECT_EQ(Peek(0x3009), 10);
  EXPECT_EQ(Reg(kZ80RegAF) & 0x04, 0u);  // P/V: BC reached zero
}

// FD and DD alternate, each prefix is charged 4 and moves PC by one, so a budget of 1000 covers
// exactly 250 of them.
TEST_F(Z80Test, MemoryFullOfPrefixesStillSpendsTheBudget) {
  for (unsigned i = 0; i < 0x10000; ++i) ram[i] = (i & 1) != 0 ? 0xDD : 0xFD;
  SetReg(kZ80RegPC, 0x0100);
  EXPECT_EQ(z80_run(cpu, 1000), 1000);
  EXPECT_EQ(Reg(kZ80RegPC), 0x0100u + 250);
}

// HALT keeps PC and spends the largest multiple of 4 not above the budget, plus one more step. So
// 100 gives 104, 99 gives 96 + 4 = 100, and 0 gives 4. Unlike NOPs, an exact multiple still takes
// an extra step.
TEST_F(Z80Test, HaltSpendsTheBudgetInFourCycleStepsAndStays) {
  const struct {
    int budget;
    int used;
  } cases[] = {{100, 104}, {102, 104}, {103, 104}, {99, 100}, {0, 4}};
  for (const auto& test : cases) {
    Program({0x76});
    EXPECT_EQ(z80_run(cpu, test.budget), test.used) << test.budget;
    EXPECT_EQ(Reg(kZ80RegPC), 0x0100u);
  }
  // After a few instructions the rule applies to what is left.
  Program({0x00, 0x76});
  // The NOP costs 4 and leaves 46. HALT then takes 44 + 4 = 48, for 52 in all, and PC stays on the
  // HALT at 0x0101.
  EXPECT_EQ(z80_run(cpu, 50), 4 + (46 - 46 % 4 + 4));
  EXPECT_EQ(Reg(kZ80RegPC), 0x0101u);
}

}  // namespace
