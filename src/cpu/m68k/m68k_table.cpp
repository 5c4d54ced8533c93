// The dispatch table: every opcode word gets the handler made for its
// pattern; words that are no instruction keep the illegal-instruction handler.
#include <algorithm>
#include <memory>

#include "cpu/m68k/m68k_internal.h"

namespace m68k_detail {
namespace {

// The opcode-to-handler mapping is the same for every instance, so it is
// worked out once and copied into each instance's own table.
std::unique_ptr<M68kOp[]> BuildPrototype() {
  auto table = std::make_unique<M68kOp[]>(65536);
  fill_illegal(table.get());
  fill_line0(table.get());
  fill_move_byte(table.get());
  fill_move_long(table.get());
  fill_move_word(table.get());
  fill_line4(table.get());
  fill_line4_flow(table.get());
  fill_line5_6_7(table.get());
  fill_or_div_sbcd(table.get());
  fill_sub(table.get());
  fill_cmp_eor(table.get());
  fill_and_mul_abcd(table.get());
  fill_add(table.get());
  fill_shifts(table.get());
  return table;
}

}  // namespace

void build_table(M68kOp* table) {
  static const std::unique_ptr<M68kOp[]> prototype = BuildPrototype();
  std::copy_n(prototype.get(), 65536, table);
}

}  // namespace m68k_detail
