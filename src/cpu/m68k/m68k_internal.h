// What the interpreter's files share beyond the hot-path helpers: cache
// upkeep, the pieces of the run loop, and the table fillers of the handler
// groups.
#pragma once

#include "cpu/m68k/m68k_memory.h"

namespace m68k_detail {

// Points the four page-cache slots at caches for the current data maps
// (building caches for lists not seen before).
void sync_page_caches(M68k& c);
// Forgets every page cache (lists may have changed).
void invalidate_page_caches(M68k& c);

// The cheap check made at the start of every run: caches are rebuilt or
// exchanged only when a data map pointer differs from the one cached.
M68K_INLINE void ensure_page_caches(M68k& c) {
  if (M68K_UNLIKELY(c.cached_lists[0] != c.ctx.read_byte_map || c.cached_lists[1] != c.ctx.read_word_map ||
                    c.cached_lists[2] != c.ctx.write_byte_map || c.cached_lists[3] != c.ctx.write_word_map)) {
    sync_page_caches(c);
  }
}
const FetchRegion* find_fetch_region(const FetchRegion* list, std::uint32_t a);

// Makes the maps of the mode given by S current.
void switch_maps(M68k& c, bool supervisor);

// Fills all 65,536 entries of a dispatch table.
void build_table(M68kOp* table);

// Handler groups: each fills its opcodes' entries of the table.
void fill_illegal(M68kOp* table);
void fill_line0(M68kOp* table);        // immediates, bit operations, MOVEP
void fill_move_byte(M68kOp* table);
void fill_move_word(M68kOp* table);
void fill_move_long(M68kOp* table);
void fill_line4(M68kOp* table);        // miscellaneous
void fill_line4_flow(M68kOp* table);   // jumps, returns, traps, system control
void fill_line5_6_7(M68kOp* table);    // ADDQ/SUBQ, Scc, DBcc, branches, MOVEQ
void fill_or_div_sbcd(M68kOp* table);  // line 8
void fill_sub(M68kOp* table);          // line 9
void fill_cmp_eor(M68kOp* table);      // line B
void fill_and_mul_abcd(M68kOp* table); // line C
void fill_add(M68kOp* table);          // line D
void fill_shifts(M68kOp* table);       // line E

}  // namespace m68k_detail
