// Interrupt requests, priority and masking, interrupts raised from memory
// handlers, servicing between runs, privilege and the supervisor/user maps.
#include <gtest/gtest.h>

#include "m68k_machine.h"

namespace {

constexpr std::uint16_t kNop = 0x4E71;
constexpr std::uint16_t kRte = 0x4E73;

TEST(M68kInterrupts, RequestArguments) {
  struct Case {
    int level, vector;
    std::uint32_t result;
    int stored;  // vector stored for the level, or -1
  };
  const Case cases[] = {
      {6, -1, 0, 30}, {3, -2, 0, 24}, {2, 64, 0, 64}, {1, 255, 0, 255}, {0, -1, 2, -1},
      {8, -1, 2, -1}, {1, 256, 2, -1}, {1, -3, 2, -1},
  };
  for (const Case& k : cases) {
    M68kMachine m;
    EXPECT_EQ(m68k_interrupt(m.cpu(), k.level, k.vector), k.result) << k.level << "," << k.vector;
    if (k.stored >= 0) {
      EXPECT_EQ(m.ctx().interrupt_requests[k.level], k.stored);
      EXPECT_EQ(m.ctx().interrupt_requests[0], 1 << k.level);
    } else {
      EXPECT_EQ(m.ctx().interrupt_requests[0], 0);
    }
  }
  // A second request for a pending level is dropped; the first vector stays.
  M68kMachine m;
  EXPECT_EQ(m68k_interrupt(m.cpu(), 6, -1), 0u);
  EXPECT_EQ(m68k_interrupt(m.cpu(), 6, 70), 1u);
  EXPECT_EQ(m.ctx().interrupt_requests[6], 30);
}

TEST(M68kInterrupts, HighestUnmaskedLevelFirstAndOnePerCheck) {
  M68kMachine m;
  m.ctx().sr = 0x2300;
  m.Code(M68kMachine::Handler(30), {kRte});  // level 6
  m68k_interrupt(m.cpu(), 4, -1);
  m68k_interrupt(m.cpu(), 6, -1);
  m68k_service_interrupts(m.cpu());
  EXPECT_EQ(m.ctx().pc, M68kMachine::Handler(30));
  EXPECT_EQ(m.ctx().sr, 0x2600);
  EXPECT_EQ(m.Word(M68kMachine::kStack - 6), 0x2300);  // the pushed SR keeps mask 3
  EXPECT_EQ(m.Long(M68kMachine::kStack - 4), M68kMachine::kCode);
  EXPECT_EQ(m.ctx().cycle_total, 44u);
  EXPECT_EQ(m.ctx().interrupt_requests[0], 0x10);
  m68k_service_interrupts(m.cpu());  // level 4 is masked by 6
  EXPECT_EQ(m.ctx().pc, M68kMachine::Handler(30));
  // The RTE restores mask 3, and level 4 is taken before anything else.
  m.Run(0);
  EXPECT_EQ(m.ctx().pc, M68kMachine::Handler(28));
  EXPECT_EQ(m.ctx().sr, 0x2400);
  EXPECT_EQ(m.Word(M68kMachine::kStack - 6), 0x2300);
  EXPECT_EQ(m.ctx().interrupt_requests[0], 0);
  EXPECT_EQ(m.ctx().cycle_total, 44u + 20u + 44u);
}

TEST(M68kInterrupts, LevelSevenIsTakenThroughMaskSeven) {
  M68kMachine m;
  m68k_interrupt(m.cpu(), 7, -2);
  m.Run(0);  // taken at the start of the run, then one handler instruction
  EXPECT_EQ(m.ctx().pc, M68kMachine::Handler(24) + 2);
  EXPECT_EQ(m.ctx().sr, 0x2700);
  EXPECT_EQ(m.ctx().cycle_total, 44u + 4u);
}

TEST(M68kInterrupts, RaisedFromAHandlerTakenAfterTheInstruction) {
  M68kMachine m;
  m.ctx().sr = 0x2000;
  m.Code(0x1000, {kNop, 0x33C0, 0x0010, 0x0000, kNop, kNop});  // NOP; MOVE.W D0,(0x100000).L
  std::uint32_t raised = 9;
  m.io_hook = [&](const IoCall&) { raised = m68k_interrupt(m.cpu(), 2, -1); };
  EXPECT_EQ(m.Run(100), kM68kRunDone);
  EXPECT_EQ(raised, 0u);
  EXPECT_EQ(m.Long(M68kMachine::kStack - 4), 0x1008u);  // pushed: the instruction after the MOVE
  // The run goes on with the rest of its budget: 4 + 16 + 44 = 64, then nine
  // NOPs of the handler reach 100.
  EXPECT_EQ(m.ctx().cycle_total, 100u);
  EXPECT_EQ(m.ctx().pc, M68kMachine::Handler(26) + 18);
}

// A device that holds the lines until it is acknowledged, like the Genesis
// video processor: two sources (levels 4 and 6) with pending and enable bits;
// the acknowledge clears whichever source the device asserts at that moment.
struct HeldLines {
  M68k* cpu = nullptr;
  bool pending[2] = {}, enabled[2] = {};
  std::vector<int> acknowledged;
  int Level() const { return pending[1] && enabled[1] ? 6 : pending[0] && enabled[0] ? 4 : 0; }
  void Update() { m68k_set_irq_level(*cpu, Level()); }
  // The CPU's owner is the device here.
  static void Acknowledge(void* owner, std::int32_t level) {
    HeldLines& d = *static_cast<HeldLines*>(owner);
    d.acknowledged.push_back(level);
    const int asserted = d.Level();
    if (asserted) d.pending[asserted == 6] = false;
    d.Update();
  }
};

TEST(M68kInterrupts, HeldLinesAreTakenAtOnceBetweenRunsAndAcknowledged) {
  M68kMachine m;
  HeldLines d;
  d.cpu = &m.cpu();
  m.ctx().owner = &d;
  m68k_set_irq_acknowledge(m.cpu(), HeldLines::Acknowledge);
  m.ctx().sr = 0x2000;
  m.Code(0x1000, {kNop, kNop});
  d.pending[1] = d.enabled[1] = true;
  d.Update();
  m.Run(0);  // taken before the first instruction, then one handler NOP
  EXPECT_EQ(m.ctx().pc, M68kMachine::Handler(30) + 2);
  EXPECT_EQ(d.acknowledged, std::vector<int>{6});
  EXPECT_FALSE(d.pending[1]);
  // A level at or below the mask waits; the lines stay up until acknowledged.
  d.pending[0] = d.enabled[0] = true;
  m.ctx().sr = 0x2400;
  d.Update();
  m.Run(0);
  EXPECT_EQ(d.acknowledged.size(), 1u);
  // A held level wakes a stopped CPU only when it is above the mask.
  m.ctx().interrupt_requests[0] = 1;
  d.Update();
  EXPECT_EQ(m.ctx().interrupt_requests[0], 1);
  m.ctx().sr = 0x2000;
  d.Update();
  EXPECT_EQ(m.ctx().interrupt_requests[0], 0);
  // So does an unchanged level once STOP has lowered the mask below it.
  m.ctx().interrupt_requests[0] = 1;
  m.Run(10);
  EXPECT_EQ(m.ctx().interrupt_requests[0], 0);
  EXPECT_EQ(d.acknowledged.size(), 2u);
}

TEST(M68kInterrupts, EnablingFromAnInstructionActsAfterTheNextOne) {
  // Both sources pending and masked off in the device; two writes enable
  // level 4, then level 6. The first is seen after the second instruction,
  // which by then has made the device assert 6: the acknowledge clears 6
  // while the CPU serves level 4, and level 4, still held, is served again
  // after its RTE. Level 6's handler never runs.
  M68kMachine m;
  HeldLines d;
  d.cpu = &m.cpu();
  m.ctx().owner = &d;
  m68k_set_irq_acknowledge(m.cpu(), HeldLines::Acknowledge);
  d.pending[0] = d.pending[1] = true;
  m.ctx().sr = 0x2000;
  // MOVE.W D0,(0x100000).L twice, then NOPs.
  m.Code(0x1000, {0x33C0, 0x0010, 0x0000, 0x33C0, 0x0010, 0x0000, kNop, kNop, kNop, kNop});
  m.Code(M68kMachine::Handler(28), {kRte});
  int writes = 0;
  std::vector<std::uint32_t> handlerEntries;
  m.io_hook = [&](const IoCall&) {
    d.enabled[writes++] = true;
    d.Update();
  };
  for (int step = 0; step < 12; ++step) {
    m.Run(1);
    if (m.ctx().pc == M68kMachine::Handler(28)) handlerEntries.push_back(m.Long(m.ctx().addr_regs[7] + 2));
    if (m.ctx().pc == M68kMachine::Handler(30)) handlerEntries.push_back(0x30);
  }
  // Both entries return to the instruction after the second write.
  EXPECT_EQ(handlerEntries, (std::vector<std::uint32_t>{0x100C, 0x100C}));
  EXPECT_EQ(d.acknowledged, (std::vector<int>{4, 4}));
  EXPECT_FALSE(d.pending[0]);
  EXPECT_FALSE(d.pending[1]);
}

TEST(M68kInterrupts, ServiceDoesNothingDuringARun) {
  M68kMachine m;
  m.ctx().sr = 0x2000;
  m.Code(0x1000, {0x33C0, 0x0010, 0x0000, kNop});
  m.ctx().interrupt_requests[0] = 0x08;  // level 3 pending
  m.ctx().interrupt_requests[3] = 27;
  m.ctx().sr = 0x2700;
  std::uint32_t pc_in_handler = 0;
  m.io_hook = [&](const IoCall&) {
    m68k_service_interrupts(m.cpu());
    pc_in_handler = m68k_current_pc(m.cpu());
  };
  m.Run(0);
  EXPECT_EQ(pc_in_handler, 0x1006u);
  EXPECT_EQ(m.ctx().pc, 0x1006u);
  EXPECT_EQ(m.ctx().interrupt_requests[0], 0x08);
}

TEST(M68kInterrupts, MoveToSrInUserModeIsAPrivilegeViolation) {
  M68kMachine m;
  m.ctx().sr = 0x0000;
  m.ctx().other_sp = M68kMachine::kStack;  // supervisor stack while in user mode
  m.ctx().addr_regs[7] = 0x6000;
  m.Code(0x1000, {0x46FC, 0x2700});  // MOVE #0x2700,SR
  m.Run(0);
  EXPECT_EQ(m.ctx().pc, M68kMachine::Handler(8));
  EXPECT_EQ(m.Long(M68kMachine::kStack - 4), 0x1000u);  // the faulting instruction
  EXPECT_EQ(m.Word(M68kMachine::kStack - 6), 0x0000);
  EXPECT_EQ(m.ctx().addr_regs[7], M68kMachine::kStack - 6);
  EXPECT_EQ(m.ctx().other_sp, 0x6000u);
  EXPECT_EQ(m.ctx().sr, 0x2000);
  EXPECT_EQ(m.ctx().cycle_total, 34u);
  // MOVE USP is privileged as well; MOVE from SR is not.
  M68kMachine n;
  n.ctx().sr = 0x0004;
  n.ctx().other_sp = M68kMachine::kStack;
  n.Code(0x1000, {0x40C0, 0x4E61});  // MOVE SR,D0; MOVE A1,USP
  n.Run(0);
  EXPECT_EQ(n.ctx().data_regs[0] & 0xFFFF, 0x0004u);
  n.Run(0);
  EXPECT_EQ(n.ctx().pc, M68kMachine::Handler(8));
}

TEST(M68kInterrupts, LeavingSupervisorModeSwitchesStacksAndMaps) {
  M68kMachine m;
  // User data maps: the I/O area answers through a different write list.
  static std::vector<std::uint32_t> user_writes;
  user_writes.clear();
  const MemoryRegion user_write_word[] = {
      {0x000000, 0x00FFFF, nullptr, m.ram()},
      {0x100000, 0x10FFFF, +[](std::uint32_t a, std::uint32_t, const MemoryRegion*) { user_writes.push_back(a); },
       nullptr},
      kListEnd};
  m.ctx().user_write_word_map = user_write_word;
  m.ctx().other_sp = 0x6000;  // the user stack pointer
  m.Code(0x1000, {0x46FC, 0x0000, 0x33C0, 0x0010, 0x0000});  // MOVE #0,SR; MOVE.W D0,(0x100000).L
  m.Run(0);
  EXPECT_EQ(m.ctx().sr, 0x0000);
  EXPECT_EQ(m.ctx().addr_regs[7], 0x6000u);
  EXPECT_EQ(m.ctx().other_sp, M68kMachine::kStack);
  EXPECT_EQ(m.ctx().write_word_map, user_write_word);
  m.Run(0);
  EXPECT_EQ(user_writes, std::vector<std::uint32_t>{0x100000});
  EXPECT_TRUE(m.io_calls.empty());
}

TEST(M68kInterrupts, AnInterruptUnmaskedBySrIsTakenBeforeTheNextInstruction) {
  M68kMachine m;
  m.ctx().other_sp = 0x6000;
  m68k_interrupt(m.cpu(), 1, -1);
  m.Code(0x1000, {0x46FC, 0x0000, kNop, kNop});  // MOVE #0,SR
  m.Run(12);  // exactly the MOVE's cost: the interrupt is still taken at the end
  EXPECT_EQ(m.ctx().pc, M68kMachine::Handler(25));
  EXPECT_EQ(m.Long(M68kMachine::kStack - 4), 0x1004u);
  EXPECT_EQ(m.Word(M68kMachine::kStack - 6), 0x0000);
  EXPECT_EQ(m.ctx().sr, 0x2100);
  EXPECT_EQ(m.ctx().other_sp, 0x6000u);
  // With budget left the next instruction runs only after the interrupt.
  M68kMachine n;
  n.ctx().other_sp = 0x6000;
  m68k_interrupt(n.cpu(), 1, -1);
  n.Code(0x1000, {0x46FC, 0x0000, 0x5280});  // MOVE #0,SR; ADDQ.L #1,D0
  n.Run(100);
  EXPECT_EQ(n.Long(M68kMachine::kStack - 4), 0x1004u);
  EXPECT_EQ(n.ctx().data_regs[0], 0u);
}

}  // namespace
