// Line 1100: AND, MULU, MULS, ABCD, EXG.
#include "cpu/m68k/ops_standard.h"

namespace m68k_detail {
namespace {

// This is a 16-bit population count. For example, 0x00FF gives 8 and 0xFFFF gives 16, which still
// fits the 0x1F mask.
M68K_INLINE int BitCount16(std::uint32_t v) {
  v = v - ((v >> 1) & 0x5555);
  v = (v & 0x3333) + ((v >> 2) & 0x3333);
  v = (v + (v >> 4)) & 0x0F0F;
  return static_cast<int>((v + (v >> 8)) & 0x1F);
}

// Multiplication of two words into a long; the cost grows with the 1 bits of
// the source (MULU) or with its changes between adjacent bits (MULS).
template <int DN, bool Signed, int M> void op_multiply(M68k& c, std::uint32_t op) {
  const std::uint32_t s = ea_read<M, 2>(c, op & 7);
  std::uint32_t r;
  int n;
  if constexpr (Signed) {
    r = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(D(c, DN))) *
                                   static_cast<std::int16_t>(s));
    // MULS counts the bits that differ from their right neighbour. For example, 0x5555 gives 16,
    // so the cost is 38 + 32 = 70 plus the EA time.
    n = BitCount16(((s << 1) ^ s) & 0xFFFF);
  } else {
    r = (D(c, DN) & 0xFFFF) * s;
    // MULU counts the 1 bits of the source. For example, 0x00FF costs 38 + 16 = 54 plus the EA
    // time.
    n = BitCount16(s);
  }
  c.cycles -= 38 + 2 * n + kEaTime<M, 2>;
  D(c, DN) = r;
  set_logic<4>(c, r);
}

enum ExgKind { kExgData, kExgAddress, kExgMixed };

template <int Kind, int RX> void op_exg(M68k& c, std::uint32_t op) {
  // All three kinds cost 6 cycles. The mixed kind swaps D(RX) with A(ry).
  c.cycles -= 6;
  const unsigned ry = op & 7;
  if constexpr (Kind == kExgData) std::swap(D(c, RX), D(c, ry));
  else if constexpr (Kind == kExgAddress) std::swap(A(c, RX), A(c, ry));
  else std::swap(D(c, RX), A(c, ry));
}

struct MultiplyHandlers {
  template <int I> static constexpr M68kOp get() {
    // Layout: (data register * 2 + signed) * kEaCount + mode.
    constexpr int dn = I / (2 * kEaCount);
    constexpr bool is_signed = (I / kEaCount) % 2;
    constexpr int m = I % kEaCount;
    if constexpr (IsData(m) && ModeFitsSize(m, 2)) return &op_multiply<dn, is_signed, m>;
    else return nullptr;
  }
};

struct ExgHandlers {
  // I / 8 selects the ExgKind and I % 8 is the register from bits 9–11.
  template <int I> static constexpr M68kOp get() { return &op_exg<I / 8, I % 8>; }
};

}  // namespace

void fill_and_mul_abcd(M68kOp* table) {
  static constexpr auto ea_to_dn = MakeHandlers<EaToDnHandlers<kAnd>, 8 * 3 * kEaCount>();
  static constexpr auto dn_to_ea = MakeHandlers<DnToEaHandlers<kAnd>, 8 * 3 * kEaCount>();
  static constexpr auto multiply = MakeHandlers<MultiplyHandlers, 8 * 2 * kEaCount>();
  static constexpr auto abcd = MakeHandlers<ExtendedHandlers<kAbcd>, 8 * 3 * 3>();
  static constexpr auto exg = MakeHandlers<ExgHandlers, 3 * 8>();
  FillStandard(table, 0xC, ea_to_dn.data(), dn_to_ea.data());
  // After FillStandard places AND, this loop overwrites entries for MULU/MULS (type 3), ABCD, and
  // the three EXG forms.
  for (std::uint32_t op = 0xC000; op < 0xD000; ++op) {
    const int type = (op >> 6) & 3;
    const int rx = (op >> 9) & 7;
    if (type == 3) {
      const int e = DecodeEa((op >> 3) & 7, op & 7, 2);
      if (e < 0) continue;
      const M68kOp h = multiply[((rx * 2) + ((op >> 8) & 1)) * kEaCount + e];
      if (h != nullptr) table[op] = h;
    } else if ((op & 0x1F0) == 0x100) {
      table[op] = PickExtended(abcd.data(), op);
    } else if ((op & 0x1F8) == 0x140) {
      table[op] = exg[kExgData * 8 + rx];
    } else if ((op & 0x1F8) == 0x148) {
      table[op] = exg[kExgAddress * 8 + rx];
    } else if ((op & 0x1F8) == 0x188) {
      table[op] = exg[kExgMixed * 8 + rx];
    }
  }
}

}  // namespace m68k_detail
