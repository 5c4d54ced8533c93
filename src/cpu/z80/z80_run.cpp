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

int z80_run(int budget) {
  using namespace z80alu;
  if (z80.running) return 0;  // a handler may not start a nested run
  if (budget < 0) budget = 0;
  if (budget > kMaxBudget) budget = kMaxBudget;

  Z80Context& cx = z80.context;
  z80.running = true;
  z80.requested = budget;
  z80.remaining = budget;

  std::int32_t left;
  u8 a, f, b, c, d, e, h, l;
  u16 ix, iy, pc, sp;
  int cost = 0;
  u8 op;
  u16 indexAddress = 0;  // IX+d / IY+d of a DD CB / FD CB instruction

// --- Working registers <-> record -------------------------------------------------
#define Z80_SYNC_OUT()                                 \
  do {                                                 \
    cx.af = static_cast<u16>(a << 8 | f);              \
    cx.lastResult = f;                                 \
    cx.bc = static_cast<u16>(b << 8 | c);              \
    cx.de = static_cast<u16>(d << 8 | e);              \
    cx.hl = static_cast<u16>(h << 8 | l);              \
    cx.ix = ix;                                        \
    cx.iy = iy;                                        \
    cx.pc = pc;                                        \
    cx.sp = sp;                                        \
    z80.remaining = left;                              \
  } while (0)
#define Z80_SYNC_IN()                                  \
  do {                                                 \
    a = static_cast<u8>(cx.af >> 8);                   \
    f = static_cast<u8>(cx.af);                        \
    b = static_cast<u8>(cx.bc >> 8);                   \
    c = static_cast<u8>(cx.bc);                        \
    d = static_cast<u8>(cx.de >> 8);                   \
    e = static_cast<u8>(cx.de);                        \
    h = static_cast<u8>(cx.hl >> 8);                   \
    l = static_cast<u8>(cx.hl);                        \
    ix = cx.ix;                                        \
    iy = cx.iy;                                        \
    pc = cx.pc;                                        \
    sp = cx.sp;                                        \
    left = z80.remaining;                              \
  } while (0)

// --- Memory and ports ---------------------------------------------------------------
#define FETCH()                                                                       \
  ({                                                                                  \
    const u8 fetched_ = *reinterpret_cast<const u8*>(cx.fetch[pc >> 8] + pc);         \
    pc = static_cast<u16>(pc + 1);                                                    \
    fetched_;                                                                         \
  })
#define FETCH16()                                                                     \
  ({                                                                                  \
    const u8 low16_ = FETCH();                                                        \
    const u8 high16_ = FETCH();                                                       \
    static_cast<u16>(high16_ << 8 | low16_);                                          \
  })
#define RD(address)                                                                   \
  ({                                                                                  \
    const u16 rda_ = static_cast<u16>(address);                                       \
    const Z80ReadPage& rdp_ = cx.read[rda_ >> 8];                                     \
    u8 rdv_;                                                                          \
    if (rdp_.handler == nullptr) [[likely]] {                                         \
      rdv_ = *reinterpret_cast<const u8*>(rdp_.base + rda_);                          \
    } else {                                                                          \
      const Z80ReadHandler rdh_ = rdp_.handler;                                       \
      Z80_SYNC_OUT();                                                                 \
      rdv_ = rdh_(rda_);                                                              \
      Z80_SYNC_IN();                                                                  \
    }                                                                                 \
    rdv_;                                                                             \
  })
#define WR(address, value)                                                            \
  do {                                                                                \
    const u16 wra_ = static_cast<u16>(address);                                       \
    const u8 wrv_ = static_cast<u8>(value);                                           \
    const Z80WritePage& wrp_ = cx.write[wra_ >> 8];                                   \
    if (wrp_.handler == nullptr) [[likely]] {                                         \
      *reinterpret_cast<u8*>(wrp_.base + wra_) = wrv_;                                \
    } else {                                                                          \
      const Z80WriteHandler wrh_ = wrp_.handler;                                      \
      Z80_SYNC_OUT();                                                                 \
      wrh_(wra_, wrv_);                                                               \
      Z80_SYNC_IN();                                                                  \
    }                                                                                 \
  } while (0)
#define PORT_IN(port)                                                                 \
  ({                                                                                  \
    const u16 pia_ = static_cast<u16>(port);                                          \
    Z80_SYNC_OUT();                                                                   \
    const u8 piv_ = cx.portIn(pia_);                                                  \
    Z80_SYNC_IN();                                                                    \
    piv_;                                                                             \
  })
#define PORT_OUT(port, value)                                                         \
  do {                                                                                \
    const u16 poa_ = static_cast<u16>(port);                                          \
    const u8 pov_ = static_cast<u8>(value);                                           \
    Z80_SYNC_OUT();                                                                   \
    cx.portOut(poa_, pov_);                                                           \
    Z80_SYNC_IN();                                                                    \
  } while (0)
#define RD16(address)                                                                 \
  ({                                                                                  \
    const u16 r16a_ = static_cast<u16>(address);                                      \
    const u8 r16l_ = RD(r16a_);                                                       \
    const u8 r16h_ = RD(r16a_ + 1);                                                   \
    static_cast<u16>(r16h_ << 8 | r16l_);                                             \
  })
#define WR16(address, value)                                                          \
  do {                                                                                \
    const u16 w16a_ = static_cast<u16>(address);                                      \
    const u16 w16v_ = static_cast<u16>(value);                                        \
    WR(w16a_, w16v_ & 0xFF);                                                          \
    WR(w16a_ + 1, w16v_ >> 8);                                                        \
  } while (0)
#define PUSH16(value)                                                                 \
  do {                                                                                \
    const u16 pushv_ = static_cast<u16>(value);                                       \
    sp = static_cast<u16>(sp - 1);                                                    \
    WR(sp, pushv_ >> 8);                                                              \
    sp = static_cast<u16>(sp - 1);                                                    \
    WR(sp, pushv_ & 0xFF);                                                            \
  } while (0)
#define POP16()                                                                       \
  ({                                                                                  \
    const u8 popl_ = RD(sp);                                                          \
    sp = static_cast<u16>(sp + 1);                                                    \
    const u8 poph_ = RD(sp);                                                          \
    sp = static_cast<u16>(sp + 1);                                                    \
    static_cast<u16>(poph_ << 8 | popl_);                                             \
  })

// --- Register pairs -----------------------------------------------------------------
#define BC() static_cast<u16>(b << 8 | c)
#define DE() static_cast<u16>(d << 8 | e)
#define HL() static_cast<u16>(h << 8 | l)
#define SET_PAIR(hi, lo, value)                 \
  do {                                          \
    const u16 pairv_ = static_cast<u16>(value); \
    hi = static_cast<u8>(pairv_ >> 8);          \
    lo = static_cast<u8>(pairv_);               \
  } while (0)
#define DISPLACED(base) static_cast<u16>((base) + static_cast<std::int8_t>(FETCH()))

// --- Control flow -------------------------------------------------------------------
#define JR_IF(cond)                                          \
  {                                                          \
    const auto jrd_ = static_cast<std::int8_t>(FETCH());      \
    if (cond) {                                              \
      pc = static_cast<u16>(pc + jrd_);                      \
      cost = 12;                                             \
    } else {                                                 \
      cost = 7;                                              \
    }                                                        \
  }                                                          \
  break
#define JP_IF(cond)                  \
  {                                  \
    const u16 jpt_ = FETCH16();      \
    if (cond) pc = jpt_;             \
    cost = 10;                       \
  }                                  \
  break
#define CALL_IF(cond)                \
  {                                  \
    const u16 callt_ = FETCH16();    \
    if (cond) {                      \
      PUSH16(pc);                    \
      pc = callt_;                   \
      cost = 17;                     \
    } else {                         \
      cost = 10;                     \
    }                                \
  }                                  \
  break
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
#define RST(target)   \
  {                   \
    PUSH16(pc);       \
    pc = (target);    \
    cost = 11;        \
  }                   \
  break

  Z80_SYNC_IN();

  for (;;) {
    op = FETCH();
  dispatch:
    switch (op) {
#include "cpu/z80/z80_ops_main.inc"
    }
    goto charge;

  index_cb:
#include "cpu/z80/z80_ops_index_cb.inc"

  charge:
    // One subtraction per instruction; the run ends when it reaches zero or borrows.
    left -= cost;
    if (left <= 0) break;
  }

  Z80_SYNC_OUT();
  z80.running = false;
  return z80.requested - left;
}
