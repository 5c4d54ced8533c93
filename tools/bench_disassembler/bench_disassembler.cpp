// Speed of the 68000 disassembler: lists every opcode word once per pass,
// each followed by varied extension words, into a console that counts them.
//
//   bench_disassembler [passes]
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "cpu/m68k/m68k.h"
#include "debugger/debugger.h"
#include "machine/machine.h"

namespace {

M68kContext context;

// The opcode under test sits at even multiples of 16; the words after it vary.
std::uint32_t Fetch(std::uint32_t address) {
  if ((address & 15) == 0) return (address >> 4) & 0xFFFF;
  return (address * 2654435761u) >> 16;
}
// The processor listed: its memory is Fetch's.
class ListedCpu final : public quillon::DebugCpu {
 public:
  const char* name() const override { return "listed"; }
  M68kContext& registers() override { return context; }
  std::uint32_t peek_word(std::uint32_t address) override { return Fetch(address); }
  std::uint32_t run(std::uint32_t) override { return 0; }
  std::uint32_t interrupt(std::int32_t, std::int32_t) override { return 0; }
  void service_interrupts() override {}
};

// The console the listing goes to: it counts what it is given.
class CountingConsole final : public DebugConsole {
 public:
  bool Write(const char*, std::size_t length) override {
    characters += length;
    return true;
  }
  int ReadKey() override { return 'q'; }
  std::size_t characters = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const int passes = argc > 1 ? std::atoi(argv[1]) : 10;
  ListedCpu cpu;
  DbgClearCpus();
  DbgRegisterCpu(0, &cpu);
  debugger.current = 0;

  CountingConsole console;
  DbgSetConsole(&console);
  double seconds = 0;
  for (int pass = 0; pass < passes; ++pass) {
    const auto start = std::chrono::steady_clock::now();
    for (std::uint32_t opcode = 0; opcode < 0x10000; ++opcode) {
      debugger.cpus[0].unassembleAddress = opcode << 4;
      DbgUnassemble(1);
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  DbgSetConsole(nullptr);
  const double lines = 65536.0 * passes;
  std::printf("%.0f lines, %zu characters in %.3f s: %.0f ns per line, %.2f M lines/s\n", lines, console.characters, seconds,
              seconds * 1e9 / lines, lines / seconds / 1e6);
  return 0;
}
