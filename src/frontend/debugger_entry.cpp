// The debugger on a machine's 68000s.
#include <cstdio>

#include "frontend/frontend.h"

namespace quillon::frontend {

namespace {

// The debugger's table holds plain functions; these reach the machine's
// processors entered last.
DebugCpu* entered[2] = {nullptr, nullptr};

template <int I>
std::uint32_t Fetch(std::uint32_t address) {
  return entered[I]->peek_word(address);
}
template <int I>
std::uint32_t Execute(std::uint32_t cycles) {
  return entered[I]->run(cycles);
}
template <int I>
std::uint32_t Interrupt(std::int32_t level, std::int32_t vector) {
  return entered[I]->interrupt(level, vector);
}
template <int I>
void Flush() {
  entered[I]->service_interrupts();
}

template <int I>
void Register(DebugCpu& cpu) {
  entered[I] = &cpu;
  CpuDescriptor descriptor = {};
  std::snprintf(descriptor.name, sizeof descriptor.name, "%s", cpu.name());
  descriptor.fetch = Fetch<I>;
  descriptor.execute = Execute<I>;
  descriptor.interrupt = Interrupt<I>;
  descriptor.flushInterrupts = Flush<I>;
  descriptor.context = &cpu.registers();
  DbgRegisterCpu(I, descriptor);
}

}  // namespace

void EnterDebugger(Machine& machine) {
  DebugCpu* main = machine.debug_cpu_count() > 0 ? machine.debug_cpu(0) : nullptr;
  if (!main) return;
  DbgClearCpus();
  Register<0>(*main);
  if (DebugCpu* sub = machine.debug_cpu_count() > 1 ? machine.debug_cpu(1) : nullptr) Register<1>(*sub);
  DebuggerMain(0, nullptr);
}

}  // namespace quillon::frontend
