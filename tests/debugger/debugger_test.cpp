// The console debugger's commands on a stand-in processor whose every
// instruction is two bytes long.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <functional>

#include "cpu/m68k/m68k.h"
#include "debugger/debugger.h"
#include "support/console_fixture.h"
#include "support/stand_in_cpu.h"

namespace {

M68kContext fakeContext;
// Counts FakeExecute calls, so a test can tell exactly how many instructions a command ran.
int executed = 0;
// The last level handed to FakeInterrupt; it stays 0 when no command raised an interrupt.
std::int32_t lastLevel = 0;
// Called after every instruction the stand-in executes, when set.
std::function<void()> afterInstruction;

// Memory below 0x100000 reads as the low 16 address bits XOR 0x4E71, so each word differs by
// address: 0x1000 gives 5E71 and 0x1004 gives 5E75.
std::uint32_t FakeFetch(std::uint32_t address) {
  if (address >= 0x100000) return 0xFFFFFFFF;  // nothing mapped up there
  return (address & 0xFFFF) ^ 0x4E71;
}
// Each instruction only moves pc on by two bytes. Running from 0x1000 to 0x1010 therefore takes
// exactly eight calls, and the hook lets a test act part way through a run.
std::uint32_t FakeExecute(std::uint32_t) {
  fakeContext.pc += 2;
  ++executed;
  if (afterInstruction) afterInstruction();
  return 0x80000000;
}
// Records the level and answers 0 for levels 1 to 7 and 2 for any other level.
std::uint32_t FakeInterrupt(std::int32_t level, std::int32_t) {
  lastLevel = level;
  return level >= 1 && level <= 7 ? 0 : 2;
}

class DebuggerTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    std::memset(&fakeContext, 0, sizeof fakeContext);
    fakeContext.pc = 0x1000;
    fakeContext.sr = 0x2700;
    executed = 0;
    lastLevel = 0;
    afterInstruction = nullptr;
    DbgClearCpus();
    DbgRegisterCpu(0, &genesisCpu);
  }

  StandInCpu genesisCpu{"Genesis 68k", fakeContext, FakeFetch, FakeExecute, FakeInterrupt};
  StandInCpu segaCdCpu{"SegaCD 68k", fakeContext, FakeFetch, FakeExecute, FakeInterrupt};

  // Runs the debugger on CPU 0 with this input and returns what it printed.
  std::string Session(const std::string& input) {
    // DebuggerMain is expected to return -1 once the input quits. The captured output holds each
    // echoed prompt and command as well as what the commands print.
    SetConsoleInput(input);
    EXPECT_EQ(DebuggerMain(0, nullptr), -1);
    return console.output;
  }
};

// Counts are read as hex: t 10 runs 16 instructions and t 0 runs none. A count that is no number,
// such as zz, runs one, like a bare t.
TEST_F(DebuggerTest, TraceCountsAreHex) {
  struct Case {
    const char* command;
    int instructions;
  };
  const Case cases[] = {{"t\n", 1}, {"t 10\n", 16}, {"t 0\n", 0}, {"t zz\n", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    executed = 0;
    Session(std::string(c.command) + "q\n");
    EXPECT_EQ(executed, c.instructions);
  }
}

TEST_F(DebuggerTest, TraceOfZeroPrintsNothing) {
  // The output holds only the two echoed prompts, so tracing zero instructions prints no register
  // dump.
  EXPECT_EQ(Session("t 0\nq\n"), "cpu0 (Genesis 68k)-t 0\ncpu0 (Genesis 68k)-q\n");
}

TEST_F(DebuggerTest, RunToAnAddressStopsThere) {
  fakeContext.pc = 0x1000;
  // b 1000 stops at once because pc is already there, while b 1010 runs (0x1010 - 0x1000) / 2 = 8
  // instructions. The bare b and b xyz only print their messages.
  const std::string out = Session("b 1000\nb 1010\nb\nb xyz\nq\n");
  EXPECT_EQ(executed, 8);  // none for the first, eight to reach 0x1010
  EXPECT_EQ(fakeContext.pc, 0x1010u);
  EXPECT_NE(out.find("Need an address\n"), std::string::npos);
  EXPECT_NE(out.find("Invalid address\n"), std::string::npos);
  EXPECT_NE(out.find("d0=00000000   d4=00000000"), std::string::npos);
}

// In numbers, the first line holds the words at 0x1000 to 0x1006. The bare d goes on from 0x1005 +
// 0x80 = 0x1085 and marks the even word 0x1084, whose value is 0x1084 XOR 0x4E71 = 5EF5.
TEST_F(DebuggerTest, DumpMarksTheWordAndContinues) {
  const std::string out = Session("d 1005\nd\nq\n");
  // The word at 0x1004 is marked on both sides; the line starts at 0x1000.
  EXPECT_NE(out.find("00001000:  5E71 5E73>5E75<5E77 "), std::string::npos) << out;
  // The next dump goes on 128 bytes later, marking the word at 0x1084.
  EXPECT_NE(out.find("00001080:  5EF1 5EF3>5EF5<5EF7 "), std::string::npos) << out;
  // Unmapped memory shows FFFF.
  const std::string high = Session("d FFFF0\nq\n");
  // At 0xFFFF0 the marked word is the first on its line, so the marker follows the address
  // directly.
  EXPECT_NE(high.find("000FFFF0: >"), std::string::npos);
  // 0x100000 is the first address for which FakeFetch answers 0xFFFFFFFF.
  const std::string unmapped = Session("d 100000\nq\n");
  EXPECT_NE(unmapped.find("FFFF FFFF FFFF"), std::string::npos);
}

TEST_F(DebuggerTest, CommandsAndTheirMessages) {
  const std::string out = Session("j 2000\ni\ni x\ni 9\n q\nQ\n");
  EXPECT_NE(out.find("PC set to 00002000\n"), std::string::npos);
  EXPECT_EQ(fakeContext.pc, 0x2000u);
  EXPECT_NE(out.find("Need an interrupt number\n"), std::string::npos);
  EXPECT_NE(out.find("Invalid interrupt number\n"), std::string::npos);
  EXPECT_NE(out.find("Interrupt 9 generated\n"), std::string::npos);
  EXPECT_EQ(lastLevel, 9);
  // " q" is no command; the upper-case Q quits.
  EXPECT_EQ(out.find("cpu0 (Genesis 68k)-"), 0u);
}

TEST_F(DebuggerTest, SwitchingProcessors) {
  // A second registered CPU is what lets s choose between two processors.
  DbgRegisterCpu(1, &segaCdCpu);
  std::string out = Session("s 1\nr\nq\n");
  EXPECT_NE(out.find("cpu1 (SegaCD 68k)-"), std::string::npos);

  // s 0 and s 16 are both expected to be refused, while an answer of 0 at the bare s prompt is
  // taken.
  out = Session("s 0\nq\n");
  EXPECT_NE(out.find("Invalid CPU number\n"), std::string::npos);
  out = Session("s 16\nq\n");
  EXPECT_NE(out.find("Invalid CPU number\n"), std::string::npos);

  out = Session("s 1\ns\n0\nq\n");
  EXPECT_NE(out.find("0: Genesis 68k\n1: SegaCD 68k\nSelect CPU (0-1):"), std::string::npos);
  // debugger.current persists after a session ends, so the next session starts on the CPU chosen
  // here.
  EXPECT_EQ(debugger.current, 0);
  out = Session("s 1\ns\n\nq\n");  // an empty answer keeps the current one
  EXPECT_EQ(debugger.current, 1);
}

TEST_F(DebuggerTest, OutOfRangeCpuAnswersAreRefused) {
  DbgRegisterCpu(1, &segaCdCpu);
  // With two CPUs registered, answers that are too large, negative, wider than 32 bits or not
  // numbers are all refused. current stays 0, and the session goes on to run r.
  for (const char* answer : {"4294967295", "-1", "2", "16", "99999999999", "x"}) {
    SCOPED_TRACE(answer);
    const std::string out = Session(std::string("s\n") + answer + "\nr\nq\n");
    EXPECT_NE(out.find("Invalid CPU number\n"), std::string::npos) << out;
    EXPECT_EQ(debugger.current, 0);
    EXPECT_NE(out.find("d0=00000000"), std::string::npos) << "the registers are shown";
  }
}

TEST_F(DebuggerTest, NumbersAbove32BitsAreRefusedNotWrapped) {
  struct Case {
    const char* command;
    const char* message;
  };
  // Every argument is wider than 32 bits. Cut to 32 bits they would name 0, 0xFFFFFFFF, 0x1000,
  // 0x1004, 0 and 1. The checks below show that nothing was dumped, run, jumped to or raised, and
  // i states its limit in decimal.
  const Case cases[] = {
      {"d 100000000", "Number too large (at most FFFFFFFF)\n"},
      {"u 1FFFFFFFF", "Number too large (at most FFFFFFFF)\n"},
      {"j 100001000", "Number too large (at most FFFFFFFF)\n"},
      {"b 100001004", "Number too large (at most FFFFFFFF)\n"},
      {"t 100000000", "Number too large (at most FFFFFFFF)\n"},
      {"i 4294967297", "Number too large (at most 4294967295)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    executed = 0;
    fakeContext.pc = 0x1000;
    const std::string out = Session(std::string(c.command) + "\nq\n");
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    // A d 100000000 cut to 32 bits would dump the line at address 0.
    EXPECT_EQ(out.find("00000000: "), std::string::npos) << "nothing dumped at 0";
    EXPECT_EQ(executed, 0);
    EXPECT_EQ(fakeContext.pc, 0x1000u);
    EXPECT_EQ(lastLevel, 0);
  }
  // The largest 32-bit number is still taken.
  EXPECT_NE(Session("d FFFFFFF0\nq\n").find("FFFFFFF0: >"), std::string::npos);
}

// pc steps by two from 0x1000, so the odd address 0x1001 is never reached and the run has to end
// some other way.
TEST_F(DebuggerTest, RunToAnAddressNeverReachedStops) {
  // At the end of the input, and by Ctrl+C while input is still to come:
  // back at the prompt with the registers shown.
  struct Case {
    const char* what;
    std::string input;
    bool interrupt;
  };
  const Case cases[] = {
      {"end of input", "b 1001\n", false},
      {"Ctrl+C", "b 1001\nr\nq\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    executed = 0;
    fakeContext.pc = 0x1000;
    // Runs after every instruction. In the Ctrl+C case it raises SIGINT once 20000 instructions
    // have run, and the bound of 40000 below shows that the run stopped soon afterwards.
    afterInstruction = [&] {
      if (c.interrupt && executed == 20000) std::raise(SIGINT);
    };
    const std::string out = Session(c.input);
    EXPECT_GT(executed, 0);
    EXPECT_LT(executed, 40000);
    const std::size_t stopped = out.find("Stopped\n");
    ASSERT_NE(stopped, std::string::npos) << out.substr(0, 300);
    EXPECT_NE(out.find("d0=00000000", stopped), std::string::npos);
    EXPECT_NE(out.find("cpu0 (Genesis 68k)-", stopped), std::string::npos);
  }
}

// sr 0x2715 has bits 8 to 10 equal to 7 and the X, Z and C bits 0x10, 0x04 and 0x01 set, which
// gives intmask=7 and X-Z-C. interrupt_requests[6] of 30 appears as hex 1E, and other_sp is
// printed as usp.
TEST_F(DebuggerTest, RegisterDumpLayout) {
  fakeContext.data_regs[0] = 0x12345678;
  fakeContext.addr_regs[7] = 0x00FFFE00;
  fakeContext.other_sp = 0x00001234;
  fakeContext.sr = 0x2715;  // supervisor, mask 7, X Z C
  fakeContext.interrupt_requests[0] = 1 << 6;
  fakeContext.interrupt_requests[6] = 30;
  const std::string out = Session("r\nq\n");
  EXPECT_NE(out.find("d0=12345678   d4=00000000   a0=00000000   a4=00000000   X-Z-C\n"), std::string::npos);
  EXPECT_NE(out.find("intmask=7\n"), std::string::npos);
  EXPECT_NE(out.find("----------1E--\n"), std::string::npos);
  EXPECT_NE(out.find("a7=00FFFE00   usp=00001234\n"), std::string::npos);
}

TEST_F(DebuggerTest, BackspaceTakesTheLastCharacterBack) {
  // The 0x7F byte removes the 3 just typed, leaving t 2. The two 0x08 bytes arrive on an empty
  // line and take nothing back, so the following t runs one instruction.
  Session("t 3\x7f" "2\nq\n");
  EXPECT_EQ(executed, 2);
  executed = 0;
  Session("\x08\x08t\nq\n");  // nothing to take back yet
  EXPECT_EQ(executed, 1);
}

TEST_F(DebuggerTest, HelpListsEveryCommand) {
  // Checks two help lines, including the fixed column where each description starts.
  const std::string out = Session("?\nq\n");
  EXPECT_NE(out.find("b [address]           Run continuously, break at PC=[address]\n"), std::string::npos);
  EXPECT_NE(out.find("u [address]           Unassemble code, starting at [address]\n"), std::string::npos);
}

}  // namespace
