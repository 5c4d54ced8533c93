// The debugger on a machine's 68000s.
#include "frontend/frontend.h"

namespace quillon::frontend {

void EnterDebugger(Machine& machine) {
  if (machine.debug_cpu_count() == 0) return;
  DebuggerMain(machine, 0);
}

}  // namespace quillon::frontend
