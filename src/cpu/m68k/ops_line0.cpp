// Line 0000: ORI, ANDI, SUBI, ADDI, EORI, CMPI (also to CCR and SR), the bit
// operations with static and dynamic bit numbers, and MOVEP.
#include "cpu/m68k/m68k_alu.h"
#include "cpu/m68k/m68k_ea.h"

namespace m68k_detail {
namespace {

// The values equal the instruction's bits 9–11. The handler tables use the compressed order of
// ImmediateHandlers::kOps instead.
enum ImmOp { kOri = 0, kAndi = 1, kSubi = 2, kAddi = 3, kEori = 5, kCmpi = 6 };

// For example, ADDI.L to Dn costs 16 and CMPI.L to Dn costs 14, while byte and word forms on Dn
// cost 8. In memory, CMPI costs 8 or 12 plus the EA time, and the others cost 12 or 20 plus the EA
// time.
template <int Op, int S, int M> constexpr int ImmediateCost() {
  if constexpr (M == kDn) {
    if constexpr (S == 4) return Op == kCmpi ? 14 : 16;
    else return 8;
  } else if constexpr (Op == kCmpi) {
    return (S == 4 ? 12 : 8) + kEaTime<M, S>;
  } else {
    return (S == 4 ? 20 : 12) + kEaTime<M, S>;
  }
}

template <int Op, int S, int M> void op_immediate(M68k& c, std::uint32_t op) {
  c.cycles -= ImmediateCost<Op, S, M>();
  // The immediate is fetched before dst is built, so the immediate's extension words come before
  // those of the destination.
  const std::uint32_t imm = ea_read<kImm, S>(c, 0);
  const Operand<M, S> dst(c, op & 7);
  const std::uint32_t d = dst.get(c);
  std::uint32_t r;
  if constexpr (Op == kOri) {
    r = d | imm;
    set_logic<S>(c, r);
  } else if constexpr (Op == kAndi) {
    r = d & imm;
    set_logic<S>(c, r);
  } else if constexpr (Op == kEori) {
    r = d ^ imm;
    set_logic<S>(c, r);
  } else if constexpr (Op == kSubi) {
    r = alu_sub<S>(c, imm, d);
  } else if constexpr (Op == kAddi) {
    r = alu_add<S>(c, imm, d);
  } else {
    // CMPI only sets flags and returns before dst.set, so the destination is never written.
    alu_cmp<S>(c, imm, d);
    return;
  }
  dst.set(c, r);
}

// ORI/ANDI/EORI to CCR: the flags are packed, combined and unpacked.
template <int Op> void op_immediate_ccr(M68k& c, std::uint32_t) {
  c.cycles -= 20;
  // The immediate is masked to five bits. For example, ORI #$FF to CCR can only set the five flag
  // bits.
  const std::uint32_t imm = fetch16(c) & 0x1F;
  const std::uint32_t ccr = get_ccr(c);
  if constexpr (Op == kOri) set_ccr(c, ccr | imm);
  else if constexpr (Op == kAndi) set_ccr(c, ccr & imm);
  else set_ccr(c, ccr ^ imm);
}

template <int Op> void op_immediate_sr(M68k& c, std::uint32_t) {
  // Without the supervisor bit, fault(c, 8) is raised and no cycles are charged.
  if (!(c.ctx.sr & kSrSuper)) {
    fault(c, 8);
    return;
  }
  c.cycles -= 20;
  const std::uint32_t imm = fetch16(c);
  const std::uint32_t sr = get_sr(c);
  if constexpr (Op == kOri) write_sr(c, sr | imm);
  else if constexpr (Op == kAndi) write_sr(c, sr & imm);
  else write_sr(c, sr ^ imm);
  // sr_changed runs after write_sr so that it sees the new SR value.
  sr_changed(c);
}

enum BitOp { kBtst = 0, kBchg = 1, kBclr = 2, kBset = 3 };

// Only the changing forms call this. Any Op other than kBchg or kBclr sets the bit.
template <int Op> M68K_INLINE std::uint32_t bit_apply(std::uint32_t v, std::uint32_t mask) {
  if constexpr (Op == kBchg) return v ^ mask;
  else if constexpr (Op == kBclr) return v & ~mask;
  else return v | mask;
}

// On a data register the bit number is modulo 32 and the changing forms take
// 2 cycles less for the low word's bits; on memory it is modulo 8.
template <int Op> M68K_INLINE void bit_on_register(M68k& c, unsigned reg, std::uint32_t bit, int base) {
  bit &= 31;
  const std::uint32_t mask = 1u << bit;
  const std::uint32_t v = D(c, reg);
  // flag_z receives the tested bit itself, so it is zero exactly when the bit was zero before the
  // change.
  c.flag_z = v & mask;
  if constexpr (Op != kBtst) {
    D(c, reg) = bit_apply<Op>(v, mask);
    // For example, BSET with bit number 35 becomes bit 3 and costs 12 - 2 = 10, while bit 20 costs
    // 12.
    c.cycles -= bit < 16 ? base - 2 : base;
  } else {
    c.cycles -= base;
  }
}

template <int Op, int M> M68K_INLINE void bit_on_memory(M68k& c, unsigned reg, std::uint32_t bit) {
  // On memory only the low three bits count. For example, bit number 9 tests bit 1 of the byte.
  const std::uint32_t mask = 1u << (bit & 7);
  if constexpr (M == kImm) {
    // BTST #n,#data: tests the low byte of the immediate word.
    c.flag_z = (fetch16(c) & 0xFF) & mask;
  } else if constexpr (M == kPc16 || M == kPc8 || Op == kBtst) {
    // PC-relative operands and BTST are only read. Their address comes from ea_address and the
    // byte from read<1>, and nothing is written back.
    c.flag_z = read<1>(c, ea_address<M, 1>(c, reg)) & mask;
  } else {
    const Operand<M, 1> dst(c, reg);
    const std::uint32_t v = dst.get(c);
    c.flag_z = v & mask;
    dst.set(c, bit_apply<Op>(v, mask));
  }
}

template <int Op, int M> void op_bit_static(M68k& c, std::uint32_t op) {
  // The bit number comes from the low byte of an extension word that is fetched before any
  // extension words of the EA.
  const std::uint32_t bit = fetch16(c) & 0xFF;
  if constexpr (M == kDn) {
    bit_on_register<Op>(c, op & 7, bit, Op == kBtst ? 10 : Op == kBclr ? 14 : 12);
  } else {
    c.cycles -= (Op == kBtst ? 8 : 12) + kEaTime<M, 1>;
    bit_on_memory<Op, M>(c, op & 7, bit);
  }
}

template <int Op, int DN, int M> void op_bit_dynamic(M68k& c, std::uint32_t op) {
  // The bit number is the whole of data register DN, which the ops-table index takes from bits
  // 9–11.
  const std::uint32_t bit = D(c, DN);
  if constexpr (M == kDn) {
    bit_on_register<Op>(c, op & 7, bit, Op == kBtst ? 6 : Op == kBclr ? 10 : 8);
  } else {
    // BTST Dn,#data costs what a register operand does plus the immediate.
    c.cycles -= M == kImm ? 10 : (Op == kBtst ? 4 : 8) + kEaTime<M, 1>;
    bit_on_memory<Op, M>(c, op & 7, bit);
  }
}

// MOVEP: every other byte from d16(An), high-order byte first.
template <int Dir, int DN> void op_movep(M68k& c, std::uint32_t op) {
  // The 16-bit displacement is sign-extended before it is added to An.
  std::uint32_t a = A(c, op & 7) + static_cast<std::uint32_t>(static_cast<std::int16_t>(fetch16(c)));
  // Dir is the word's size field (bits 6–7). Odd values move a long, and values below 2 move from
  // memory to a register.
  constexpr int bytes = (Dir & 1) ? 4 : 2;
  c.cycles -= bytes == 4 ? 24 : 16;
  if constexpr (Dir < 2) {
    std::uint32_t v = 0;
    // Each byte is shifted in from the left at addresses two apart. For example, bytes 0x12 at a
    // and 0x34 at a + 2 give the word 0x1234.
    for (int i = 0; i < bytes; ++i, a += 2) v = (v << 8) | read<1>(c, a);
    // A long replaces the whole register. The word form uses set_d<2>, so the register's high word
    // is kept.
    if constexpr (bytes == 4) D(c, DN) = v;
    else set_d<2>(c, DN, v);
  } else {
    const std::uint32_t v = D(c, DN);
    // The highest byte is written first. For a long, v >> 24 goes to a, then v >> 16 to a + 2, and
    // so on.
    for (int i = bytes - 1; i >= 0; --i, a += 2) write<1>(c, a, v >> (8 * i));
  }
}

// Layout: (operation * 3 + size index) * kEaCount + mode. The kA7Post and kA7Pre modes get
// handlers only at byte size.
struct ImmediateHandlers {
  static constexpr int kOps[6] = {kOri, kAndi, kSubi, kAddi, kEori, kCmpi};
  template <int I> static constexpr M68kOp get() {
    constexpr int op = kOps[I / (3 * kEaCount)];
    constexpr int size = SizeOfIndex((I / kEaCount) % 3);
    constexpr int m = I % kEaCount;
    if constexpr (IsDataAlterable(m) && ((m != kA7Post && m != kA7Pre) || size == 1))
      return &op_immediate<op, size, m>;
    else return nullptr;
  }
};

struct BitStaticHandlers {
  template <int I> static constexpr M68kOp get() {
    constexpr int op = I / kEaCount;
    constexpr int m = I % kEaCount;
    // BTST accepts every data mode, including immediate and PC-relative. BCHG, BCLR and BSET
    // accept only data-alterable modes.
    if constexpr (op == kBtst ? IsData(m) : IsDataAlterable(m)) return &op_bit_static<op, m>;
    else return nullptr;
  }
};

struct BitDynamicHandlers {
  template <int I> static constexpr M68kOp get() {
    // Layout: (operation * 8 + data register) * kEaCount + mode.
    constexpr int op = I / (8 * kEaCount);
    constexpr int dn = (I / kEaCount) % 8;
    constexpr int m = I % kEaCount;
    if constexpr (op == kBtst ? IsData(m) : IsDataAlterable(m)) return &op_bit_dynamic<op, dn, m>;
    else return nullptr;
  }
};

struct MovepHandlers {
  // I / 8 is the size/direction field and I % 8 is the data register.
  template <int I> static constexpr M68kOp get() { return &op_movep<I / 8, I % 8>; }
};

}  // namespace

void fill_line0(M68kOp* table) {
  static constexpr auto immediate = MakeHandlers<ImmediateHandlers, 6 * 3 * kEaCount>();
  static constexpr auto bit_static = MakeHandlers<BitStaticHandlers, 4 * kEaCount>();
  static constexpr auto bit_dynamic = MakeHandlers<BitDynamicHandlers, 4 * 8 * kEaCount>();
  static constexpr auto movep = MakeHandlers<MovepHandlers, 32>();
  static constexpr M68kOp ccr[3] = {&op_immediate_ccr<kOri>, &op_immediate_ccr<kAndi>,
                                    &op_immediate_ccr<kEori>};
  static constexpr M68kOp sr[3] = {&op_immediate_sr<kOri>, &op_immediate_sr<kAndi>, &op_immediate_sr<kEori>};

  // The loop only ever writes non-null entries, so words it does not recognise keep the illegal
  // handler.
  for (std::uint32_t op = 0; op < 0x1000; ++op) {
    const int mode = (op >> 3) & 7;
    const int reg = op & 7;
    const int hi = (op >> 9) & 7;
    const int type = (op >> 6) & 3;
    M68kOp h = nullptr;
    // Bit 8 set with mode 1 means MOVEP. It is tested before the general bit-8 case, which would
    // otherwise claim these words as dynamic bit operations.
    if ((op & 0x0138) == 0x0108) {
      h = movep[type * 8 + hi];
    } else if (op & 0x0100) {
      const int e = DecodeEa(mode, reg, 1);
      if (e >= 0) h = bit_dynamic[(type * 8 + hi) * kEaCount + e];
    } else if (hi == 4) {
      const int e = DecodeEa(mode, reg, 1);
      if (e >= 0) h = bit_static[type * kEaCount + e];
    } else if (type != 3) {
      // hi 0–3 map to themselves, 5 maps to 4 and 6 maps to 5. hi 7 gives -1, so that word stays
      // illegal.
      const int opi = hi == 5 ? 4 : hi == 6 ? 5 : hi < 4 ? hi : -1;
      if (opi < 0) continue;
      // A destination field of 0x3C (mode 7, register 4) names CCR or SR. SUBI, ADDI, CMPI and the
      // long size get no handler in this form.
      if ((op & 0x3F) == 0x3C) {
        // ORI/ANDI/EORI to CCR (byte) and SR (word).
        const int which = hi == 0 ? 0 : hi == 1 ? 1 : hi == 5 ? 2 : -1;
        if (which >= 0 && type == 0) h = ccr[which];
        if (which >= 0 && type == 1) h = sr[which];
      } else {
        const int size = SizeFromField(type);
        const int e = DecodeEa(mode, reg, size);
        if (e >= 0) h = immediate[(opi * 3 + type) * kEaCount + e];
      }
    }
    // Null entries are skipped so that the handler already in place stays.
    if (h != nullptr) table[op] = h;
  }
}

}  // namespace m68k_detail
