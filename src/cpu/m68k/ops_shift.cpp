// Line 1110: ASL, ASR, LSL, LSR, ROXL, ROXR, ROL, ROR on data registers
// (immediate or register count) and on memory words (one bit).
#include "cpu/m68k/m68k_ea.h"

namespace m68k_detail {
namespace {

// The values equal the type field of the opcode: bits 4-3 in the register form and bits 10-9 in
// the memory form.
enum ShiftType { kAs = 0, kLs = 1, kRox = 2, kRo = 3 };

// Shifts v (S bytes) by n (0-63) and sets the flags; returns the result.
template <int Type, bool Left, int S> M68K_INLINE std::uint32_t shift(M68k& c, std::uint32_t v, std::uint32_t n) {
  constexpr std::uint32_t B = kBits<S>;
  constexpr std::uint32_t mask = kMask<S>;
  v &= mask;
  // A zero count clears C, except for ROXL and ROXR, where C copies X. X itself is left unchanged.
  if (n == 0) {
    c.flag_v = 0;
    c.flag_c = Type == kRox ? c.flag_x : 0;
    set_nz<S>(c, v);
    return v;
  }
  std::uint32_t r;
  std::uint32_t carry;
  std::uint32_t overflow = 0;
  if constexpr (Type == kAs && Left) {
    if (n < B) {
      r = (v << n) & mask;
      // carry is the last bit shifted out, which is bit B - n. For example, ASL.B of 0x40 by 2
      // gives r = 0 and carry = 1.
      carry = (v >> (B - n)) & 1;
      // V: the bits that pass through the sign position are not all equal.
      const std::uint32_t top = (mask << (B - 1 - n)) & mask;
      overflow = (v & top) != 0 && (v & top) != top;
    } else {
      r = 0;
      carry = n == B ? (v & 1) : 0;
      overflow = v != 0;
    }
    c.flag_x = carry;
  } else if constexpr (Type == kAs) {
    // Sign extension makes the right shift copy the sign bit. A count of B or more leaves only
    // sign bits, and the carry equals the sign.
    const std::int32_t sv = sext<S>(v);
    if (n < B) {
      r = static_cast<std::uint32_t>(sv >> n) & mask;
      carry = static_cast<std::uint32_t>(sv >> (n - 1)) & 1;
    } else {
      r = sv < 0 ? mask : 0;
      carry = sv < 0 ? 1 : 0;
    }
    c.flag_x = carry;
  } else if constexpr (Type == kLs && Left) {
    if (n < B) {
      r = (v << n) & mask;
      carry = (v >> (B - n)) & 1;
    } else {
      r = 0;
      carry = n == B ? (v & 1) : 0;
    }
    c.flag_x = carry;
  } else if constexpr (Type == kLs) {
    if (n < B) {
      r = v >> n;
      carry = (v >> (n - 1)) & 1;
    } else {
      r = 0;
      // When the count equals the width, the carry is the former top bit. Larger counts leave 0.
      carry = n == B ? (v >> (B - 1)) : 0;
    }
    c.flag_x = carry;
  } else if constexpr (Type == kRo) {
    // ROL and ROR take the count modulo the width and leave X alone. For example, ROL.B by 8 keeps
    // v, and the carry is v & 1.
    const std::uint32_t m = n & (B - 1);
    if (Left) {
      r = m == 0 ? v : ((v << m) | (v >> (B - m))) & mask;
      carry = r & 1;
    } else {
      r = m == 0 ? v : ((v >> m) | (v << (B - m))) & mask;
      carry = r >> (B - 1);
    }
  } else {
    // Rotation through X over S * 8 + 1 bits.
    const std::uint32_t m = n % (B + 1);
    // X is placed above bit B-1 in 64 bits, so a long value plus X (33 bits) fits. For example,
    // ROXL.B by 9 leaves v unchanged, and the carry is X.
    const std::uint64_t wide = (static_cast<std::uint64_t>(c.flag_x) << B) | v;
    const std::uint64_t all = (std::uint64_t{1} << (B + 1)) - 1;
    std::uint64_t rotated = wide;
    if (m != 0) {
      if (Left) rotated = ((wide << m) | (wide >> (B + 1 - m))) & all;
      else rotated = ((wide >> m) | (wide << (B + 1 - m))) & all;
    }
    r = static_cast<std::uint32_t>(rotated) & mask;
    carry = static_cast<std::uint32_t>(rotated >> B) & 1;
    c.flag_x = carry;
  }
  c.flag_c = carry;
  c.flag_v = overflow;
  set_nz<S>(c, r);
  return r;
}

template <int Type, bool Left, int S, bool RegisterCount, int CNT>
void op_shift_register(M68k& c, std::uint32_t op) {
  // A count taken from a register is used modulo 64. An immediate count field of 0 means 8.
  const std::uint32_t n = RegisterCount ? (D(c, CNT) & 63) : (CNT == 0 ? 8 : CNT);
  // Each bit shifted costs 2 cycles, so LSL.L #8 costs 8 + 16 = 24.
  c.cycles -= (S == 4 ? 8 : 6) + 2 * static_cast<std::int32_t>(n);
  const unsigned reg = op & 7;
  set_d<S>(c, reg, shift<Type, Left, S>(c, D(c, reg), n));
}

template <int Type, bool Left, int M> void op_shift_memory(M68k& c, std::uint32_t op) {
  // Memory shifts always act on a word and shift by exactly one bit.
  c.cycles -= 8 + kEaTime<M, 2>;
  const Operand<M, 2> dst(c, op & 7);
  dst.set(c, shift<Type, Left, 2>(c, dst.get(c), 1));
}

// Layout: ((((type * 2 + left) * 3 + size index) * 2 + register count) * 8 + count field).
struct RegisterShiftHandlers {
  template <int I> static constexpr M68kOp get() {
    constexpr int cnt = I % 8;
    constexpr bool reg = (I / 8) % 2;
    constexpr int size = SizeOfIndex((I / 16) % 3);
    constexpr bool left = (I / 48) % 2;
    constexpr int type = I / 96;
    return &op_shift_register<type, left, size, reg, cnt>;
  }
};

// Layout: ((type * 2 + left) * kEaCount + mode).
struct MemoryShiftHandlers {
  template <int I> static constexpr M68kOp get() {
    constexpr int m = I % kEaCount;
    constexpr bool left = (I / kEaCount) % 2;
    constexpr int type = I / (2 * kEaCount);
    // The A7 byte-step modes are excluded because the operand is always a word.
    if constexpr (IsMemoryAlterable(m) && m != kA7Post && m != kA7Pre) return &op_shift_memory<type, left, m>;
    else return nullptr;
  }
};

}  // namespace

void fill_shifts(M68kOp* table) {
  // There are 4 types × 2 directions × 3 sizes × 2 count sources × 8 count fields, which makes 384
  // handlers.
  static constexpr auto registers = MakeHandlers<RegisterShiftHandlers, 4 * 2 * 3 * 2 * 8>();
  static constexpr auto memory = MakeHandlers<MemoryShiftHandlers, 4 * 2 * kEaCount>();
  for (std::uint32_t op = 0xE000; op < 0xF000; ++op) {
    const int size_field = (op >> 6) & 3;
    const int left = (op >> 8) & 1;
    if (size_field == 3) {
      if (op & 0x800) continue;  // bit-field instructions of later processors
      // In the memory form the type comes from bits 10-9 and the operand is decoded at word size.
      const int type = (op >> 9) & 3;
      const int e = DecodeEa((op >> 3) & 7, op & 7, 2);
      if (e < 0) continue;
      const M68kOp h = memory[(type * 2 + left) * kEaCount + e];
      if (h != nullptr) table[op] = h;
    } else {
      // In the register form bit 5 chooses a register count, and bits 11-9 give the count or that
      // register. Every such opcode receives a handler.
      const int type = (op >> 3) & 3;
      const int reg = (op >> 5) & 1;
      const int cnt = (op >> 9) & 7;
      table[op] = registers[(((type * 2 + left) * 3 + size_field) * 2 + reg) * 8 + cnt];
    }
  }
}

}  // namespace m68k_detail
