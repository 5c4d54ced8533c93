// Flag bits and the precomputed flag tables of the Z80 (undocumented bits 5 and 3
// included), built at compile time.
#pragma once

#include <array>
#include <cstdint>

namespace z80flags {

inline constexpr std::uint8_t kS = 0x80;
inline constexpr std::uint8_t kZ = 0x40;
inline constexpr std::uint8_t kY = 0x20;  // undocumented bit 5
inline constexpr std::uint8_t kH = 0x10;
inline constexpr std::uint8_t kX = 0x08;  // undocumented bit 3
inline constexpr std::uint8_t kP = 0x04;  // parity / overflow
inline constexpr std::uint8_t kN = 0x02;
inline constexpr std::uint8_t kC = 0x01;
inline constexpr std::uint8_t kYX = kY | kX;

constexpr bool EvenParity(unsigned v) {
  unsigned bits = 0;
  for (int i = 0; i < 8; ++i) bits += (v >> i) & 1;
  return (bits & 1) == 0;
}

// S, Z, 5 and 3 of a result byte.
inline constexpr std::array<std::uint8_t, 256> kSZ = [] {
  std::array<std::uint8_t, 256> t{};
  for (unsigned v = 0; v < 256; ++v) t[v] = static_cast<std::uint8_t>((v & (kS | kYX)) | (v == 0 ? kZ : 0));
  return t;
}();

// S, Z, 5, 3 and parity of a result byte.
inline constexpr std::array<std::uint8_t, 256> kSZP = [] {
  std::array<std::uint8_t, 256> t{};
  for (unsigned v = 0; v < 256; ++v) t[v] = static_cast<std::uint8_t>(kSZ[v] | (EvenParity(v) ? kP : 0));
  return t;
}();

// Flags of INC r, indexed by the old value (carry not included).
inline constexpr std::array<std::uint8_t, 256> kInc = [] {
  std::array<std::uint8_t, 256> t{};
  for (unsigned v = 0; v < 256; ++v) {
    const unsigned r = (v + 1) & 0xFF;
    t[v] = static_cast<std::uint8_t>(kSZ[r] | ((v & 0x0F) == 0x0F ? kH : 0) | (v == 0x7F ? kP : 0));
  }
  return t;
}();

// Flags of DEC r, indexed by the old value (carry not included).
inline constexpr std::array<std::uint8_t, 256> kDec = [] {
  std::array<std::uint8_t, 256> t{};
  for (unsigned v = 0; v < 256; ++v) {
    const unsigned r = (v - 1) & 0xFF;
    t[v] = static_cast<std::uint8_t>(kSZ[r] | kN | ((v & 0x0F) == 0x00 ? kH : 0) | (v == 0x80 ? kP : 0));
  }
  return t;
}();

// DAA: indexed by H << 10 | N << 9 | C << 8 | A; gives the new A << 8 | F.
inline constexpr std::array<std::uint16_t, 2048> kDaa = [] {
  std::array<std::uint16_t, 2048> t{};
  for (unsigned index = 0; index < 2048; ++index) {
    const unsigned a = index & 0xFF;
    const bool carry = (index >> 8) & 1;
    const bool subtract = (index >> 9) & 1;
    const bool half = (index >> 10) & 1;
    unsigned diff = 0;
    bool carryOut = carry;
    if (carry || a > 0x99) {
      diff |= 0x60;
      carryOut = true;
    }
    if (half || (a & 0x0F) > 9) diff |= 0x06;
    const unsigned result = (subtract ? a - diff : a + diff) & 0xFF;
    const bool halfOut = subtract ? (half && (a & 0x0F) < 6) : ((a & 0x0F) > 9);
    const unsigned f = kSZP[result] | (halfOut ? kH : 0) | (subtract ? kN : 0) | (carryOut ? kC : 0);
    t[index] = static_cast<std::uint16_t>(result << 8 | f);
  }
  return t;
}();

}  // namespace z80flags
