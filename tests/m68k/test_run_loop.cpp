// The run loop: budgets and cycle accounting, reset, STOP and halt, the
// RESET instruction, leaving program regions, trace, two instances.
#include <gtest/gtest.h>

#include "m68k_machine.h"

namespace {

constexpr std::uint16_t kNop = 0x4E71;
constexpr std::uint16_t kAddqL1D0 = 0x5280;  // ADDQ.L #1,D0: 8 cycles

TEST(M68kRunLoop, BudgetsRunWholeInstructionsAndCountTheOverrun) {
  M68kMachine m;
  m.Code(0x1000, {kAddqL1D0, kAddqL1D0, kAddqL1D0, kAddqL1D0, kAddqL1D0});
  // A budget of 0 still runs one instruction.
  EXPECT_EQ(m.Run(0), kM68kRunDone);
  EXPECT_EQ(m.ctx().data_regs[0], 1u);
  EXPECT_EQ(m.ctx().pc, 0x1002u);
  EXPECT_EQ(m.ctx().cycle_total, 8u);
  // 10 cycles of 8-cycle instructions: two run and 16 are counted; the
  // overrun is not taken from the next budget.
  EXPECT_EQ(m.Run(10), kM68kRunDone);
  EXPECT_EQ(m.ctx().data_regs[0], 3u);
  EXPECT_EQ(m.ctx().cycle_total, 24u);
  EXPECT_EQ(m.Run(1), kM68kRunDone);
  EXPECT_EQ(m.ctx().data_regs[0], 4u);
  EXPECT_EQ(m68k_read_cycles(m.cpu()), 32u);
  EXPECT_EQ(m68k_cycles(m.cpu(), 1), 32u);
  EXPECT_EQ(m.ctx().cycle_total, 0u);
}

TEST(M68kRunLoop, ResetLoadsVectorsAndKeepsCountersAndRequestVectors) {
  M68kMachine m;
  M68kContext& c = m.ctx();
  for (auto& r : c.data_regs) r = 0x55555555;
  for (auto& r : c.addr_regs) r = 0x66666666;
  c.other_sp = 0x777;
  c.sr = 0x001F;
  c.cycle_total = 123;
  c.interrupt_requests[0] = 0x08;
  c.interrupt_requests[3] = 77;
  c.read_word_map = nullptr;  // the current maps come back from the supervisor ones
  EXPECT_EQ(m68k_reset(m.cpu()), 0u);
  for (auto r : c.data_regs) EXPECT_EQ(r, 0u);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(c.addr_regs[i], 0u);
  EXPECT_EQ(c.addr_regs[7], M68kMachine::kStack);
  EXPECT_EQ(c.other_sp, 0u);
  EXPECT_EQ(c.pc, M68kMachine::kCode);
  EXPECT_EQ(c.sr, 0x2700);
  EXPECT_EQ(c.interrupt_requests[0], 0);
  EXPECT_EQ(c.interrupt_requests[3], 77);
  EXPECT_EQ(c.cycle_total, 123u);
  EXPECT_EQ(c.read_word_map, c.super_read_word_map);
}

TEST(M68kRunLoop, ResetIsRefusedOrHalts) {
  {
    M68kMachine m;
    m.ctx().super_fetch_map = nullptr;
    m.ctx().pc = 0x1234;
    EXPECT_EQ(m68k_reset(m.cpu()), 1u);
    EXPECT_EQ(m.ctx().pc, 0x1234u);  // nothing changed
  }
  {
    // Address 0 in no program region: refused and halted.
    M68kMachine m;
    m.fetch_map[0].low = 0x100;
    EXPECT_EQ(m68k_reset(m.cpu()), 1u);
    EXPECT_EQ(m.Run(100), kM68kRunHalted);
    EXPECT_EQ(m.ctx().cycle_total, 0u);
  }
  {
    // An odd initial PC halts.
    M68kMachine m;
    m.SetLong(4, 0x1001);
    EXPECT_EQ(m68k_reset(m.cpu()), 0xFFFFFFFFu);
    EXPECT_EQ(m.Run(100), kM68kRunHalted);
  }
  {
    // From inside a run (a memory handler) a reset of the same instance is refused.
    M68kMachine m;
    std::uint32_t result = 0;
    m.io_hook = [&](const IoCall&) { result = m68k_reset(m.cpu()); };
    m.Code(0x1000, {0x33C0, 0x0010, 0x0000});  // MOVE.W D0,(0x100000).L
    m.Run(0);
    EXPECT_EQ(result, 1u);
    EXPECT_EQ(m.ctx().pc, 0x1006u);
  }
}

TEST(M68kRunLoop, StopWaitsForAnyInterruptEvenMasked) {
  M68kMachine m;
  m.Code(0x1000, {0x4E72, 0x2700, kNop, kNop});  // STOP #0x2700
  EXPECT_EQ(m.Run(100), kM68kRunDone);
  EXPECT_EQ(m.ctx().cycle_total, 100u);  // the rest of the budget counts as executed
  EXPECT_EQ(m.ctx().interrupt_requests[0] & 1, 1);
  EXPECT_EQ(m.ctx().pc, 0x1004u);
  // Stopped: whole budgets pass without an instruction.
  EXPECT_EQ(m.Run(50), kM68kRunDone);
  EXPECT_EQ(m.ctx().cycle_total, 150u);
  EXPECT_EQ(m.ctx().pc, 0x1004u);
  // Level 2 is masked by 7 but still ends the stopped state.
  EXPECT_EQ(m68k_interrupt(m.cpu(), 2, -1), 0u);
  EXPECT_EQ(m.ctx().interrupt_requests[0], 0x04);
  m.Run(0);
  EXPECT_EQ(m.ctx().pc, 0x1006u);
  EXPECT_EQ(m.ctx().interrupt_requests[0], 0x04);  // still pending
}

TEST(M68kRunLoop, ResetInstructionCallsTheCallbackOrEndsTheRun) {
  M68kMachine m;
  m.Code(0x1000, {0x4E70, kNop});  // RESET
  // The callback gets the record's owner.
  int calls = 0;
  m.ctx().owner = &calls;
  m.ctx().reset_callback = [](void* owner) { ++*static_cast<int*>(owner); };
  m.Run(0);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(m.ctx().cycle_total, 132u);
  EXPECT_EQ(m.ctx().pc, 0x1002u);

  M68kMachine n;
  n.Code(0x1000, {kNop, 0x4E70, kNop});
  n.ctx().reset_callback = nullptr;
  EXPECT_EQ(n.Run(100), 0x1002u);
  EXPECT_EQ(n.ctx().pc, 0x1002u);
  EXPECT_EQ(n.ctx().cycle_total, 4u);
  EXPECT_EQ(n.Run(100), 0x1002u);  // the same instruction again
}

TEST(M68kRunLoop, JumpOutOfEveryProgramRegion) {
  M68kMachine m;
  m.Code(0x1000, {0x4EF9, 0x0030, 0x0000});  // JMP (0x300000).L
  EXPECT_EQ(m.Run(100), kM68kRunDone);
  EXPECT_EQ(m.ctx().pc, 0x300000u);
  EXPECT_EQ(m.ctx().cycle_total, 12u);
  EXPECT_EQ(m.Run(100), kM68kRunNoRegion);
  EXPECT_EQ(m.Run(100), kM68kRunNoRegion);
  EXPECT_EQ(m.ctx().pc, 0x300000u);
  EXPECT_EQ(m.ctx().cycle_total, 12u);
}

TEST(M68kRunLoop, PcKeepsItsTopByteAcrossAJump) {
  M68kMachine m;
  m.Code(0x1000, {0x4EF9, 0x0100, 0x1010});  // JMP (0x01001010).L
  m.Code(0x1010, {kNop});
  m.Run(0);
  EXPECT_EQ(m.ctx().pc, 0x01001010u);
  m.Run(0);
  EXPECT_EQ(m.ctx().pc, 0x01001012u);
}

TEST(M68kRunLoop, LeavingARegionContinuesInTheNextOne) {
  // Two program regions over the same RAM, split at 0x2000.
  M68kMachine m;
  const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(m.ram());
  m.fetch_map = {{0x0000, 0x1FFF, base}, {0x2000, 0xFFFF, base}, {0xFFFFFFFF, 0xFFFFFFFF, 0}};
  m.InstallMaps();
  m.Code(0x1FFC, {kNop, kNop, kAddqL1D0, kAddqL1D0});
  m.ctx().pc = 0x1FFC;
  m.Run(20);  // runs on past 0x1FFF
  EXPECT_EQ(m.ctx().pc, 0x2004u);
  EXPECT_EQ(m.ctx().data_regs[0], 2u);
  // A branch out of the region is looked up too.
  m.Code(0x1000, {0x6000, 0x1FFE});  // BRA.W to 0x3000
  m.Code(0x3000, {kAddqL1D0});
  m.ctx().pc = 0x1000;
  m.Run(12);
  EXPECT_EQ(m.ctx().pc, 0x3002u);
  EXPECT_EQ(m.ctx().data_regs[0], 3u);
  // Running off the end of the last region ends the slice there.
  m.Code(0xFFFC, {kNop, kNop});
  m.ctx().pc = 0xFFFC;
  EXPECT_EQ(m.Run(100), kM68kRunDone);
  EXPECT_EQ(m.ctx().pc, 0x10000u);
  EXPECT_EQ(m.Run(100), kM68kRunNoRegion);
}

TEST(M68kRunLoop, TraceTakesVectorNineAfterOneInstruction) {
  M68kMachine m;
  m.Code(0x1000, {kNop, kNop});
  m.ctx().sr = 0xA700;
  m.Run(0);
  EXPECT_EQ(m.ctx().pc, M68kMachine::Handler(9));
  EXPECT_EQ(m.ctx().sr, 0x2700);
  EXPECT_EQ(m.ctx().cycle_total, 4u + 34u);
  EXPECT_EQ(m.ctx().addr_regs[7], M68kMachine::kStack - 6);
  EXPECT_EQ(m.Word(M68kMachine::kStack - 6), 0xA700);
  EXPECT_EQ(m.Long(M68kMachine::kStack - 4), 0x1002u);
  // With budget left the handler then runs untraced.
  m.Run(20);
  EXPECT_EQ(m.ctx().pc, M68kMachine::Handler(9) + 10);
}

TEST(M68kRunLoop, HandlersSeeThePcAndTheCycleCounter) {
  M68kMachine m;
  m.Code(0x1000, {kNop, 0x33C0, 0x0010, 0x0000, kNop, kNop});  // NOP; MOVE.W D0,(0x100000).L
  std::uint32_t pc = 0, cycles = 0;
  m.io_hook = [&](const IoCall&) {
    pc = m68k_current_pc(m.cpu());
    cycles = m68k_read_cycles(m.cpu());
  };
  m.ctx().cycle_total = 1000;
  m.Run(100);
  EXPECT_EQ(pc, 0x1008u);  // just past the absolute address
  EXPECT_GE(cycles, 1004u);
  EXPECT_LE(cycles, 1004u + 16u);
  EXPECT_EQ(m68k_current_pc(m.cpu()), m.ctx().pc);
}

TEST(M68kRunLoop, EndSliceAndTakeCyclesFromAHandler) {
  M68kMachine m;
  m.Code(0x1000, {kNop, 0x33C0, 0x0010, 0x0000, kNop, kNop});
  m.io_hook = [&](const IoCall&) { m68k_end_slice(m.cpu()); };
  EXPECT_EQ(m.Run(1000), kM68kRunDone);
  EXPECT_EQ(m.ctx().pc, 0x1008u);
  EXPECT_EQ(m.ctx().cycle_total, 4u + 16u);  // only what ran

  M68kMachine n;
  n.Code(0x1000, {kNop, 0x33C0, 0x0010, 0x0000, kNop, kNop});
  std::uint32_t taken = 0;
  n.ctx().cycle_total = 500;
  n.io_hook = [&](const IoCall&) { taken = m68k_take_cycles(n.cpu()); };
  n.Run(23);  // NOP, MOVE (16), NOP: 24 cycles
  EXPECT_GE(taken, 504u);
  EXPECT_EQ(taken + n.ctx().cycle_total, 524u);  // nothing lost, nothing counted twice
}

TEST(M68kRunLoop, TwoInstancesAreIndependentAndMayDriveEachOther) {
  M68kMachine main_machine;
  M68kMachine sub_machine;
  sub_machine.Code(0x1000, {kAddqL1D0, kAddqL1D0, kAddqL1D0});
  main_machine.Code(0x1000, {0x33C0, 0x0010, 0x0000, kNop});
  // The main CPU's handler runs, resets and interrupts the sub-CPU.
  std::uint32_t run_result = 0, reset_result = 1, interrupt_result = 9, sub_d0 = 0;
  main_machine.io_hook = [&](const IoCall&) {
    M68kMachine::current = &sub_machine;
    run_result = m68k_run(sub_machine.cpu(), 16);
    sub_d0 = sub_machine.ctx().data_regs[0];
    reset_result = m68k_reset(sub_machine.cpu());
    interrupt_result = m68k_interrupt(sub_machine.cpu(), 2, -1);
    M68kMachine::current = &main_machine;
  };
  M68kMachine::current = &main_machine;
  main_machine.Run(20);
  EXPECT_EQ(run_result, kM68kRunDone);
  EXPECT_EQ(sub_d0, 2u);
  EXPECT_EQ(reset_result, 0u);
  EXPECT_EQ(interrupt_result, 0u);
  EXPECT_EQ(sub_machine.ctx().pc, 0x1000u);
  EXPECT_EQ(main_machine.ctx().pc, 0x1008u);
  EXPECT_EQ(main_machine.ctx().data_regs[0], 0u);
  EXPECT_EQ(main_machine.ctx().interrupt_requests[0], 0);
}

TEST(M68kRunLoop, InstancesAreSeparateAndReadTheirOwnMaps) {
  M68k* first = m68k_create();
  M68k* second = m68k_create();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(m68k_context_size(*first), sizeof(M68kContext));
  std::vector<std::uint8_t> ram(0x100, 0);
  const FetchRegion program[] = {{0, 0xFF, reinterpret_cast<std::uintptr_t>(ram.data())},
                                 {0xFFFFFFFF, 0xFFFFFFFF, 0}};
  ram[0] = 0x34;  // host word order: the word at 0 is 0x1234
  ram[1] = 0x12;
  M68kContext ctx{};
  ctx.super_fetch_map = program;
  m68k_set_context(*second, &ctx);
  EXPECT_EQ(m68k_peek_word(*second, 0), 0x1234u);
  EXPECT_EQ(m68k_peek_word(*second, 0x200), 0xFFFFFFFFu);
  EXPECT_EQ(m68k_interrupt(*second, 9, -1), 2u);
  EXPECT_EQ(m68k_interrupt(*first, 0, -1), 2u);
  EXPECT_EQ(m68k_live_context(*first)->interrupt_requests[0], 0) << "the other instance is untouched";
  m68k_destroy(first);
  m68k_destroy(second);
}

// A saved state holds both stack pointers, the pending requests and the held
// lines; loaded into another instance it goes on exactly as the first would.
TEST(M68kRunLoop, SavedStateCarriesOnInAnotherInstance) {
  M68kMachine a;
  a.Code(0x1000, {0x5280, 0x5280, 0x5280, 0x5280, 0x4E72, 0x2000});  // addq.l #1,d0 (x4), stop #$2000
  a.ctx().sr = 0x2000;
  a.ctx().other_sp = 0x7000;
  m68k_set_irq_level(a.cpu(), 3);
  m68k_interrupt(a.cpu(), 5, 40);
  a.ctx().sr = 0x2700;  // masked: both wait
  a.Run(8);
  M68kSavedState saved{};
  ASSERT_TRUE(m68k_save_state(a.cpu(), saved));

  M68kMachine b;
  b.Code(0x1000, {0x5280, 0x5280, 0x5280, 0x5280, 0x4E72, 0x2000});
  ASSERT_TRUE(m68k_load_state(b.cpu(), saved));
  EXPECT_EQ(b.ctx().data_regs[0], a.ctx().data_regs[0]);
  EXPECT_EQ(b.ctx().other_sp, 0x7000u);
  EXPECT_EQ(b.ctx().interrupt_requests[0], a.ctx().interrupt_requests[0]);
  EXPECT_EQ(b.ctx().interrupt_requests[5], 40);
  for (M68kMachine* m : {&a, &b}) {
    m->ctx().sr = 0x2000;  // unmasked: the request of level 5 first
    m->Run(100);
  }
  EXPECT_EQ(a.ctx().sr & 0x0700, 0x0500) << "the request was taken";
  EXPECT_EQ(b.ctx().pc, a.ctx().pc);
  EXPECT_EQ(b.ctx().sr, a.ctx().sr);
  EXPECT_EQ(b.ctx().addr_regs[7], a.ctx().addr_regs[7]);
  EXPECT_EQ(b.ctx().cycle_total, a.ctx().cycle_total);
}

}  // namespace
