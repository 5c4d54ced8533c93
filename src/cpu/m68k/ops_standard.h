// The two-operand instructions of lines 1000-1101 (ADD, SUB, AND, OR, CMP,
// EOR with a data register; ADDA, SUBA, CMPA; ADDX, SUBX, ABCD, SBCD, CMPM),
// shared by the files of those lines. The data register in bits 11-9 is fixed
// in each handler.
#pragma once

#include "cpu/m68k/m68k_alu.h"
#include "cpu/m68k/m68k_ea.h"

namespace m68k_detail {

enum StandardOp { kAdd, kSub, kAnd, kOr, kEor, kCmp };

template <int Op, int S> M68K_INLINE std::uint32_t standard_alu(M68k& c, std::uint32_t s, std::uint32_t d) {
  if constexpr (Op == kAdd) {
    return alu_add<S>(c, s, d);
  } else if constexpr (Op == kSub) {
    return alu_sub<S>(c, s, d);
  } else if constexpr (Op == kCmp) {
    alu_cmp<S>(c, s, d);
    return d;
  } else {
    const std::uint32_t r = Op == kAnd ? (d & s) : Op == kOr ? (d | s) : (d ^ s);
    set_logic<S>(c, r);
    return r;
  }
}

// <ea>,Dn
template <int Op, int DN, int S, int M> void op_ea_to_dn(M68k& c, std::uint32_t op) {
  if constexpr (S != 4) c.cycles -= 4 + kEaTime<M, S>;
  else if constexpr (Op == kCmp) c.cycles -= 6 + kEaTime<M, S>;
  else c.cycles -= (IsRegister(M) || M == kImm ? 8 : 6) + kEaTime<M, S>;
  const std::uint32_t s = ea_read<M, S>(c, op & 7);
  const std::uint32_t r = standard_alu<Op, S>(c, s, D(c, DN) & kMask<S>);
  if constexpr (Op != kCmp) set_d<S>(c, DN, r);
}

// Dn,<ea> (memory destinations; EOR also to a data register)
template <int Op, int DN, int S, int M> void op_dn_to_ea(M68k& c, std::uint32_t op) {
  if constexpr (M == kDn) c.cycles -= S == 4 ? 8 : 4;
  else c.cycles -= (S == 4 ? 12 : 8) + kEaTime<M, S>;
  const Operand<M, S> dst(c, op & 7);
  const std::uint32_t d = dst.get(c);
  dst.set(c, standard_alu<Op, S>(c, D(c, DN) & kMask<S>, d));
}

// ADDA, SUBA, CMPA: word sources are sign-extended; the whole register takes
// part and only CMPA sets flags.
template <int Op, int AN, int S, int M> void op_address(M68k& c, std::uint32_t op) {
  if constexpr (Op == kCmp) c.cycles -= 6 + kEaTime<M, S>;
  else if constexpr (S == 2) c.cycles -= 8 + kEaTime<M, S>;
  else c.cycles -= (IsRegister(M) || M == kImm ? 8 : 6) + kEaTime<M, S>;
  const std::uint32_t s = static_cast<std::uint32_t>(sext<S>(ea_read<M, S>(c, op & 7)));
  if constexpr (Op == kAdd) A(c, AN) += s;
  else if constexpr (Op == kSub) A(c, AN) -= s;
  else alu_cmp<4>(c, s, A(c, AN));
}

enum ExtendedOp { kAddx, kSubx, kAbcd, kSbcd };

template <int Op, int S> M68K_INLINE std::uint32_t extended_alu(M68k& c, std::uint32_t s, std::uint32_t d) {
  if constexpr (Op == kAddx) return alu_addx<S>(c, s, d);
  else if constexpr (Op == kSubx) return alu_subx<S>(c, s, d);
  else if constexpr (Op == kAbcd) return bcd_add(c, s, d);
  else return bcd_sub(c, s, d);
}

// Dy,Dx
template <int Op, int RX, int S> void op_extended_register(M68k& c, std::uint32_t op) {
  if constexpr (Op == kAbcd || Op == kSbcd) c.cycles -= 6;
  else c.cycles -= S == 4 ? 8 : 4;
  set_d<S>(c, RX, extended_alu<Op, S>(c, D(c, op & 7), D(c, RX)));
}

// -(Ay),-(Ax); byte steps of A7 are 2. AY7 marks the handler for Ay = A7.
template <int Op, int RX, int S, bool AY7> void op_extended_memory(M68k& c, std::uint32_t op) {
  if constexpr (Op == kAbcd || Op == kSbcd) c.cycles -= 18;
  else c.cycles -= S == 4 ? 30 : 18;
  constexpr std::uint32_t step_y = (S == 1 && AY7) ? 2 : S;
  constexpr std::uint32_t step_x = (S == 1 && RX == 7) ? 2 : S;
  const unsigned ry = AY7 ? 7 : (op & 7);
  const std::uint32_t sa = A(c, ry) -= step_y;
  const std::uint32_t s = read<S>(c, sa);
  const std::uint32_t da = A(c, RX) -= step_x;
  const std::uint32_t d = read<S>(c, da);
  write<S>(c, da, extended_alu<Op, S>(c, s, d));
}

// CMPM (Ay)+,(Ax)+
template <int RX, int S, bool AY7> void op_cmpm(M68k& c, std::uint32_t op) {
  c.cycles -= S == 4 ? 20 : 12;
  constexpr std::uint32_t step_y = (S == 1 && AY7) ? 2 : S;
  constexpr std::uint32_t step_x = (S == 1 && RX == 7) ? 2 : S;
  const unsigned ry = AY7 ? 7 : (op & 7);
  const std::uint32_t sa = A(c, ry);
  A(c, ry) = sa + step_y;
  const std::uint32_t s = read<S>(c, sa);
  const std::uint32_t da = A(c, RX);
  A(c, RX) = da + step_x;
  alu_cmp<S>(c, s, read<S>(c, da));
}

constexpr bool ModeFitsSize(int m, int size) { return (m != kA7Post && m != kA7Pre) || size == 1; }

// Index layout of the generated arrays: ((reg * 3 + size index) * kEaCount + mode).
template <int Op> struct EaToDnHandlers {
  template <int I> static constexpr M68kOp get() {
    constexpr int dn = I / (3 * kEaCount);
    constexpr int size = SizeOfIndex((I / kEaCount) % 3);
    constexpr int m = I % kEaCount;
    constexpr bool source_ok = (Op == kAnd || Op == kOr) ? IsData(m) : m >= 0;
    if constexpr (source_ok && ModeFitsSize(m, size) && (m != kAn || size != 1))
      return &op_ea_to_dn<Op, dn, size, m>;
    else return nullptr;
  }
};

template <int Op> struct DnToEaHandlers {
  template <int I> static constexpr M68kOp get() {
    constexpr int dn = I / (3 * kEaCount);
    constexpr int size = SizeOfIndex((I / kEaCount) % 3);
    constexpr int m = I % kEaCount;
    constexpr bool dest_ok = Op == kEor ? IsDataAlterable(m) : IsMemoryAlterable(m);
    if constexpr (dest_ok && ModeFitsSize(m, size)) return &op_dn_to_ea<Op, dn, size, m>;
    else return nullptr;
  }
};

// Layout: ((reg * 2 + (long ? 1 : 0)) * kEaCount + mode).
template <int Op> struct AddressHandlers {
  template <int I> static constexpr M68kOp get() {
    constexpr int an = I / (2 * kEaCount);
    constexpr int size = (I / kEaCount) % 2 ? 4 : 2;
    constexpr int m = I % kEaCount;
    if constexpr (ModeFitsSize(m, 2)) return &op_address<Op, an, size, m>;
    else return nullptr;
  }
};

// Layout: ((reg * 3 + size index) * 3 + form), form 0 register, 1 memory,
// 2 memory with Ay = A7.
template <int Op> struct ExtendedHandlers {
  template <int I> static constexpr M68kOp get() {
    constexpr int rx = I / 9;
    constexpr int size = SizeOfIndex((I / 3) % 3);
    constexpr int form = I % 3;
    if constexpr ((Op == kAbcd || Op == kSbcd) && size != 1) return nullptr;
    else if constexpr (form == 0) return &op_extended_register<Op, rx, size>;
    else return &op_extended_memory<Op, rx, size, form == 2>;
  }
};

// Picks the handler of an extended-form opcode (bits 3 and 2-0 select form).
inline M68kOp PickExtended(const M68kOp* handlers, std::uint32_t op) {
  const int rx = (op >> 9) & 7;
  const int size_index = (op >> 6) & 3;
  const int form = (op & 8) ? ((op & 7) == 7 ? 2 : 1) : 0;
  return handlers[(rx * 3 + size_index) * 3 + form];
}

// Fills the <ea>,Dn and Dn,<ea> forms of one line; the Dn,<ea> opcodes with
// mode 0 or 1 (not destinations of those forms) are left to the caller.
inline void FillStandard(M68kOp* table, std::uint32_t line, const M68kOp* ea_to_dn, const M68kOp* dn_to_ea) {
  for (std::uint32_t low = 0; low < 0x1000; ++low) {
    const std::uint32_t op = (line << 12) | low;
    const int type = (op >> 6) & 3;
    if (type == 3) continue;
    const int e = DecodeEa((op >> 3) & 7, op & 7, SizeFromField(type));
    if (e < 0) continue;
    const int index = (((op >> 9) & 7) * 3 + type) * kEaCount + e;
    const M68kOp h = (op & 0x100) ? (dn_to_ea != nullptr ? dn_to_ea[index] : nullptr) : ea_to_dn[index];
    if (h != nullptr) table[op] = h;
  }
}

// ADDA/SUBA/CMPA: type field 3, bit 8 selects the long form.
inline void FillAddress(M68kOp* table, std::uint32_t line, const M68kOp* handlers) {
  for (std::uint32_t low = 0; low < 0x1000; ++low) {
    const std::uint32_t op = (line << 12) | low;
    if (((op >> 6) & 3) != 3) continue;
    const int e = DecodeEa((op >> 3) & 7, op & 7, 2);
    if (e < 0) continue;
    const M68kOp h = handlers[((((op >> 9) & 7) * 2) + ((op >> 8) & 1)) * kEaCount + e];
    if (h != nullptr) table[op] = h;
  }
}

}  // namespace m68k_detail
