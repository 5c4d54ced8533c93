// Arithmetic, logic, rotate and bit operations with their flag results, shared by the
// opcode tables. They work on the run loop's working registers (locals), so they are
// forced inline: a real call would take the locals' addresses and keep them in memory.
#pragma once

#include <cstdint>

#include "cpu/z80/z80_tables.h"

#define Z80_INLINE inline __attribute__((always_inline))

namespace z80alu {

using namespace z80flags;
using u8 = std::uint8_t;
using u16 = std::uint16_t;

Z80_INLINE void Add8(u8& a, u8& f, unsigned v, unsigned carry) {
  const unsigned r = a + v + carry;
  f = static_cast<u8>(kSZ[r & 0xFF] | ((r >> 8) & kC) | ((a ^ v ^ r) & kH) | ((((a ^ r) & (v ^ r)) >> 5) & kP));
  a = static_cast<u8>(r);
}

Z80_INLINE void Sub8(u8& a, u8& f, unsigned v, unsigned carry) {
  const unsigned r = a - v - carry;
  f = static_cast<u8>(kSZ[r & 0xFF] | ((r >> 8) & kC) | kN | ((a ^ v ^ r) & kH) |
                      ((((a ^ v) & (a ^ r)) >> 5) & kP));
  a = static_cast<u8>(r);
}

// CP takes bits 5 and 3 from the operand, not from the difference.
Z80_INLINE void Cp8(u8 a, u8& f, unsigned v) {
  const unsigned r = a - v;
  f = static_cast<u8>((kSZ[r & 0xFF] & (kS | kZ)) | (v & kYX) | ((r >> 8) & kC) | kN | ((a ^ v ^ r) & kH) |
                      ((((a ^ v) & (a ^ r)) >> 5) & kP));
}

Z80_INLINE void And8(u8& a, u8& f, unsigned v) {
  a = static_cast<u8>(a & v);
  f = static_cast<u8>(kSZP[a] | kH);
}

Z80_INLINE void Xor8(u8& a, u8& f, unsigned v) {
  a = static_cast<u8>(a ^ v);
  f = kSZP[a];
}

Z80_INLINE void Or8(u8& a, u8& f, unsigned v) {
  a = static_cast<u8>(a | v);
  f = kSZP[a];
}

Z80_INLINE u8 Inc8(u8 v, u8& f) {
  f = static_cast<u8>((f & kC) | kInc[v]);
  return static_cast<u8>(v + 1);
}

Z80_INLINE u8 Dec8(u8 v, u8& f) {
  f = static_cast<u8>((f & kC) | kDec[v]);
  return static_cast<u8>(v - 1);
}

// ADD HL,rr: S, Z and P/V kept; H from bit 11, C from bit 15, 5 and 3 from the high byte.
Z80_INLINE u16 Add16(unsigned x, unsigned v, u8& f) {
  const unsigned r = x + v;
  f = static_cast<u8>((f & (kS | kZ | kP)) | ((r >> 16) & kC) | (((x ^ v ^ r) >> 8) & kH) | ((r >> 8) & kYX));
  return static_cast<u16>(r);
}

Z80_INLINE u16 Adc16(unsigned x, unsigned v, u8& f) {
  const unsigned r = x + v + (f & kC);
  f = static_cast<u8>(((r >> 8) & (kS | kYX)) | ((r & 0xFFFF) == 0 ? kZ : 0) | (((x ^ v ^ r) >> 8) & kH) |
                      ((((x ^ r) & (v ^ r)) >> 13) & kP) | ((r >> 16) & kC));
  return static_cast<u16>(r);
}

Z80_INLINE u16 Sbc16(unsigned x, unsigned v, u8& f) {
  const unsigned r = x - v - (f & kC);
  f = static_cast<u8>(kN | ((r >> 8) & (kS | kYX)) | ((r & 0xFFFF) == 0 ? kZ : 0) | (((x ^ v ^ r) >> 8) & kH) |
                      ((((x ^ v) & (x ^ r)) >> 13) & kP) | ((r >> 16) & kC));
  return static_cast<u16>(r);
}

// The CB rotate and shift group, selected by bits 5-3 of the opcode.
template <int Kind>
Z80_INLINE u8 Shift(unsigned v, u8& f) {
  unsigned r = 0;
  unsigned carry = 0;
  if constexpr (Kind == 0) {  // RLC
    r = (v << 1 | v >> 7) & 0xFF;
    carry = v >> 7;
  } else if constexpr (Kind == 1) {  // RRC
    r = (v >> 1 | v << 7) & 0xFF;
    carry = v & 1;
  } else if constexpr (Kind == 2) {  // RL
    r = (v << 1 | (f & kC)) & 0xFF;
    carry = v >> 7;
  } else if constexpr (Kind == 3) {  // RR
    r = v >> 1 | (f & kC) << 7;
    carry = v & 1;
  } else if constexpr (Kind == 4) {  // SLA
    r = (v << 1) & 0xFF;
    carry = v >> 7;
  } else if constexpr (Kind == 5) {  // SRA
    r = v >> 1 | (v & 0x80);
    carry = v & 1;
  } else if constexpr (Kind == 6) {  // SLL: shifts a 1 into bit 0
    r = (v << 1 | 1) & 0xFF;
    carry = v >> 7;
  } else {  // SRL
    r = v >> 1;
    carry = v & 1;
  }
  f = static_cast<u8>(kSZP[r] | carry);
  return static_cast<u8>(r);
}

// BIT n: Z and P/V set when the bit is clear, S when bit 7 is tested and set; bits 5
// and 3 come from yx (the operand for registers, an address byte for memory forms).
Z80_INLINE void Bit(unsigned n, unsigned v, unsigned yx, u8& f) {
  f = static_cast<u8>((f & kC) | kH | (kSZP[v & (1u << n)] & (kS | kZ | kP)) | (yx & kYX));
}

}  // namespace z80alu
