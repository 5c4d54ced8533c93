// Disassembly listing. Until the instruction decoder is in place each word is
// shown as data.
#include "debugger/debugger.h"

void DbgUnassemble(int count) {
  CpuDescriptor& cpu = debugger.cpus[debugger.current];
  for (int i = 0; i < count; ++i) {
    const std::uint32_t word = cpu.fetch(cpu.unassembleAddress) & 0xFFFF;
    ConPrint("%08X: %04X          dc.w    $%04X\n", cpu.unassembleAddress, word, word);
    cpu.unassembleAddress += 2;
  }
}
