// The run loop: fetch, dispatch and execute whole instructions until the budget is spent.
//
// The register file lives in locals for the whole run, so that plain memory accesses
// (one indexed load through a page table) never force it back to memory. Around every
// handler call the locals are written to the record and read back afterwards, so a
// handler sees the registers as they stand and may change the maps, end the slice or
// raise an interrupt.
#include "cpu/z80/z80_alu.h"
#include "cpu/z80/z80_internal.h"

namespace {

// Budgets are clamped so that "requested minus remaining" (the remaining budget may end
// a few cycles below zero) never overflows.
constexpr int kMaxBudget = 0x7FFF0000;

}  // namespace

// Runs whole instructions for about budget cycles and returns the cycles used: requested minus
// what is left. That count includes the overshoot of the last instruction and the cost of
// interrupts taken during the run.
int z80_run(Z80& cpu, int budget) {
  using namespace z80alu;
  Z80RunState& run = cpu.run;
  // A nested call runs nothing and returns 0, leaving the outer run's state intact.
  if (run.running) return 0;  // a handler may not start a nested run
  if (budget < 0) budget = 0;
  // Negative budgets become 0. A budget of 0 still runs one instruction, because the budget is
  // checked only after each instruction.
  if (budget > kMaxBudget) budget = kMaxBudget;

  Z80Context& cx = cpu.context;
  run.running = true;
  run.requested = budget;
  // Cycles owed from interrupts taken between runs come off this run. With 11 owed and a budget of
  // 100, the loop starts with 89; if it ends at -2, the call returns 102.
  run.remaining = budget - run.owed;
  run.owed = 0;

  // left is the loop's copy of run.remaining and is written back on every sync.
  std::int32_t left;
  // Working registers: A and F as bytes, the pairs as 16-bit values in wider variables
  // (always 0-0xFFFF). IX and IY stay in the record: only DD/FD opcodes touch them.
  u8 a, f;
  unsigned bc, de, hl, pc, sp;
  // Set by the instruction just executed, as the control-flow macros below do, and charged once at
  // charge.
  int cost = 0;
  u8 op;
  unsigned indexAddress = 0;  // IX+d / IY+d of a DD CB / FD CB instruction

// --- Working registers <-> record -------------------------------------------------
#define Z80_SYNC_OUT()                                 \
  do {                                                 \
    cx.af = static_cast<u16>(a << 8 | f);              \
    cx.lastResult = f;                                 \
    cx.bc = static_cast<u16>(bc);                      \
    cx.de = static_cast<u16>(de);                      \
    cx.hl = static_cast<u16>(hl);                      \
    cx.pc = static_cast<u16>(pc);                      \
    cx.sp = static_cast<u16>(sp);                      \
    run.remaining = left;                              \
  } while (0)
// Reloads everything a handler may have changed, budget included. A handler that calls
// z80_halt_slice sets remaining to 0, so the run ends at the next charge; one that raises an
// interrupt leaves the new pc, sp and charged cycles here.
#define Z80_SYNC_IN()                                  \
  do {                                                 \
    a = static_cast<u8>(cx.af >> 8);                   \
    f = static_cast<u8>(cx.af);                        \
    bc = cx.bc;                                        \
    de = cx.de;                                        \
    hl = cx.hl;                                        \
    pc = cx.pc;                                        \
    sp = cx.sp;                                        \
    left = run.remaining;                              \
  } while (0)

// --- Memory and ports ---------------------------------------------------------------
#define FETCH()                                                                       \
  ({                                                                                  \
    const u8 fetched_ = *reinterpret_cast<const u8*>(cx.fetch[pc >> 8] + pc);         \
    pc = static_cast<u16>(pc + 1);                                                    \
    fetched_;                                                                         \
  })
// Opcode and operand bytes come straight through the fetch table with no handler check; the low
// byte is fetched first, and pc wraps at 0xFFFF.
#define FETCH16()                                                                     \
  ({                                                                                  \
    const u8 low16_ = FETCH();                                                        \
    const u8 high16_ = FETCH();                                                       \
    static_cast<unsigned>(high16_ << 8 | low16_);                                     \
  })
// On a page with no handler, base is a memory offset; otherwise base is the handler's context and
// the registers are synced around the call.
#define RD(address)                                                                   \
  ({                                                                                  \
    const unsigned rda_ = static_cast<u16>(address);                                  \
    const Z80ReadPage& rdp_ = cx.read[rda_ >> 8];                                     \
    u8 rdv_;                                                                          \
    if (rdp_.handler == nullptr) [[likely]] {                                         \
      rdv_ = *reinterpret_cast<const u8*>(rdp_.base + rda_);                          \
    } else {                                                                          \
      const Z80ReadHandler rdh_ = rdp_.handler;                                       \
      void* const rdc_ = reinterpret_cast<void*>(rdp_.base);                          \
      Z80_SYNC_OUT();                                                                 \
      rdv_ = rdh_(rdc_, static_cast<u16>(rda_));                                      \
      Z80_SYNC_IN();                                                                  \
    }                                                                                 \
    rdv_;                                                                             \
  })
// Same split as RD. The value is cut to 8 bits before any sync, so a reloaded register cannot
// change what is written.
#define WR(address, value)                                                            \
  do {                                                                                \
    const unsigned wra_ = static_cast<u16>(address);                                  \
    const u8 wrv_ = static_cast<u8>(value);                                           \
    const Z80WritePage& wrp_ = cx.write[wra_ >> 8];                                   \
    if (wrp_.handler == nullptr) [[likely]] {                                         \
      *reinterpret_cast<u8*>(wrp_.base + wra_) = wrv_;                                \
    } else {                                                                          \
      const Z80WriteHandler wrh_ = wrp_.handler;                                      \
      void* const wrc_ = reinterpret_cast<void*>(wrp_.base);                          \
      Z80_SYNC_OUT();                                                                 \
      wrh_(wrc_, static_cast<u16>(wra_), wrv_);                                       \
      Z80_SYNC_IN();                                                                  \
    }                                                                                 \
  } while (0)
// Ports always go through the handler, with the full 16-bit port and the owner's context.
#define PORT_IN(port)                                                                 \
  ({                                                                                  \
    const u16 pia_ = static_cast<u16>(port);                                          \
    Z80_SYNC_OUT();                                                                   \
    const u8 piv_ = cx.portIn(cx.handlerContext, pia_);                               \
    Z80_SYNC_IN();                                                                    \
    piv_;                                                                             \
  })
#define PORT_OUT(port, value)                                                         \
  do {                                                                                \
    const u16 poa_ = static_cast<u16>(port);                                          \
    const u8 pov_ = static_cast<u8>(value);                                           \
    Z80_SYNC_OUT();                                                                   \
    cx.portOut(cx.handlerContext, poa_, pov_);                                        \
    Z80_SYNC_IN();                                                                    \
  } while (0)
// The second address wraps at 16 bits: reading at 0xFFFF takes the low byte there and the high
// byte from 0x0000.
#define RD16(address)                                                                 \
  ({                                                                                  \
    const unsigned r16a_ = static_cast<u16>(address);                                 \
    const u8 r16l_ = RD(r16a_);                                                       \
    const u8 r16h_ = RD(r16a_ + 1);                                                   \
    static_cast<unsigned>(r16h_ << 8 | r16l_);                                        \
  })
// The low byte goes to address first, then the high byte to address + 1, wrapped to 16 bits.
#define WR16(address, value)                                                          \
  do {                                                                                \
    const unsigned w16a_ = static_cast<u16>(address);                                 \
    const unsigned w16v_ = static_cast<u16>(value);                                   \
    WR(w16a_, w16v_ & 0xFF);                                                          \
    WR(w16a_ + 1, w16v_ >> 8);                                                        \
  } while (0)
// The value is taken before sp moves. The high byte goes to sp - 1 and the low byte to sp - 2.
#define PUSH16(value)                                                                 \
  do {                                                                                \
    const unsigned pushv_ = static_cast<u16>(value);                                  \
    sp = (sp - 1) & 0xFFFF;                                                           \
    WR(sp, pushv_ >> 8);                                                              \
    sp = (sp - 1) & 0xFFFF;                                                           \
    WR(sp, pushv_ & 0xFF);                                                            \
  } while (0)
// Reads the low byte from sp, then the high byte from sp + 1, each step wrapping at 0xFFFF.
#define POP16()                                                                       \
  ({                                                                                  \
    const u8 popl_ = RD(sp);                                                          \
    sp = (sp + 1) & 0xFFFF;                                                           \
    const u8 poph_ = RD(sp);                                                          \
    sp = (sp + 1) & 0xFFFF;                                                           \
    static_cast<unsigned>(poph_ << 8 | popl_);                                        \
  })

// --- Registers ----------------------------------------------------------------------
#define REG_A a
// Byte views of the pairs; the pairs always hold 0-0xFFFF, so the shift gives the high byte
// directly.
#define REG_B static_cast<u8>(bc >> 8)
#define REG_C static_cast<u8>(bc)
#define REG_D static_cast<u8>(de >> 8)
#define REG_E static_cast<u8>(de)
#define REG_H static_cast<u8>(hl >> 8)
#define REG_L static_cast<u8>(hl)
// The new value is computed before the pair is touched: it may come from a memory
// handler, around which the working registers are reloaded.
#define SET_A(value) (a = static_cast<u8>(value))
// For example, SET_H(0x12) with hl 0x3456 leaves hl at 0x1256.
#define SET_HIGH(pair, value) ({ const unsigned seth_ = static_cast<u8>(value); pair = (pair & 0x00FF) | seth_ << 8; })
#define SET_LOW(pair, value) ({ const unsigned setl_ = static_cast<u8>(value); pair = (pair & 0xFF00) | setl_; })
#define SET_B(value) SET_HIGH(bc, value)
#define SET_C(value) SET_LOW(bc, value)
#define SET_D(value) SET_HIGH(de, value)
#define SET_E(value) SET_LOW(de, value)
#define SET_H(value) SET_HIGH(hl, value)
#define SET_L(value) SET_LOW(hl, value)
// The displacement byte is signed: base 0x0005 with 0xFE gives 0x0003, and base 0xFFFF with 0x01
// wraps to 0x0000. It fetches, so it also advances pc.
#define DISPLACED(base) ((static_cast<unsigned>(base) + static_cast<unsigned>(static_cast<std::int8_t>(FETCH()))) & 0xFFFF)

// --- Control flow -------------------------------------------------------------------
#define JR_IF(cond)                                          \
  {                                                          \
    const auto jrd_ = static_cast<std::int8_t>(FETCH());      \
    if (cond) {                                              \
      pc = (pc + static_cast<unsigned>(jrd_)) & 0xFFFF;      \
      cost = 12;                                             \
    } else {                                                 \
      cost = 7;                                              \
    }                                                        \
  }                                                          \
  break
// Costs 10 cycles whether or not the jump is taken; the operand is fetched either way, so pc moves
// past it.
#define JP_IF(cond)                  \
  {                                  \
    const unsigned jpt_ = FETCH16(); \
    if (cond) pc = jpt_;             \
    cost = 10;                       \
  }                                  \
  break
// Costs 17 cycles when taken and 10 when not; the pushed return address is the byte after the
// operand.
#define CALL_IF(cond)                \
  {                                  \
    const unsigned callt_ = FETCH16(); \
    if (cond) {                      \
      PUSH16(pc);                    \
      pc = callt_;                   \
      cost = 17;                     \
    } else {                         \
      cost = 10;                     \
    }                                \
  }                                  \
  break
// Costs 11 cycles when taken and 5 when not.
#define RET_IF(cond)                 \
  {                                  \
    if (cond) {                      \
      pc = POP16();                  \
      cost = 11;                     \
    } else {                         \
      cost = 5;                      \
    }                                \
  }                                  \
  break
// The pushed pc already points past the RST byte.
#define RST(target)   \
  {                   \
    PUSH16(pc);       \
    pc = (target);    \
    cost = 11;        \
  }                   \
  break

  // Loads the working registers once; from here on the record is brought up to date around handler
  // calls and at the end.
  Z80_SYNC_IN();

  for (;;) {
  next_opcode:
    // Each pass fetches one opcode and dispatches it through the included main table.
    op = FETCH();
    switch (op) {
#include "cpu/z80/z80_ops_main.inc"
    }
    // Jumps over the index_cb block, so leaving the switch never runs it.
    goto charge;

  index_cb:
#include "cpu/z80/z80_ops_index_cb.inc"

  charge:
    // One subtraction per instruction; the run ends when it reaches zero or borrows.
    left -= cost;
    // The last instruction may take left below zero; that overshoot stays in the returned count.
    if (left <= 0) break;
  }

  // When this is set, the loop has stopped with hidden cycles held back, and adding them again
  // lets the run continue. For example, left -4 and hidden 500 give 496, and the loop resumes.
  if (run.acceptAfterNext) {
    // The instruction after EI has run: the budget set aside comes back and the
    // interrupt is taken if it is still wanted; then the run goes on.
    run.acceptAfterNext = false;
    left += run.hidden;
    run.hidden = 0;
    // Both are checked again because the instruction after EI, or a handler it called, may have
    // cleared them.
    if (cx.iff1 != 0 && cx.irqLine != 0) {
      // AcceptInterrupt works on the record and charges run.remaining while running is set, so
      // syncing out and back in carries its cost into left.
      Z80_SYNC_OUT();
      z80core::AcceptInterrupt(cpu);
      Z80_SYNC_IN();
    }
    // If the acceptance or the held-back cycles leave no budget, the run ends here.
    if (left > 0) goto next_opcode;
  }

  // Writes back the final registers and left, so the record and z80_cycles_done reflect the end of
  // the run.
  Z80_SYNC_OUT();
  // From now on, acceptances charge run.owed, which comes off the next run.
  run.running = false;
  return run.requested - left;
}
