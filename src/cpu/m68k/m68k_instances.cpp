// The program's two 68000 instances and the plain functions bound to them.
#include "cpu/m68k/m68k_state.h"

namespace {

struct M68kInstances {
  M68k main;  // the Genesis main CPU
  M68k sub;   // the SegaCD sub-CPU
};
// Both instances live in one object with static storage for the whole run of the program; the
// unnamed namespace keeps it private, so other files reach the two CPUs only through the
// references below.
M68kInstances m68kInstances;

}  // namespace

M68k& m68kMain = m68kInstances.main;
M68k& m68kSub = m68kInstances.sub;

// Each wrapper takes no instance argument and returns the library call's result unchanged; the
// four for the sub-CPU below mirror these exactly.
std::uint32_t m68k_main_peek_word(std::uint32_t address) { return m68k_peek_word(m68kMain, address); }
std::uint32_t m68k_main_run(std::uint32_t cycles) { return m68k_run(m68kMain, cycles); }
std::uint32_t m68k_main_interrupt(std::int32_t level, std::int32_t vector) {
  return m68k_interrupt(m68kMain, level, vector);
}
void m68k_main_service_interrupts() { m68k_service_interrupts(m68kMain); }

std::uint32_t m68k_sub_peek_word(std::uint32_t address) { return m68k_peek_word(m68kSub, address); }
std::uint32_t m68k_sub_run(std::uint32_t cycles) { return m68k_run(m68kSub, cycles); }
std::uint32_t m68k_sub_interrupt(std::int32_t level, std::int32_t vector) {
  return m68k_interrupt(m68kSub, level, vector);
}
void m68k_sub_service_interrupts() { m68k_service_interrupts(m68kSub); }
