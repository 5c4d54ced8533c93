// Line 0100, the data instructions: NEGX, CLR, NEG, NOT, MOVE from/to SR and
// CCR, CHK, LEA, PEA, NBCD, SWAP, EXT, MOVEM, TST, TAS.
#include "cpu/m68k/m68k_alu.h"
#include "cpu/m68k/m68k_ea.h"

namespace m68k_detail {
namespace {

// The values equal bits 9–11 of the word, as used by fill_line4.
enum UnaryOp { kNegx = 0, kClr = 1, kNeg = 2, kNot = 3 };

template <int Op, int S, int M> void op_unary(M68k& c, std::uint32_t op) {
  // Cost: on Dn, 4 cycles, or 6 for a long. Elsewhere it is 8 or 12 plus the EA time.
  if constexpr (M == kDn) c.cycles -= S == 4 ? 6 : 4;
  else c.cycles -= (S == 4 ? 12 : 8) + kEaTime<M, S>;
  const Operand<M, S> dst(c, op & 7);
  if constexpr (Op == kClr) {
    // CLR writes zero without calling dst.get. It clears N, Z, V and C with flag_z at 0 and leaves
    // X alone.
    dst.set(c, 0);
    c.flag_n = 0;
    c.flag_z = 0;
    c.flag_v = 0;
    c.flag_c = 0;
  } else {
    const std::uint32_t d = dst.get(c);
    std::uint32_t r;
    if constexpr (Op == kNegx) {
      r = alu_subx<S>(c, d, 0);
    } else if constexpr (Op == kNeg) {
      r = alu_sub<S>(c, d, 0);
    } else {
      // The complement is masked to the operand size. For example, a byte 0x0F becomes 0xF0, not
      // 0xFFFFFFF0.
      r = ~d & kMask<S>;
      set_logic<S>(c, r);
    }
    dst.set(c, r);
  }
}

template <int M> void op_move_from_sr(M68k& c, std::uint32_t op) {
  // This form has no privilege check. It costs 6 cycles on Dn and 8 plus the EA time elsewhere.
  c.cycles -= M == kDn ? 6 : 8 + kEaTime<M, 2>;
  const Operand<M, 2> dst(c, op & 7);
  dst.set(c, get_sr(c));
}

template <int M> void op_move_to_ccr(M68k& c, std::uint32_t op) {
  c.cycles -= 12 + kEaTime<M, 2>;
  // Only the low five bits of the word source reach the CCR.
  set_ccr(c, ea_read<M, 2>(c, op & 7) & 0x1F);
}

template <int M> void op_move_to_sr(M68k& c, std::uint32_t op) {
  // This form is supervisor-only. Without the S bit, it faults with 8 and no cycles are charged.
  if (!(c.ctx.sr & kSrSuper)) {
    fault(c, 8);
    return;
  }
  c.cycles -= 12 + kEaTime<M, 2>;
  write_sr(c, ea_read<M, 2>(c, op & 7));
  sr_changed(c);
}

// CHK: traps when the register's low word is negative (N set) or above the
// bound (N cleared); otherwise N, Z, V and C are cleared.
template <int DN, int M> void op_chk(M68k& c, std::uint32_t op) {
  // The bound is read first, and both the bound and the register's low word are sign-extended from
  // 16 bits. For example, a low word of 0xFFFF is -1, which traps with N set. A value of 10
  // against a bound of 5 traps with N clear.
  const std::int32_t bound = static_cast<std::int16_t>(ea_read<M, 2>(c, op & 7));
  const std::int32_t value = static_cast<std::int16_t>(D(c, DN));
  if (value < 0 || value > bound) {
    c.flag_n = value < 0 ? 0x80000000u : 0;
    c.cycles -= 40 + kEaTime<M, 2>;
    exception(c, 6, current_pc(c));
    return;
  }
  c.flag_n = 0;
  // A nonzero flag_z after a passing check means the Z flag reads as clear.
  c.flag_z = 1;
  c.flag_v = 0;
  c.flag_c = 0;
  c.cycles -= 10 + kEaTime<M, 2>;
}

// Control-mode costs of LEA (PEA, JMP and JSR add their own).
template <int M> constexpr int kLeaTime = M == kAi ? 4 : (M == kAd8 || M == kPc8 || M == kAbsL) ? 12 : 8;

template <int AN, int M> void op_lea(M68k& c, std::uint32_t op) {
  c.cycles -= kLeaTime<M>;
  // Only the address register changes, and no flags are touched.
  A(c, AN) = ea_address<M, 4>(c, op & 7);
}

template <int M> void op_pea(M68k& c, std::uint32_t op) {
  c.cycles -= kLeaTime<M> + 8;
  // The address is computed before A7 drops, so PEA (A7) pushes A7's value from before the push.
  const std::uint32_t a = ea_address<M, 4>(c, op & 7);
  A(c, 7) -= 4;
  write<4>(c, A(c, 7), a);
}

template <int M> void op_nbcd(M68k& c, std::uint32_t op) {
  c.cycles -= M == kDn ? 6 : 8 + kEaTime<M, 1>;
  const Operand<M, 1> dst(c, op & 7);
  // The new value is bcd_sub applied to the operand and 0, written back to the same operand.
  dst.set(c, bcd_sub(c, dst.get(c), 0));
}

void op_swap(M68k& c, std::uint32_t op) {
  c.cycles -= 4;
  std::uint32_t& d = D(c, op & 7);
  // The halves trade places, so 0x12345678 becomes 0x56781234. The flags come from the whole long.
  d = (d << 16) | (d >> 16);
  set_logic<4>(c, d);
}

void op_ext_word(M68k& c, std::uint32_t op) {
  c.cycles -= 4;
  // The low byte is sign-extended and stored as a word, so the high word is kept. For example,
  // 0x00000080 becomes 0x0000FF80.
  const std::uint32_t v = static_cast<std::uint32_t>(sext<1>(D(c, op & 7)));
  set_d<2>(c, op & 7, v);
  set_logic<2>(c, v);
}

void op_ext_long(M68k& c, std::uint32_t op) {
  c.cycles -= 4;
  const std::uint32_t v = static_cast<std::uint32_t>(sext<2>(D(c, op & 7)));
  D(c, op & 7) = v;
  set_logic<4>(c, v);
}

// MOVEM registers to memory. In pre-decrement mode mask bit 0 is A7 and the
// registers go from A7 down to D0 at falling addresses; the address register
// itself is stored with its value from before the instruction.
template <int S, int M> void op_movem_to_memory(M68k& c, std::uint32_t op) {
  // This is the base cost before the per-register part. It is 8 for (An) and -(An), 12 for d16(An)
  // and abs.W, 14 for indexed, and 16 for the rest.
  constexpr int base = (M == kAi || M == kAiPre) ? 8 : (M == kAd16 || M == kAbsW) ? 12 : M == kAd8 ? 14 : 16;
  const std::uint32_t mask = fetch16(c);
  const unsigned reg = op & 7;
  int count = 0;
  if constexpr (M == kAiPre) {
    std::uint32_t a = A(c, reg);
    for (int i = 0; i < 16; ++i) {
      if (mask & (1u << i)) {
        a -= S;
        // In pre-decrement mode, mask bit i stores register 15 - i at an address that falls by S
        // before each store.
        if constexpr (S == 4) write_long_descending(c, a, R(c, 15 - i));
        else write<S>(c, a, R(c, 15 - i));
        ++count;
      }
    }
    // An is updated only after every store, so a listed An is stored with its starting value.
    A(c, reg) = a;
  } else {
    // Other modes take the address once from ea_address. Mask bit i then goes to register i at
    // rising addresses.
    std::uint32_t a = ea_address<M, S>(c, reg);
    for (int i = 0; i < 16; ++i) {
      if (mask & (1u << i)) {
        write<S>(c, a, R(c, i));
        a += S;
        ++count;
      }
    }
  }
  // For example, MOVEM.L of three registers to (An) costs 8 + 3 * 8 = 32.
  c.cycles -= base + count * (S == 4 ? 8 : 4);
}

// MOVEM memory to registers: words are sign-extended into data and address
// registers alike; in post-increment mode the address register ends with the
// final address.
template <int S, int M> void op_movem_to_registers(M68k& c, std::uint32_t op) {
  constexpr int base = (M == kAi || M == kAiPost)             ? 12
                       : (M == kAd8 || M == kPc8)             ? 18
                       : M == kAbsL                           ? 20
                                                              : 16;
  const std::uint32_t mask = fetch16(c);
  const unsigned reg = op & 7;
  // (An)+ reads start directly at An rather than going through ea_address.
  std::uint32_t a = M == kAiPost ? A(c, reg) : ea_address<M, S>(c, reg);
  int count = 0;
  for (int i = 0; i < 16; ++i) {
    if (mask & (1u << i)) {
      const std::uint32_t v = read<S>(c, a);
      // Word loads are sign-extended into every register. For example, 0x8000 becomes 0xFFFF8000.
      R(c, i) = S == 2 ? static_cast<std::uint32_t>(sext<2>(v)) : v;
      a += S;
      ++count;
    }
  }
  // This final write of the end address overrides any value loaded into An by the same MOVEM.
  if constexpr (M == kAiPost) A(c, reg) = a;
  // For example, MOVEM.W (An)+ with four registers costs 12 + 4 * 4 = 28.
  c.cycles -= base + count * (S == 4 ? 8 : 4);
}

template <int S, int M> void op_tst(M68k& c, std::uint32_t op) {
  c.cycles -= 4 + kEaTime<M, S>;
  set_logic<S>(c, ea_read<M, S>(c, op & 7));
}

template <int M> void op_tas(M68k& c, std::uint32_t op) {
  c.cycles -= M == kDn ? 4 : 10 + kEaTime<M, 1>;
  const Operand<M, 1> dst(c, op & 7);
  const std::uint32_t v = dst.get(c);
  // The flags come from the value before bit 7 is set. For example, 0x05 leaves N clear and 0x85
  // is written back.
  set_logic<1>(c, v);
  dst.set(c, v | 0x80);
}

// This is false only for the kA7Post and kA7Pre modes at any size other than byte.
constexpr bool SizeFits(int m, int size) { return (m != kA7Post && m != kA7Pre) || size == 1; }

struct UnaryHandlers {
  template <int I> static constexpr M68kOp get() {
    constexpr int op = I / (3 * kEaCount);
    constexpr int size = SizeOfIndex((I / kEaCount) % 3);
    constexpr int m = I % kEaCount;
    if constexpr (IsDataAlterable(m) && SizeFits(m, size)) return &op_unary<op, size, m>;
    else return nullptr;
  }
};

struct TstHandlers {
  template <int I> static constexpr M68kOp get() {
    // Layout: size index * kEaCount + mode.
    constexpr int size = SizeOfIndex(I / kEaCount);
    constexpr int m = I % kEaCount;
    if constexpr (IsDataAlterable(m) && SizeFits(m, size)) return &op_tst<size, m>;
    else return nullptr;
  }
};

// SR/CCR moves, NBCD and TAS, by mode.
struct WordModeHandlers {
  template <int I> static constexpr M68kOp get() {
    // Kinds by index: 0 is MOVE from SR, 1 is MOVE to CCR, 2 is MOVE to SR, 3 is NBCD, 4 is TAS
    // and 5 is PEA.
    constexpr int kind = I / kEaCount;
    constexpr int m = I % kEaCount;
    constexpr bool word_mode = m != kA7Post && m != kA7Pre;
    if constexpr (kind == 0) {
      if constexpr (IsDataAlterable(m) && word_mode) return &op_move_from_sr<m>;
      else return nullptr;
    } else if constexpr (kind == 1) {
      if constexpr (IsData(m) && word_mode) return &op_move_to_ccr<m>;
      else return nullptr;
    } else if constexpr (kind == 2) {
      if constexpr (IsData(m) && word_mode) return &op_move_to_sr<m>;
      else return nullptr;
    } else if constexpr (kind == 3) {
      if constexpr (IsDataAlterable(m)) return &op_nbcd<m>;
      else return nullptr;
    } else if constexpr (kind == 4) {
      if constexpr (IsDataAlterable(m)) return &op_tas<m>;
      else return nullptr;
    } else if constexpr (kind == 5) {
      if constexpr (IsControl(m)) return &op_pea<m>;
      else return nullptr;
    } else {
      return nullptr;
    }
  }
};

struct ChkLeaHandlers {
  template <int I> static constexpr M68kOp get() {
    // Kind 0 is CHK and kind 1 is LEA. r is the register from bits 9–11, which receives the result
    // or is checked.
    constexpr int kind = I / (8 * kEaCount);
    constexpr int r = (I / kEaCount) % 8;
    constexpr int m = I % kEaCount;
    if constexpr (kind == 0) {
      if constexpr (IsData(m) && m != kA7Post && m != kA7Pre) return &op_chk<r, m>;
      else return nullptr;
    } else {
      if constexpr (IsControl(m)) return &op_lea<r, m>;
      else return nullptr;
    }
  }
};

struct MovemHandlers {
  template <int I> static constexpr M68kOp get() {
    // Layout: (direction * 2 + long) * kEaCount + mode. Loads take control modes or (An)+, while
    // stores take control-alterable modes or -(An).
    constexpr int to_registers = I / (2 * kEaCount);
    constexpr int size = (I / kEaCount) % 2 ? 4 : 2;
    constexpr int m = I % kEaCount;
    if constexpr (to_registers) {
      if constexpr (IsControl(m) || m == kAiPost) return &op_movem_to_registers<size, m>;
      else return nullptr;
    } else {
      if constexpr (IsControlAlterable(m) || m == kAiPre) return &op_movem_to_memory<size, m>;
      else return nullptr;
    }
  }
};

}  // namespace

void fill_line4(M68kOp* table) {
  static constexpr auto unary = MakeHandlers<UnaryHandlers, 4 * 3 * kEaCount>();
  static constexpr auto tst = MakeHandlers<TstHandlers, 3 * kEaCount>();
  static constexpr auto word_mode = MakeHandlers<WordModeHandlers, 6 * kEaCount>();
  static constexpr auto chk_lea = MakeHandlers<ChkLeaHandlers, 2 * 8 * kEaCount>();
  static constexpr auto movem = MakeHandlers<MovemHandlers, 4 * kEaCount>();

  for (std::uint32_t low = 0; low < 0x1000; ++low) {
    const std::uint32_t op = 0x4000 | low;
    const int mode = (op >> 3) & 7;
    const int reg = op & 7;
    const int hi = (op >> 9) & 7;
    const int type = (op >> 6) & 3;
    M68kOp h = nullptr;
    // Words with bit 8 set are CHK (type 2) or LEA (type 3). CHK decodes its EA as a word and LEA
    // as a long.
    if (op & 0x0100) {
      // CHK (type 2) and LEA (type 3); type 0 is a later processor's CHK.
      const int e = DecodeEa(mode, reg, type == 2 ? 2 : 4);
      if (e >= 0 && type == 2) h = chk_lea[(0 * 8 + hi) * kEaCount + e];
      if (e >= 0 && type == 3) h = chk_lea[(1 * 8 + hi) * kEaCount + e];
    } else if (hi <= 3) {
      // NEGX, CLR, NEG, NOT; size 3 is MOVE from SR, (none), MOVE to CCR, MOVE to SR.
      if (type != 3) {
        const int e = DecodeEa(mode, reg, SizeFromField(type));
        if (e >= 0) h = unary[(hi * 3 + type) * kEaCount + e];
      } else {
        // With size field 3, hi 0, 2 and 3 are MOVE from SR, to CCR and to SR. hi 1 gets nothing.
        const int e = DecodeEa(mode, reg, 2);
        if (e >= 0 && hi == 0) h = word_mode[0 * kEaCount + e];
        if (e >= 0 && hi == 2) h = word_mode[1 * kEaCount + e];
        if (e >= 0 && hi == 3) h = word_mode[2 * kEaCount + e];
      }
    } else if (hi == 4) {
      if (type == 0) {
        const int e = DecodeEa(mode, reg, 1);
        if (e >= 0) h = word_mode[3 * kEaCount + e];
      } else if (type == 1) {
        // On Dn (mode 0) this is SWAP. On An (mode 1) no handler is set, and other modes are PEA.
        if (mode == 0) h = &op_swap;
        else if (mode != 1) {
          const int e = DecodeEa(mode, reg, 4);
          if (e >= 0) h = word_mode[5 * kEaCount + e];
        }
      } else {
        if (mode == 0) {
          // On Dn, type 2 is EXT.W and type 3 is EXT.L. Other modes are MOVEM stores, where type 2
          // is word size and type 3 is long.
          h = type == 2 ? &op_ext_word : &op_ext_long;
        } else {
          const int e = DecodeEa(mode, reg, 2);
          if (e >= 0) h = movem[(0 * 2 + (type - 2)) * kEaCount + e];
        }
      }
    } else if (hi == 5) {
      // With size field 3 this is TAS, decoded at byte size. Otherwise it is TST at the field's
      // size.
      const int e = DecodeEa(mode, reg, type == 3 ? 1 : SizeFromField(type));
      if (e < 0) continue;
      if (type == 3) h = word_mode[4 * kEaCount + e];
      else h = tst[type * kEaCount + e];
    } else if (hi == 6) {
      // MOVEM loads use types 2 and 3 for word and long. Words with hi 7 get nothing here, and
      // fill_line4_flow fills those.
      if (type >= 2) {
        const int e = DecodeEa(mode, reg, 2);
        if (e >= 0) h = movem[(1 * 2 + (type - 2)) * kEaCount + e];
      }
    }
    if (h != nullptr) table[op] = h;
  }
}

}  // namespace m68k_detail
