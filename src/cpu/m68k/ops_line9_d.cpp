// Lines 1001 and 1101: SUB, SUBA, SUBX and ADD, ADDA, ADDX.
#include "cpu/m68k/ops_standard.h"

namespace m68k_detail {
namespace {

template <int Op, int ExtOp> void FillAddSub(M68kOp* table, std::uint32_t line) {
  static constexpr auto ea_to_dn = MakeHandlers<EaToDnHandlers<Op>, 8 * 3 * kEaCount>();
  static constexpr auto dn_to_ea = MakeHandlers<DnToEaHandlers<Op>, 8 * 3 * kEaCount>();
  static constexpr auto address = MakeHandlers<AddressHandlers<Op>, 8 * 2 * kEaCount>();
  static constexpr auto extended = MakeHandlers<ExtendedHandlers<ExtOp>, 8 * 3 * 3>();
  FillStandard(table, line, ea_to_dn.data(), dn_to_ea.data());
  FillAddress(table, line, address.data());
  for (std::uint32_t low = 0; low < 0x1000; ++low) {
    const std::uint32_t op = (line << 12) | low;
    // A word is extended when bit 8 is set, bits 4–5 are clear and the size is not 3.
    if ((op & 0x130) == 0x100 && ((op >> 6) & 3) != 3) table[op] = PickExtended(extended.data(), op);
  }
}

}  // namespace

void fill_sub(M68kOp* table) { FillAddSub<kSub, kSubx>(table, 9); }
void fill_add(M68kOp* table) { FillAddSub<kAdd, kAddx>(table, 0xD); }

}  // namespace m68k_detail
