// Line 1011: CMP, CMPA, EOR, CMPM.
#include "cpu/m68k/ops_standard.h"

namespace m68k_detail {
namespace {

// Layout: ((reg * 3 + size index) * 2 + (Ay is A7)).
struct CmpmHandlers {
  // The last template argument is true when the word's low register field is 7.
  template <int I> static constexpr M68kOp get() {
    return &op_cmpm<I / 6, SizeOfIndex((I / 2) % 3), (I % 2) != 0>;
  }
};

}  // namespace

void fill_cmp_eor(M68kOp* table) {
  static constexpr auto ea_to_dn = MakeHandlers<EaToDnHandlers<kCmp>, 8 * 3 * kEaCount>();
  // The EA-to-Dn direction is CMP, while the Dn-to-EA direction of the same line is EOR.
  static constexpr auto dn_to_ea = MakeHandlers<DnToEaHandlers<kEor>, 8 * 3 * kEaCount>();
  static constexpr auto address = MakeHandlers<AddressHandlers<kCmp>, 8 * 2 * kEaCount>();
  static constexpr auto cmpm = MakeHandlers<CmpmHandlers, 8 * 3 * 2>();
  FillStandard(table, 0xB, ea_to_dn.data(), dn_to_ea.data());
  FillAddress(table, 0xB, address.data());
  for (std::uint32_t op = 0xB000; op < 0xC000; ++op) {
    const int type = (op >> 6) & 3;
    // Bit 8 set with mode 1 and a size other than 3 is CMPM. It replaces what FillStandard put
    // there for EOR.
    if ((op & 0x138) == 0x108 && type != 3) {
      table[op] = cmpm[(((op >> 9) & 7) * 3 + type) * 2 + ((op & 7) == 7 ? 1 : 0)];
    }
  }
}

}  // namespace m68k_detail
