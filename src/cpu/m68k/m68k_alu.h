// Arithmetic with the condition codes the instructions define, computed by
// the host's own operations.
#pragma once

#include "cpu/m68k/m68k_state.h"

namespace m68k_detail {

template <int S> struct SizeTypes;
template <> struct SizeTypes<1> { using U = std::uint8_t; using I = std::int8_t; };
template <> struct SizeTypes<2> { using U = std::uint16_t; using I = std::int16_t; };
template <> struct SizeTypes<4> { using U = std::uint32_t; using I = std::int32_t; };

// d + s; all five flags.
template <int S> M68K_INLINE std::uint32_t alu_add(M68k& c, std::uint32_t s, std::uint32_t d) {
  using U = typename SizeTypes<S>::U;
  using I = typename SizeTypes<S>::I;
  U r;
  const bool carry = __builtin_add_overflow(static_cast<U>(d), static_cast<U>(s), &r);
  I ri;
  const bool overflow = __builtin_add_overflow(static_cast<I>(d), static_cast<I>(s), &ri);
  c.flag_c = c.flag_x = carry;
  c.flag_v = overflow;
  set_nz<S>(c, r);
  return r;
}

// d - s; with_x selects whether X follows C (SUB, NEG) or stays (CMP).
template <int S, bool with_x = true>
M68K_INLINE std::uint32_t alu_sub(M68k& c, std::uint32_t s, std::uint32_t d) {
  using U = typename SizeTypes<S>::U;
  using I = typename SizeTypes<S>::I;
  U r;
  const bool borrow = __builtin_sub_overflow(static_cast<U>(d), static_cast<U>(s), &r);
  I ri;
  const bool overflow = __builtin_sub_overflow(static_cast<I>(d), static_cast<I>(s), &ri);
  c.flag_c = borrow;
  if constexpr (with_x) c.flag_x = borrow;
  c.flag_v = overflow;
  set_nz<S>(c, r);
  return r;
}

template <int S> M68K_INLINE void alu_cmp(M68k& c, std::uint32_t s, std::uint32_t d) {
  alu_sub<S, false>(c, s, d);
}

// d + s + X; Z is cleared by a non-zero result and kept otherwise.
template <int S> M68K_INLINE std::uint32_t alu_addx(M68k& c, std::uint32_t s, std::uint32_t d) {
  s &= kMask<S>;
  d &= kMask<S>;
  const std::uint64_t wide = static_cast<std::uint64_t>(d) + s + c.flag_x;
  const std::uint32_t r = static_cast<std::uint32_t>(wide) & kMask<S>;
  c.flag_c = c.flag_x = static_cast<std::uint32_t>(wide >> kBits<S>) & 1;
  c.flag_v = msb<S>((~(d ^ s)) & (d ^ r));
  c.flag_n = static_cast<std::uint32_t>(sext<S>(r));
  if (r != 0) c.flag_z = r;
  return r;
}

// d - s - X; Z as for ADDX.
template <int S> M68K_INLINE std::uint32_t alu_subx(M68k& c, std::uint32_t s, std::uint32_t d) {
  s &= kMask<S>;
  d &= kMask<S>;
  const std::uint64_t wide = static_cast<std::uint64_t>(d) - s - c.flag_x;
  const std::uint32_t r = static_cast<std::uint32_t>(wide) & kMask<S>;
  c.flag_c = c.flag_x = static_cast<std::uint32_t>(wide >> 63);
  c.flag_v = msb<S>((d ^ s) & (d ^ r));
  c.flag_n = static_cast<std::uint32_t>(sext<S>(r));
  if (r != 0) c.flag_z = r;
  return r;
}

// Decimal arithmetic in two steps: a binary step keeping the carry and the
// half carry, then the decimal adjustment.
M68K_INLINE std::uint32_t bcd_add(M68k& c, std::uint32_t s, std::uint32_t d) {
  s &= 0xFF;
  d &= 0xFF;
  const std::uint32_t sum = d + s + c.flag_x;
  const bool half = ((d & 0x0F) + (s & 0x0F) + c.flag_x) > 0x0F;
  bool carry = sum > 0xFF;
  const std::uint32_t t = sum & 0xFF;
  std::uint32_t r = t;
  if ((r & 0x0F) > 9 || half) r += 6;
  if (t > 0x99 || carry) {
    r += 0x60;
    carry = true;
  } else {
    carry = false;
  }
  r &= 0xFF;
  c.flag_c = c.flag_x = carry;
  c.flag_n = (r & 0x80) ? 0x80000000u : 0;
  if (r != 0) c.flag_z = r;
  c.flag_v = 0;
  return r;
}

M68K_INLINE std::uint32_t bcd_sub(M68k& c, std::uint32_t s, std::uint32_t d) {
  s &= 0xFF;
  d &= 0xFF;
  const std::uint32_t diff = d - s - c.flag_x;
  const bool half = (d & 0x0F) < (s & 0x0F) + c.flag_x;
  bool carry = d < s + c.flag_x;
  const std::uint32_t t = diff & 0xFF;
  std::uint32_t r = t;
  bool adjust_borrow = false;
  if ((r & 0x0F) > 9 || half) {
    adjust_borrow = r < 6;
    r -= 6;
  }
  if (t > 0x99 || carry) {
    r -= 0x60;
    carry = true;
  } else {
    carry = adjust_borrow;
  }
  r &= 0xFF;
  c.flag_c = c.flag_x = carry;
  c.flag_n = (r & 0x80) ? 0x80000000u : 0;
  if (r != 0) c.flag_z = r;
  c.flag_v = 0;
  return r;
}

}  // namespace m68k_detail
