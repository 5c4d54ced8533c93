// Program flow and system control: TRAP, TRAPV, LINK, UNLK, MOVE USP,
// RESET, NOP, STOP, RTE, RTS, RTR, JMP, JSR, and the handlers of words that
// are no instruction (illegal, line 1010, line 1111).
#include "cpu/m68k/m68k_ea.h"

namespace m68k_detail {
namespace {

void op_illegal(M68k& c, std::uint32_t) { fault(c, 4); }
void op_line_a(M68k& c, std::uint32_t) { fault(c, 10); }
void op_line_f(M68k& c, std::uint32_t) { fault(c, 11); }

// Returns true in supervisor mode. Otherwise it calls fault with 8 and returns false, so the
// caller returns at once without charging cycles or touching registers.
M68K_INLINE bool privileged(M68k& c) {
  if (c.ctx.sr & kSrSuper) return true;
  fault(c, 8);
  return false;
}

void op_trap(M68k& c, std::uint32_t op) {
  c.cycles -= 34;
  // The vector is 32 plus the low four bits of the word. For example, 0x4E45 gives 37, and the
  // whole 0x4E40–0x4E4F range maps onto 32–47.
  exception(c, 32 + (op & 15), current_pc(c));
}

void op_trapv(M68k& c, std::uint32_t) {
  // Only a set V flag raises the exception, at a cost of 38 cycles. Otherwise TRAPV costs 4 cycles
  // and does nothing.
  if (c.flag_v) {
    c.cycles -= 38;
    exception(c, 7, current_pc(c));
  } else {
    c.cycles -= 4;
  }
}

void op_link(M68k& c, std::uint32_t op) {
  c.cycles -= 16;
  const unsigned reg = op & 7;
  // The 16-bit displacement is sign-extended, so 0xFFF8 becomes -8 and lowers A7 by 8 in the last
  // step.
  const std::uint32_t displacement = static_cast<std::uint32_t>(static_cast<std::int16_t>(fetch16(c)));
  const std::uint32_t sp = A(c, 7) - 4;
  // The register's value is read before A7 is updated. That read order is what makes LINK A7 store
  // the pre-push value.
  write<4>(c, sp, A(c, reg));  // LINK A7 stores A7 from before the push
  A(c, 7) = sp;
  A(c, reg) = sp;
  A(c, 7) += displacement;
}

void op_unlk(M68k& c, std::uint32_t op) {
  c.cycles -= 12;
  const unsigned reg = op & 7;
  // For UNLK A7, A7 is first set to sp + 4 and then overwritten by the loaded long, so the loaded
  // value wins.
  const std::uint32_t sp = A(c, reg);
  const std::uint32_t v = read<4>(c, sp);
  A(c, 7) = sp + 4;
  A(c, reg) = v;
}

void op_move_to_usp(M68k& c, std::uint32_t op) {
  if (!privileged(c)) return;
  c.cycles -= 4;
  // Writes An into ctx.other_sp, the stack pointer that A(c, 7) does not currently return.
  c.ctx.other_sp = A(c, op & 7);
}

void op_move_from_usp(M68k& c, std::uint32_t op) {
  if (!privileged(c)) return;
  c.cycles -= 4;
  A(c, op & 7) = c.ctx.other_sp;
}

void op_reset(M68k& c, std::uint32_t) {
  if (!privileged(c)) return;
  if (c.ctx.reset_callback == nullptr) {
    // The run ends at once and reports where the instruction is; it runs
    // again on the next call.
    c.hpc -= 2;
    c.result = current_pc(c) & 0xFFFFFF;
    c.stop_now = true;
    // The unspent part of the slice (cycles plus deferred) is taken off requested, so the reported
    // count covers only what actually ran.
    c.requested -= c.cycles + c.deferred;
    c.cycles = 0;
    c.deferred = 0;
    return;
  }
  c.ctx.reset_callback(c.ctx.owner);
  // When a callback is present, it is called with ctx.owner and the instruction costs 132 cycles.
  c.cycles -= 132;
}

void op_nop(M68k& c, std::uint32_t) { c.cycles -= 4; }

// STOP: loads SR and stops; the slice ends and the rest of the budget counts
// as executed.
void op_stop(M68k& c, std::uint32_t) {
  if (!privileged(c)) return;
  write_sr(c, fetch16(c));
  // The SR operand is applied before bit 0 of interrupt_requests[0] is set.
  c.ctx.interrupt_requests[0] |= 1;
  const std::int32_t rest = c.cycles + c.deferred - 4;
  // A positive remainder is cleared, so the slice ends as if fully spent. For example, cycles 100
  // and deferred 0 give rest 96 and cycles 0. An overdraft is kept: cycles -2 gives rest -6, which
  // stays -6.
  c.cycles = rest > 0 ? 0 : rest;
  c.deferred = 0;
}

void op_rte(M68k& c, std::uint32_t) {
  if (!privileged(c)) return;
  c.cycles -= 20;
  // The frame is a 6-byte SR word followed by the PC long. Its address is taken before write_sr
  // changes mode. Whether sp + 6 goes to A7 or to other_sp depends on the S bit after the write.
  const std::uint32_t sp = A(c, 7);
  write_sr(c, read<2>(c, sp));
  const std::uint32_t pc = read<4>(c, sp + 2);
  if (c.ctx.sr & kSrSuper) A(c, 7) = sp + 6;
  else c.ctx.other_sp = sp + 6;
  jump(c, pc);
  sr_changed(c);
}

void op_rts(M68k& c, std::uint32_t) {
  c.cycles -= 16;
  const std::uint32_t sp = A(c, 7);
  const std::uint32_t pc = read<4>(c, sp);
  A(c, 7) = sp + 4;
  jump(c, pc);
}

void op_rtr(M68k& c, std::uint32_t) {
  c.cycles -= 20;
  const std::uint32_t sp = A(c, 7);
  const std::uint32_t ccr = read<2>(c, sp);
  const std::uint32_t pc = read<4>(c, sp + 2);
  A(c, 7) = sp + 6;
  // Only the low five bits of the popped word reach the CCR. The upper byte is discarded.
  set_ccr(c, ccr & 0x1F);
  jump(c, pc);
}

// Cost by control mode: (An) 8, indexed modes 14, absolute long 12, all others 10. JSR adds 8 for
// the push.
template <int M> constexpr int kJmpTime = M == kAi ? 8 : (M == kAd8 || M == kPc8) ? 14 : M == kAbsL ? 12 : 10;

template <int M> void op_jmp(M68k& c, std::uint32_t op) {
  c.cycles -= kJmpTime<M>;
  jump(c, ea_address<M, 4>(c, op & 7));
}

template <int M> void op_jsr(M68k& c, std::uint32_t op) {
  c.cycles -= kJmpTime<M> + 8;
  // The target is computed before A7 is lowered, so a target based on A7 sees its value from
  // before the push.
  const std::uint32_t target = ea_address<M, 4>(c, op & 7);
  const std::uint32_t sp = A(c, 7) - 4;
  A(c, 7) = sp;
  write<4>(c, sp, current_pc(c));
  jump(c, target);
}

// Index layout: I / kEaCount is 0 for JSR and 1 for JMP. Modes that are not control modes yield
// nullptr, and their words are left unchanged.
struct JumpHandlers {
  template <int I> static constexpr M68kOp get() {
    constexpr int m = I % kEaCount;
    if constexpr (!IsControl(m)) return nullptr;
    else if constexpr (I / kEaCount == 0) return &op_jsr<m>;
    else return &op_jmp<m>;
  }
};

}  // namespace

void fill_illegal(M68kOp* table) {
  // Every word is marked illegal first. The A and F lines are then overwritten, and the other fill
  // functions replace only words they recognise.
  for (std::uint32_t op = 0; op < 65536; ++op) table[op] = &op_illegal;
  for (std::uint32_t op = 0xA000; op < 0xB000; ++op) table[op] = &op_line_a;
  for (std::uint32_t op = 0xF000; op < 0x10000; ++op) table[op] = &op_line_f;
}

void fill_line4_flow(M68kOp* table) {
  static constexpr auto jumps = MakeHandlers<JumpHandlers, 2 * kEaCount>();
  for (std::uint32_t op = 0x4E40; op < 0x4E50; ++op) table[op] = &op_trap;
  for (std::uint32_t r = 0; r < 8; ++r) {
    table[0x4E50 + r] = &op_link;
    table[0x4E58 + r] = &op_unlk;
    table[0x4E60 + r] = &op_move_to_usp;
    table[0x4E68 + r] = &op_move_from_usp;
  }
  table[0x4E70] = &op_reset;
  table[0x4E71] = &op_nop;
  table[0x4E72] = &op_stop;
  table[0x4E73] = &op_rte;
  table[0x4E75] = &op_rts;
  table[0x4E76] = &op_trapv;
  table[0x4E77] = &op_rtr;
  // Bit 6 chooses the handler half: 0x4E80–0x4EBF go to JSR and 0x4EC0–0x4EFF to JMP. For example,
  // 0x4E90 is JSR (A0) and 0x4ED0 is JMP (A0).
  for (std::uint32_t low = 0; low < 0x80; ++low) {
    const std::uint32_t op = 0x4E80 | low;
    const int e = DecodeEa((op >> 3) & 7, op & 7, 4);
    // A negative result means the mode and register fields form no addressing mode, so the word
    // keeps its earlier handler.
    if (e < 0) continue;
    const M68kOp h = jumps[((op >> 6) & 1) * kEaCount + e];
    if (h != nullptr) table[op] = h;
  }
}

}  // namespace m68k_detail
