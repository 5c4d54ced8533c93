// MOVE.B handlers (see ops_move.h).
#include "cpu/m68k/ops_move.h"

namespace m68k_detail {

void fill_move_byte(M68kOp* table) { fill_move<1>(table, 1); }

}  // namespace m68k_detail
