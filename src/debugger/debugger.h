// The text console beside the emulator window and the 68000 debugger that
// runs in it: register and memory dumps, disassembly, tracing, running to an
// address, jumps and interrupts, on any registered 68000 (a machine's
// quillon::DebugCpu).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "machine/machine.h"

// ---- the text console
// Where the debugger (and the program's notes) read and write: a terminal,
// a pipe, or a capture in tests. The front end installs one.
class DebugConsole {
 public:
  virtual ~DebugConsole() = default;
  virtual void Open() {}
  virtual void Close() {}
  virtual void Clear() {}
  virtual void SetTitle(const std::string&) {}
  // Gives the terminal back the screen and title it had before the
  // debugger cleared and renamed it.
  virtual void RestoreScreen() {}
  virtual bool Write(const char* text, std::size_t length) = 0;
  // Waits for one key: 1 cursor down, 2 up, 3 left, 4 right, otherwise the
  // character; 0 for a key without a character. At the end of the input it
  // reads "q" and Enter for ever. kConLeaveKey asks the debugger to end as
  // with q (the program is closing).
  virtual int ReadKey() = 0;
  // While a long command runs (running to an address): whether it should
  // stop (Ctrl+C, a key on a terminal, the end of the input).
  virtual void StartBreakWatch() {}
  virtual bool BreakRequested() { return false; }
  virtual void StopBreakWatch() {}
};
inline constexpr int kConLeaveKey = -1;
// Installs the console the helpers below use (not owned); null for none
// (nothing is shown, and the debugger reads "q" and leaves).
void DbgSetConsole(DebugConsole* console);

// ---- console helpers
void ConOpen();
void ConClose();
void ConClear();
void ConSetTitle(const char* title);
void ConRestoreScreen();
int ConWrite(const char* text);
void ConPutChar(char c);
void ConPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ConPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Waits for a key: 1 down, 2 up, 3 left, 4 right, otherwise the character; 0
// for anything without a character; kConLeaveKey when the debugger is to end.
int ConReadKey();
// Reads keys into buffer until Enter or maximum characters, echoing them;
// "q" when the debugger is to end.
void ConReadLine(char* buffer, int maximum);
// Around a long command: see DebugConsole.
void ConStartBreakWatch();
bool ConBreakRequested();
void ConStopBreakWatch();

// ---- the processors the debugger knows
constexpr int kDbgCpuSlots = 16;

struct CpuDescriptor {
  char name[52];
  quillon::DebugCpu* cpu;                            // registered when not null
  char operandText[24];                              // holds "*** UNKNOWN EA MODE ***"
  char lineText[80];
  std::uint32_t unassembleAddress;
  std::uint32_t dumpAddress;
  std::uint32_t wordsTaken;                          // bytes, 2 per word
  std::uint16_t opcode;
};

struct DebuggerGlobals {
  CpuDescriptor cpus[kDbgCpuSlots];
  int current = 0;
  // Verbose mode (the v command): every CPU that can tells each memory
  // access (the SegaCD sub-CPU does) among its machine's messages.
  bool verbose = false;
  // The machine whose messages the debugger shows as they come, or none.
  quillon::Machine* machine = nullptr;
};
extern DebuggerGlobals debugger;

void DbgClearCpus();
// Registers a CPU under its own name (null: the slot is emptied).
void DbgRegisterCpu(int index, quillon::DebugCpu* cpu);
// The command loop on CPU index; returns -1 when the user quits with q.
int DebuggerMain(int index, void (*hardwareDump)());
// The same on a machine: its 68000s become CPUs 0, 1, ... (the rest are
// emptied) and its messages are shown as they come.
int DebuggerMain(quillon::Machine& machine, int index, void (*hardwareDump)() = nullptr);
void DbgShowRegisters();
void DbgDumpMemory();
// Lists count instructions from the current CPU's unassemble address and
// leaves that address after the last one.
void DbgUnassemble(int count);
