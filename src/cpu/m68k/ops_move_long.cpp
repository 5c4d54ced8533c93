// MOVE.L handlers (see ops_move.h).
#include "cpu/m68k/ops_move.h"

namespace m68k_detail {

void fill_move_long(M68kOp* table) { fill_move<4>(table, 2); }

}  // namespace m68k_detail
