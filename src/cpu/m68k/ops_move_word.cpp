// MOVE.W handlers (see ops_move.h).
#include "cpu/m68k/ops_move.h"

namespace m68k_detail {

void fill_move_word(M68kOp* table) { fill_move<2>(table, 3); }

}  // namespace m68k_detail
