// Effective addresses, expanded inline into each handler: a handler is made
// for one addressing mode, so only the register field is read at run time.
#pragma once

#include <array>
#include <utility>

#include "cpu/m68k/m68k_internal.h"

namespace m68k_detail {

// Addressing modes as the handlers know them. Mode 7's sub-modes each have
// their own value, and byte accesses through (A7)+ and -(A7) (which step by 2)
// have their own too.
enum Ea : int {
  kDn = 0,
  kAn = 1,
  kAi = 2,      // (An)
  kAiPost = 3,  // (An)+
  kAiPre = 4,   // -(An)
  kAd16 = 5,    // d16(An)
  kAd8 = 6,     // d8(An,Xn)
  kAbsW = 7,
  kAbsL = 8,
  kPc16 = 9,    // d16(PC)
  kPc8 = 10,    // d8(PC,Xn)
  kImm = 11,
  kA7Post = 12,  // (A7)+, byte size
  kA7Pre = 13,   // -(A7), byte size
  kEaCount = 14
};

// Effective-address calculation times (byte/word, long).
constexpr int kEaTimeWord[kEaCount] = {0, 0, 4, 4, 6, 8, 10, 8, 12, 8, 10, 4, 4, 6};
constexpr int kEaTimeLong[kEaCount] = {0, 0, 8, 8, 10, 12, 14, 12, 16, 12, 14, 8, 8, 10};
template <int M, int S> constexpr int kEaTime = S == 4 ? kEaTimeLong[M] : kEaTimeWord[M];

constexpr bool IsMemory(int m) { return m >= kAi && m != kImm; }
constexpr bool IsRegister(int m) { return m == kDn || m == kAn; }

// Decodes a mode/register field pair into an Ea value, or -1 for the
// combinations that are not addressing modes. size is 1, 2 or 4.
constexpr int DecodeEa(int mode, int reg, int size) {
  if (mode < 7) {
    if (size == 1 && reg == 7 && mode == 3) return kA7Post;
    if (size == 1 && reg == 7 && mode == 4) return kA7Pre;
    return mode;
  }
  switch (reg) {
    case 0: return kAbsW;
    case 1: return kAbsL;
    case 2: return kPc16;
    case 3: return kPc8;
    case 4: return kImm;
    default: return -1;
  }
}

// Addressing categories of the instruction set.
constexpr bool IsData(int e) { return e >= 0 && e != kAn; }
constexpr bool IsMemoryEa(int e) { return e >= 0 && IsMemory(e) ; }
constexpr bool IsAlterable(int e) { return e >= 0 && e != kPc16 && e != kPc8 && e != kImm; }
constexpr bool IsDataAlterable(int e) { return IsData(e) && IsAlterable(e); }
constexpr bool IsMemoryAlterable(int e) { return IsMemoryEa(e) && IsAlterable(e); }
constexpr bool IsControl(int e) {
  return e == kAi || e == kAd16 || e == kAd8 || e == kAbsW || e == kAbsL || e == kPc16 || e == kPc8;
}
constexpr bool IsControlAlterable(int e) { return IsControl(e) && IsAlterable(e); }

// The index of d8(An,Xn) and d8(PC,Xn) plus the 8-bit displacement.
M68K_INLINE std::uint32_t index_offset(M68k& c, std::uint32_t ext) {
  std::uint32_t x = R(c, ext >> 12);
  if (!(ext & 0x800)) x = static_cast<std::uint32_t>(static_cast<std::int16_t>(x));
  return x + static_cast<std::uint32_t>(static_cast<std::int8_t>(ext));
}

// Address of a memory operand, with the side effects of (An)+ and -(An).
template <int M, int S> M68K_INLINE std::uint32_t ea_address(M68k& c, unsigned reg) {
  if constexpr (M == kAi) {
    return A(c, reg);
  } else if constexpr (M == kAiPost) {
    const std::uint32_t a = A(c, reg);
    A(c, reg) = a + S;
    return a;
  } else if constexpr (M == kA7Post) {
    const std::uint32_t a = A(c, 7);
    A(c, 7) = a + 2;
    return a;
  } else if constexpr (M == kAiPre) {
    return A(c, reg) -= S;
  } else if constexpr (M == kA7Pre) {
    return A(c, 7) -= 2;
  } else if constexpr (M == kAd16) {
    return A(c, reg) + static_cast<std::uint32_t>(static_cast<std::int16_t>(fetch16(c)));
  } else if constexpr (M == kAd8) {
    const std::uint32_t ext = fetch16(c);
    return A(c, reg) + index_offset(c, ext);
  } else if constexpr (M == kAbsW) {
    return static_cast<std::uint32_t>(static_cast<std::int16_t>(fetch16(c)));
  } else if constexpr (M == kAbsL) {
    return fetch32(c);
  } else if constexpr (M == kPc16) {
    const std::uint32_t base = current_pc(c);
    return base + static_cast<std::uint32_t>(static_cast<std::int16_t>(fetch16(c)));
  } else if constexpr (M == kPc8) {
    const std::uint32_t base = current_pc(c);
    const std::uint32_t ext = fetch16(c);
    return base + index_offset(c, ext);
  } else {
    static_assert(M == kAi, "not a memory addressing mode");
    return 0;
  }
}

// Reads a source operand (zero-extended to 32 bits).
template <int M, int S> M68K_INLINE std::uint32_t ea_read(M68k& c, unsigned reg) {
  if constexpr (M == kDn) {
    return D(c, reg) & kMask<S>;
  } else if constexpr (M == kAn) {
    return A(c, reg) & kMask<S>;
  } else if constexpr (M == kImm) {
    if constexpr (S == 1) return fetch16(c) & 0xFF;
    else if constexpr (S == 2) return fetch16(c);
    else return fetch32(c);
  } else {
    return read<S>(c, ea_address<M, S>(c, reg));
  }
}

// A destination operand: its address is computed once, then it can be read
// and written (read-modify-write instructions).
template <int M, int S> struct Operand {
  std::uint32_t address;
  unsigned reg;

  M68K_INLINE Operand(M68k& c, unsigned r) : address(0), reg(r) {
    if constexpr (IsMemory(M)) address = ea_address<M, S>(c, r);
  }
  M68K_INLINE std::uint32_t get(M68k& c) const {
    if constexpr (M == kDn) return D(c, reg) & kMask<S>;
    else if constexpr (M == kAn) return A(c, reg) & kMask<S>;
    else return read<S>(c, address);
  }
  M68K_INLINE void set(M68k& c, std::uint32_t v) const {
    if constexpr (M == kDn) set_d<S>(c, reg, v);
    else if constexpr (M == kAn) A(c, reg) = v;
    else write<S>(c, address, v);
  }
};

// Fills a constexpr array of handler pointers from a generator G with a
// template member get<I>() returning the handler for index I (or null).
template <typename G, std::size_t... I>
constexpr std::array<M68kOp, sizeof...(I)> MakeHandlers(std::index_sequence<I...>) {
  return {G::template get<static_cast<int>(I)>()...};
}
template <typename G, std::size_t N> constexpr std::array<M68kOp, N> MakeHandlers() {
  return MakeHandlers<G>(std::make_index_sequence<N>{});
}

constexpr int SizeFromField(int ss) { return ss == 0 ? 1 : ss == 1 ? 2 : ss == 2 ? 4 : 0; }
constexpr int SizeIndex(int size) { return size == 1 ? 0 : size == 2 ? 1 : 2; }
constexpr int SizeOfIndex(int i) { return i == 0 ? 1 : i == 1 ? 2 : 4; }

}  // namespace m68k_detail
