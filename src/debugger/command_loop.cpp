// The debugger's command loop and its register and memory dumps.
#include <cctype>
#include <cstdint>
#include <cstring>

#include <cstdio>

#include "cpu/m68k/m68k.h"
#include "debugger/debugger.h"

// The one shared state of the debugger: the CPU slots, which slot is current, the verbose switch
// and the machine whose messages are shown. Every function below reads or changes it.
DebuggerGlobals debugger;

namespace {

// Line buffers are declared with kLineLength + 1 chars, so ConReadLine can store 80 typed
// characters and the terminating zero.
constexpr int kLineLength = 80;

const char* const kHelp =
    "b [address]           Run continuously, break at PC=[address]\n"
    "d [address]           Dump memory, starting at [address]\n"
    "h                     Hardware dump\n"
    "i [number]            Generate hardware interrupt [number]\n"
    "j [address]           Jump directly to [address]\n"
    "q                     Quit the debugger and start the game\n"
    "r                     Show register dump and next instruction\n"
    "s [n]                 Switch to CPU [n]\n"
    "t [hex number]        Trace through [hex number] instructions\n"
    "u [address]           Unassemble code, starting at [address]\n"
    "v                     Verbose: trace every SegaCD sub-CPU access (on/off)\n";

// How often a long run looks for a request to stop (in instructions).
constexpr std::uint32_t kBreakCheckInterval = 4096;

enum class Number { None, Valid, TooLarge };

// Reads a number in the base after any blanks: None when no digit was read,
// TooLarge when it does not fit 32 bits (nothing is then to be done with it).
Number ReadNumber(const char* text, int base, std::uint32_t& value) {
  while (*text == ' ' || *text == '\t') ++text;
  value = 0;
  bool any = false;
  bool tooLarge = false;
  for (; *text; ++text) {
    const int c = std::tolower(static_cast<unsigned char>(*text));
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      break;
    }
    if (digit >= base) break;
    // The step is done in 64 bits so an overflow can be seen. In base 16, "100000000" reaches
    // 0x10000000 after eight digits, and the ninth gives 0x100000000, which sets tooLarge. The
    // flag then stays set for the rest of the digits.
    const std::uint64_t next = static_cast<std::uint64_t>(value) * static_cast<std::uint64_t>(base) +
                               static_cast<std::uint64_t>(digit);
    if (next > 0xFFFFFFFFu) tooLarge = true;
    value = static_cast<std::uint32_t>(next);
    any = true;
  }
  // TooLarge wins over Valid, so a wrapped-around value is never handed on as a good one.
  if (tooLarge) return Number::TooLarge;
  return any ? Number::Valid : Number::None;
}

// A number that does not fit 32 bits is never cut down to one that does.
void ReportTooLarge(int base) {
  ConPrint(base == 16 ? "Number too large (at most FFFFFFFF)\n" : "Number too large (at most 4294967295)\n");
}


// The slot at debugger.current; whether a CPU is registered there is not checked.
CpuDescriptor& Current() { return debugger.cpus[debugger.current]; }

// A slot counts as registered only when its index is in range and its cpu pointer is set.
bool Registered(int index) { return index >= 0 && index < kDbgCpuSlots && debugger.cpus[index].cpu; }

// Returns a reference, so assigning through it, as the j command does with pc, changes what
// registers() hands out.
M68kContext& Registers(CpuDescriptor& cpu) { return cpu.cpu->registers(); }

// The machine's messages (the SegaCD unit's traces) as they come.
void ShowMessages() {
  // DebuggerMain(int, ...) called directly leaves machine null, and then there are no messages to
  // show.
  if (!debugger.machine) return;
  for (const std::string& message : debugger.machine->take_messages()) ConPrintf("%s\n", message.c_str());
}

// Runs one instruction at a time until `done` says so, or until the user
// stops it (Ctrl+C, a key on a terminal, the end of the input); false when
// stopped.
template <typename Done> bool RunUntil(CpuDescriptor& cpu, Done done) {
  ConStartBreakWatch();
  bool finished = true;
  // done is asked before each instruction, so a condition that is already true runs nothing. n
  // counts how many instructions have been started.
  for (std::uint32_t n = 1; !done(); ++n) {
    cpu.cpu->run(1);
    // Messages and stop requests are only polled every kBreakCheckInterval instructions, so a stop
    // can lag by up to 4095 instructions.
    if (n % kBreakCheckInterval == 0) {
      ShowMessages();
      if (ConBreakRequested()) {
        finished = false;
        break;
      }
    }
  }
  // Messages from the last partial interval are flushed whether the run finished or was stopped.
  ShowMessages();
  ConStopBreakWatch();
  if (!finished) ConPrint("Stopped\n");
  return finished;
}

void Execute(CpuDescriptor& cpu, std::uint32_t instructions) {
  std::uint32_t executed = 0;
  // The comparison uses the count before the increment. With instructions = 3, done returns false
  // for 0, 1 and 2 and true at 3, so exactly three instructions run unless the user stops the run.
  RunUntil(cpu, [&] { return executed++ == instructions; });
}

void SelectCpuInteractively() {
  ConPrint("\n");
  int last = -1;
  // The list stops at the first empty slot, so a CPU registered after a gap is neither shown nor
  // selectable.
  for (int i = 0; i < kDbgCpuSlots && Registered(i); ++i) {
    ConPrint("%u: %s\n", i, debugger.cpus[i].name);
    last = i;
  }
  // With no CPU listed, last stays -1 and the prompt shows 0-0, yet any number is refused below.
  ConPrint("Select CPU (0-%u):", last < 0 ? 0u : static_cast<unsigned>(last));
  char line[kLineLength + 1];
  ConReadLine(line, kLineLength);
  const char* answer = line;
  while (*answer == ' ' || *answer == '\t') ++answer;
  if (*answer == '\0') return;  // no answer keeps the current CPU
  std::uint32_t n;
  // Only a listed CPU can be chosen; anything else is said to be wrong.
  if (ReadNumber(answer, 10, n) == Number::Valid && last >= 0 && n <= static_cast<std::uint32_t>(last)) {
    debugger.current = static_cast<int>(n);
  } else {
    ConPrint("Invalid CPU number\n");
  }
}

}  // namespace

void DbgClearCpus() {
  // Zeroing clears every cpu pointer, so no slot counts as registered until DbgRegisterCpu is
  // called again.
  std::memset(debugger.cpus, 0, sizeof debugger.cpus);
  debugger.current = 0;
}

void DbgRegisterCpu(int index, quillon::DebugCpu* cpu) {
  if (index < 0 || index >= kDbgCpuSlots) return;
  CpuDescriptor& descriptor = debugger.cpus[index];
  // The slot is reset first, so a new CPU never inherits the previous one's dump and unassemble
  // addresses or texts.
  descriptor = CpuDescriptor{};
  descriptor.cpu = cpu;
  // The name is copied with truncation to fit 51 characters and a terminator. A null cpu leaves
  // the name empty.
  if (cpu) std::snprintf(descriptor.name, sizeof descriptor.name, "%s", cpu->name());
}

void DbgShowRegisters() {
  CpuDescriptor& cpu = Current();
  const M68kContext& c = Registers(cpu);
  const unsigned sr = c.sr;
  // Bits 4 to 0 of SR are X, N, Z, V and C; each clear bit prints as '-'.
  auto flag = [sr](int bit, char letter) { return (sr >> bit) & 1 ? letter : '-'; };
  ConPrint("d0=%08X   d4=%08X   a0=%08X   a4=%08X   %c%c%c%c%c\n", c.data_regs[0], c.data_regs[4], c.addr_regs[0],
           c.addr_regs[4], flag(4, 'X'), flag(3, 'N'), flag(2, 'Z'), flag(1, 'V'), flag(0, 'C'));
  ConPrint("d1=%08X   d5=%08X   a1=%08X   a5=%08X   intmask=%d\n", c.data_regs[1], c.data_regs[5], c.addr_regs[1],
           c.addr_regs[5], (sr >> 8) & 7);
  ConPrint("d2=%08X   d6=%08X   a2=%08X   a6=%08X   ", c.data_regs[2], c.data_regs[6], c.addr_regs[2], c.addr_regs[6]);
  for (int level = 1; level <= 7; ++level) {
    // Bit n of interrupt_requests[0] marks level n as pending. The entry at index n is then
    // printed as two hex digits, and "--" otherwise.
    if (c.interrupt_requests[0] & (1 << level)) {
      ConPrint("%02X", c.interrupt_requests[level]);
    } else {
      ConPrint("--");
    }
  }
  ConPrint("\nd3=%08X   d7=%08X   a3=%08X   a7=%08X   %csp=%08X\n", c.data_regs[3], c.data_regs[7], c.addr_regs[3],
           c.addr_regs[7], (sr & 0x2000) ? 'u' : 's', c.other_sp);
  // The unassemble address is set to pc before listing one instruction and set back after it.
  // DbgUnassemble leaves the address after what it listed, and this way a following u starts at
  // pc.
  cpu.unassembleAddress = c.pc;
  DbgUnassemble(1);
  cpu.unassembleAddress = c.pc;
}

void DbgDumpMemory() {
  CpuDescriptor& cpu = Current();
  const std::uint32_t dump = cpu.dumpAddress;
  // Rows start on a 16-byte boundary, and eight of them show 128 bytes.
  std::uint32_t line = dump & ~0xFu;
  for (int row = 0; row < 8; ++row, line += 16) {
    ConPrint("%08X: %c", line, dump == line ? '>' : ' ');
    std::uint8_t bytes[16];
    for (int w = 0; w < 8; ++w) {
      const std::uint32_t address = line + w * 2;
      const std::uint32_t word = cpu.cpu->peek_word(address) & 0xFFFF;
      bytes[w * 2] = static_cast<std::uint8_t>(word >> 8);
      bytes[w * 2 + 1] = static_cast<std::uint8_t>(word);
      char marker = ' ';
      // The word holding the dump address gets '<' after it and the word before gets '>', which
      // brackets it. With dump = 0x1006, '>' follows the word at 0x1004 and '<' the word at
      // 0x1006. At the row start, '>' is printed instead when dump is the row address itself.
      if (w < 7 && address + 2 == (dump & ~1u)) marker = '>';
      if (address == (dump & ~1u)) marker = '<';
      ConPrint("%02X%02X%c", bytes[w * 2], bytes[w * 2 + 1], marker);
    }
    ConPrint("  ");
    // Only bytes 32 to 126 are printed as characters; all others show as '.'.
    for (std::uint8_t b : bytes) ConPutChar(b >= 32 && b <= 126 ? static_cast<char>(b) : '.');
    ConPrint("\n");
  }
  // A following d without an address continues right after this dump.
  cpu.dumpAddress = dump + 128;
}

int DebuggerMain(int index, void (*hardwareDump)()) {
  if (!Registered(index)) return -1;  // nothing to debug
  // The dump address of the previously current CPU is reset before switching to index.
  debugger.cpus[debugger.current].dumpAddress = 0;
  debugger.current = index;
  ConClear();
  ConSetTitle("68000 Debugger");
  // A copy of the slot: runs, interrupts and interrupt servicing go through working.cpu, while
  // addresses are kept in the live slot held by cpu.
  CpuDescriptor working = Current();

  char line[kLineLength + 1];
  while (true) {
    working.cpu->service_interrupts();
    ShowMessages();
    ConPrint("cpu%d (%s)-", debugger.current, Current().name);
    ConReadLine(line, kLineLength);
    if (line[0] == '\0') continue;
    const char command = static_cast<char>(std::tolower(static_cast<unsigned char>(line[0])));
    const char* argument = line + 1;
    while (*argument && static_cast<unsigned char>(*argument) < 32) ++argument;
    const bool missing = *argument == '\0';
    std::uint32_t value = 0;
    CpuDescriptor& cpu = Current();

    // The argument as a number, in the base the command reads it in.
    const int base = command == 'i' || command == 's' ? 10 : 16;
    const Number number = missing ? Number::None : ReadNumber(argument, base, value);
    // Only the commands that take a number refuse an oversized one. For other commands it is
    // ignored, and for s it leads to "Invalid CPU number".
    if (number == Number::TooLarge && std::strchr("bdijtu", command)) {
      ReportTooLarge(base);
      continue;
    }

    switch (command) {
      case '?':
        ConPrint("%s", kHelp);
        break;
      case 'b':
        if (missing) {
          ConPrint("Need an address\n");
        } else if (number != Number::Valid) {
          ConPrint("Invalid address\n");
        } else {
          // An address never reached no longer runs for ever: the user can
          // stop the run, and it stops by itself when the input has ended.
          RunUntil(working, [&] { return Registers(cpu).pc == value; });
          DbgShowRegisters();
        }
        break;
      case 'd':
        // Without a valid address, d continues from the saved dump address.
        if (number == Number::Valid) cpu.dumpAddress = value;
        DbgDumpMemory();
        break;
      case 'h':
        if (hardwareDump) hardwareDump();
        break;
      case 'i':
        if (missing) {
          ConPrint("Need an interrupt number\n");
        } else if (number != Number::Valid) {
          ConPrint("Invalid interrupt number\n");
        } else {
          ConPrint("Interrupt %u generated\n", static_cast<unsigned>(value));
          working.cpu->interrupt(static_cast<std::int32_t>(value), -1);
          working.cpu->service_interrupts();
          DbgShowRegisters();
          cpu.unassembleAddress = Registers(cpu).pc;
        }
        break;
      case 'j':
        if (missing) {
          ConPrint("Need an address\n");
        } else if (number != Number::Valid) {
          ConPrint("Invalid address\n");
        } else {
          Registers(cpu).pc = value;
          ConPrint("PC set to %08X\n", value);
          cpu.unassembleAddress = Registers(cpu).pc;
          DbgUnassemble(1);
          cpu.unassembleAddress = Registers(cpu).pc;
        }
        break;
      case 'q':
        ConRestoreScreen();
        // The one way out of the loop: the screen is restored and -1 returned.
        return -1;
      case 'r':
        DbgShowRegisters();
        break;
      case 's':
        if (missing) {
          SelectCpuInteractively();
          working = Current();
        } else if (number == Number::Valid && value >= 1 && value < static_cast<std::uint32_t>(kDbgCpuSlots) &&
                   Registered(static_cast<int>(value))) {
          debugger.current = static_cast<int>(value);
          working = Current();
        } else {
          ConPrint("Invalid CPU number\n");
        }
        break;
      case 't': {
        std::uint32_t count = 1;
        if (number == Number::Valid) count = value;
        // "t 0" does nothing; without a number, one instruction is traced.
        if (count == 0) break;
        Execute(working, count);
        DbgShowRegisters();
        break;
      }
      case 'u':
        // Without a valid address, u continues from the saved unassemble address.
        if (number == Number::Valid) cpu.unassembleAddress = value;
        DbgUnassemble(16);
        break;
      case 'v':
        debugger.verbose = !debugger.verbose;
        // The new setting goes to every registered slot, not only the current one.
        for (int i = 0; i < kDbgCpuSlots; ++i) {
          if (Registered(i)) debugger.cpus[i].cpu->trace_accesses(debugger.verbose);
        }
        ConPrint("SegaCD access trace %s\n", debugger.verbose ? "on" : "off");
        break;
      default:
        break;
    }
  }
}

int DebuggerMain(quillon::Machine& machine, int index, void (*hardwareDump)()) {
  // Slots at or beyond the machine's CPU count are emptied, so CPUs left from an earlier machine
  // cannot be selected.
  for (int i = 0; i < kDbgCpuSlots; ++i) DbgRegisterCpu(i, i < machine.debug_cpu_count() ? machine.debug_cpu(i) : nullptr);
  // The verbose mode carries over to the machine's CPUs.
  for (int i = 0; i < machine.debug_cpu_count(); ++i) {
    if (Registered(i)) debugger.cpus[i].cpu->trace_accesses(debugger.verbose);
  }
  // The previous machine is put back afterwards, so a caller that set one sees it again once this
  // call returns.
  quillon::Machine* const before = debugger.machine;
  debugger.machine = &machine;
  const int result = DebuggerMain(index, hardwareDump);
  debugger.machine = before;
  return result;
}
