// Lines 0101-0111: ADDQ, SUBQ, Scc, DBcc, Bcc, BRA, BSR and MOVEQ.
#include "cpu/m68k/m68k_alu.h"
#include "cpu/m68k/m68k_ea.h"

namespace m68k_detail {
namespace {

// ADDQ/SUBQ #Q; an address register takes the whole sum and no flags.
template <bool Sub, int Q, int S, int M> void op_quick(M68k& c, std::uint32_t op) {
  // An address-register destination charges 8 cycles whatever S is, and it changes all 32 bits
  // even for ADDQ.W. For example, ADDQ.W #1 on A0 = 0x0000FFFF gives 0x00010000.
  if constexpr (M == kAn) {
    c.cycles -= 8;
    if constexpr (Sub) A(c, op & 7) -= Q;
    else A(c, op & 7) += Q;
  } else {
    if constexpr (M == kDn) c.cycles -= S == 4 ? 8 : 4;
    else c.cycles -= (S == 4 ? 12 : 8) + kEaTime<M, S>;
    // Q is a compile-time 1 to 8; QuickHandlers maps a field of 0 to 8. The same Operand is used
    // for the read and the write-back, so the destination is decoded once.
    const Operand<M, S> dst(c, op & 7);
    const std::uint32_t d = dst.get(c);
    dst.set(c, Sub ? alu_sub<S>(c, Q, d) : alu_add<S>(c, Q, d));
  }
}

template <int CC, int M> void op_scc(M68k& c, std::uint32_t op) {
  const bool set = condition(c, CC);
  if constexpr (M == kDn) {
    // A register Scc costs 6 cycles when the condition holds and 4 when it does not. set_d<1>
    // changes only the low byte of Dn.
    c.cycles -= set ? 6 : 4;
    set_d<1>(c, op & 7, set ? 0xFF : 0);
  } else {
    c.cycles -= 8 + kEaTime<M, 1>;
    write<1>(c, ea_address<M, 1>(c, op & 7), set ? 0xFF : 0);
  }
}

template <int CC> void op_dbcc(M68k& c, std::uint32_t op) {
  // A true condition ends the loop without touching Dn. hpc += 2 skips the displacement word, so
  // execution continues after the instruction.
  if (condition(c, CC)) {
    c.cycles -= 12;
    c.hpc += 2;
    return;
  }
  const unsigned reg = op & 7;
  // Only the low word counts down, and set_d<2> keeps the upper word. A low word of 0 wraps to
  // 0xFFFF, which ends the loop. For example, D0 = 0x12340000 becomes 0x1234FFFF and falls
  // through.
  const std::uint32_t count = (D(c, reg) - 1) & 0xFFFF;
  set_d<2>(c, reg, count);
  if (count != 0xFFFF) {
    c.cycles -= 10;
    // base is taken before fetch16 advances hpc, so the displacement is relative to the address of
    // the displacement word.
    const std::uint8_t* base = c.hpc;
    branch(c, base, static_cast<std::int16_t>(fetch16(c)));
  } else {
    c.cycles -= 14;
    c.hpc += 2;
  }
}

// Bcc, BRA (CC 0) and BSR (CC 1) with an 8-bit displacement or, for a
// displacement byte of 0, a displacement word.
template <int CC, bool Word> void op_bcc(M68k& c, std::uint32_t op) {
  // base is captured before any displacement word is fetched. Both forms therefore branch relative
  // to the address just after the opcode word.
  const std::uint8_t* base = c.hpc;
  std::int32_t displacement;
  if constexpr (Word) displacement = static_cast<std::int16_t>(fetch16(c));
  else displacement = static_cast<std::int8_t>(op);
  if constexpr (CC == 0) {
    c.cycles -= 10;
    branch(c, base, displacement);
  } else if constexpr (CC == 1) {
    c.cycles -= 18;
    // BSR pushes current_pc after the word displacement has been fetched. The return address
    // therefore lies past the whole instruction.
    const std::uint32_t sp = A(c, 7) - 4;
    A(c, 7) = sp;
    write<4>(c, sp, current_pc(c));
    branch(c, base, displacement);
  } else {
    if (condition(c, CC)) {
      c.cycles -= 10;
      branch(c, base, displacement);
    } else {
      c.cycles -= Word ? 12 : 8;
    }
  }
}

template <int DN> void op_moveq(M68k& c, std::uint32_t op) {
  c.cycles -= 4;
  // MOVEQ sign-extends the low byte to 32 bits, so 0x80 gives 0xFFFFFF80. The N and Z flags follow
  // that 32-bit value.
  const std::uint32_t v = static_cast<std::uint32_t>(static_cast<std::int8_t>(op));
  D(c, DN) = v;
  set_logic<4>(c, v);
}

struct QuickHandlers {
  template <int I> static constexpr M68kOp get() {
    // The index layout is ((sub * 8 + q) * 3 + size index) * kEaCount + mode, matching the index
    // built in fill_line5_6_7.
    constexpr bool sub = I / (8 * 3 * kEaCount);
    constexpr int q = (I / (3 * kEaCount)) % 8;
    constexpr int size = SizeOfIndex((I / kEaCount) % 3);
    constexpr int m = I % kEaCount;
    // The A7 byte-step modes are valid only for byte size. An is rejected as a byte destination.
    constexpr bool ok = IsAlterable(m) && (m != kAn || size != 1) && ((m != kA7Post && m != kA7Pre) || size == 1);
    if constexpr (ok) return &op_quick<sub, q == 0 ? 8 : q, size, m>;
    else return nullptr;
  }
};

struct SccHandlers {
  template <int I> static constexpr M68kOp get() {
    constexpr int m = I % kEaCount;
    if constexpr (IsDataAlterable(m)) return &op_scc<I / kEaCount, m>;
    else return nullptr;
  }
};

struct DbccHandlers {
  template <int I> static constexpr M68kOp get() { return &op_dbcc<I>; }
};

struct BccHandlers {
  // The index is cc * 2 + word, so an odd index selects the form with a displacement word.
  template <int I> static constexpr M68kOp get() { return &op_bcc<I / 2, (I & 1) != 0>; }
};

struct MoveqHandlers {
  template <int I> static constexpr M68kOp get() { return &op_moveq<I>; }
};

}  // namespace

void fill_line5_6_7(M68kOp* table) {
  static constexpr auto quick = MakeHandlers<QuickHandlers, 2 * 8 * 3 * kEaCount>();
  static constexpr auto scc = MakeHandlers<SccHandlers, 16 * kEaCount>();
  static constexpr auto dbcc = MakeHandlers<DbccHandlers, 16>();
  static constexpr auto bcc = MakeHandlers<BccHandlers, 32>();
  static constexpr auto moveq = MakeHandlers<MoveqHandlers, 8>();

  for (std::uint32_t low = 0; low < 0x1000; ++low) {
    const std::uint32_t op = 0x5000 | low;
    const int mode = (op >> 3) & 7;
    const int reg = op & 7;
    const int type = (op >> 6) & 3;
    const int cc = (op >> 8) & 15;
    M68kOp h = nullptr;
    // A size field of 3 marks Scc or DBcc. Mode 1 (An direct) picks DBcc, with the counter
    // register in bits 2-0.
    if (type == 3) {
      if (mode == 1) {
        h = dbcc[cc];
      } else {
        // Scc always writes one byte, so its effective address is decoded at byte size.
        const int e = DecodeEa(mode, reg, 1);
        if (e >= 0) h = scc[cc * kEaCount + e];
      }
    } else {
      const int e = DecodeEa(mode, reg, SizeFromField(type));
      const int sub = (op >> 8) & 1;
      const int q = (op >> 9) & 7;
      // Bit 8 selects SUBQ, and bits 11-9 hold q. The size field serves directly as the size
      // index.
      if (e >= 0) h = quick[((sub * 8 + q) * 3 + type) * kEaCount + e];
    }
    if (h != nullptr) table[op] = h;
  }
  for (std::uint32_t op = 0x6000; op < 0x7000; ++op) {
    // A zero displacement byte selects the word form. For example, 0x6100 gives cc 1, which is BSR
    // with a word displacement, at index 3.
    table[op] = bcc[((op >> 8) & 15) * 2 + ((op & 0xFF) == 0 ? 1 : 0)];
  }
  for (std::uint32_t op = 0x7000; op < 0x8000; ++op) {
    // Line-7 opcodes with bit 8 set are left as they were in the table.
    if (!(op & 0x100)) table[op] = moveq[(op >> 9) & 7];
  }
}

}  // namespace m68k_detail
