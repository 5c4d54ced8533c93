// Line 1000: OR, DIVU, DIVS, SBCD.
#include "cpu/m68k/ops_standard.h"

namespace m68k_detail {
namespace {

// Division: a zero divisor traps; a quotient that does not fit 16 bits sets V
// and leaves the register alone. The cost does not depend on the operands.
template <int DN, bool Signed, int M> void op_divide(M68k& c, std::uint32_t op) {
  // The divisor is read before any check. A zero divisor costs 38 plus the EA time and raises
  // exception 5.
  const std::uint32_t divisor = ea_read<M, 2>(c, op & 7);
  if (divisor == 0) {
    c.cycles -= 38 + kEaTime<M, 2>;
    exception(c, 5, current_pc(c));
    return;
  }
  c.cycles -= (Signed ? 150 : 133) + kEaTime<M, 2>;
  const std::uint32_t dividend = D(c, DN);
  std::uint32_t quotient, remainder;
  bool overflow;
  if constexpr (Signed) {
    // The division is done in 64 bits, so -2147483648 / -1 gives 2147483648, which the range check
    // then marks as overflow.
    const std::int64_t n = static_cast<std::int32_t>(dividend);
    const std::int64_t d = static_cast<std::int16_t>(divisor);
    const std::int64_t q = n / d;
    overflow = q < -32768 || q > 32767;
    quotient = static_cast<std::uint32_t>(q);
    // The remainder takes the dividend's sign. For example, -7 / 2 gives a quotient of -3 and a
    // remainder of -1, which are stored as 0xFFFFFFFD.
    remainder = static_cast<std::uint32_t>(n % d);
  } else {
    const std::uint32_t q = dividend / divisor;
    // For example, 100000 / 1 leaves a quotient of 100000, which is above 0xFFFF, so the division
    // overflows.
    overflow = q > 0xFFFF;
    quotient = q;
    remainder = dividend % divisor;
  }
  // On overflow, V is set, N and C are cleared, and flag_z is 1. D(DN) keeps its old value.
  if (overflow) {
    c.flag_v = 1;
    c.flag_n = 0;
    c.flag_z = 1;
    c.flag_c = 0;
    return;
  }
  // The remainder goes in the high word and the quotient in the low word. For example, 100 / 7
  // stores 0x0002000E.
  D(c, DN) = (remainder << 16) | (quotient & 0xFFFF);
  set_logic<2>(c, quotient);
}

struct DivideHandlers {
  template <int I> static constexpr M68kOp get() {
    // Layout: (data register * 2 + signed) * kEaCount + mode.
    constexpr int dn = I / (2 * kEaCount);
    constexpr bool is_signed = (I / kEaCount) % 2;
    constexpr int m = I % kEaCount;
    if constexpr (IsData(m) && ModeFitsSize(m, 2)) return &op_divide<dn, is_signed, m>;
    else return nullptr;
  }
};

}  // namespace

void fill_or_div_sbcd(M68kOp* table) {
  static constexpr auto ea_to_dn = MakeHandlers<EaToDnHandlers<kOr>, 8 * 3 * kEaCount>();
  static constexpr auto dn_to_ea = MakeHandlers<DnToEaHandlers<kOr>, 8 * 3 * kEaCount>();
  static constexpr auto divide = MakeHandlers<DivideHandlers, 8 * 2 * kEaCount>();
  static constexpr auto sbcd = MakeHandlers<ExtendedHandlers<kSbcd>, 8 * 3 * 3>();
  // FillStandard places OR first. The loop then sets the DIV and SBCD entries over it.
  FillStandard(table, 8, ea_to_dn.data(), dn_to_ea.data());
  for (std::uint32_t op = 0x8000; op < 0x9000; ++op) {
    const int type = (op >> 6) & 3;
    const int mode = (op >> 3) & 7;
    if (type == 3) {
      const int e = DecodeEa(mode, op & 7, 2);
      if (e < 0) continue;
      // Bits 9–11 give the data register, and bit 8 selects DIVS over DIVU.
      const M68kOp h = divide[((((op >> 9) & 7) * 2) + ((op >> 8) & 1)) * kEaCount + e];
      if (h != nullptr) table[op] = h;
    } else if ((op & 0x1F0) == 0x100) {
      table[op] = PickExtended(sbcd.data(), op);
    }
  }
}

}  // namespace m68k_detail
