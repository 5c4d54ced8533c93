// Disassembly listing: one line per instruction with its address, its words
// in hex (a column five words wide) and the instruction text.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "debugger/unassemble_internal.h"

namespace {

// Bytes of the hex column: five words, the longest 68000 instruction.
constexpr std::uint32_t kHexColumnBytes = 10;

std::uint32_t FetchWord(const CpuDescriptor& cpu, std::uint32_t address) {
  // A slot without a CPU reads like unmapped memory.
  return cpu.cpu ? cpu.cpu->peek_word(address) & 0xFFFF : 0xFFFF;
}

// Writes the low digits hex digits of value (upper case) and returns the end.
char* AppendHex(char* out, std::uint32_t value, int digits) {
  static const char kDigits[] = "0123456789ABCDEF";
  for (int i = digits - 1; i >= 0; --i) *out++ = kDigits[(value >> (4 * i)) & 15];
  return out;
}

}  // namespace

std::uint32_t NextWord() {
  CpuDescriptor& cpu = DisassemblyCpu();
  cpu.unassembleAddress += 2;
  cpu.wordsTaken += 2;
  return FetchWord(cpu, cpu.unassembleAddress - 2);
}

void SetLineText(const char* format, ...) {
  CpuDescriptor& cpu = DisassemblyCpu();
  va_list args;
  va_start(args, format);
  std::vsnprintf(cpu.lineText, sizeof cpu.lineText, format, args);
  va_end(args);
}

void SetOperandText(const char* format, ...) {
  CpuDescriptor& cpu = DisassemblyCpu();
  va_list args;
  va_start(args, format);
  std::vsnprintf(cpu.operandText, sizeof cpu.operandText, format, args);
  va_end(args);
}

const char* FormatOperand(unsigned field) {
  OperandFormatters[field & 63]();
  return DisassemblyCpu().operandText;
}

void FormatUnrecognized() { SetLineText("unrecognized"); }

void DbgUnassemble(int count) {
  CpuDescriptor& cpu = DisassemblyCpu();
  for (int line = 0; line < count; ++line) {
    const std::uint32_t start = cpu.unassembleAddress;
    cpu.wordsTaken = 0;
    cpu.lineText[0] = '\0';
    cpu.opcode = static_cast<std::uint16_t>(NextWord());
    InstructionFormatters[cpu.opcode >> 6]();

    // The line is put together first and written in one go.
    char text[10 + kHexColumnBytes / 2 * 5 + sizeof cpu.lineText + 1];
    char* end = AppendHex(text, start, 8);
    *end++ = ':';
    *end++ = ' ';
    // Counted by words taken rather than by address, so a listing that wraps
    // around the top of the address space still shows each word once.
    for (std::uint32_t offset = 0; offset < cpu.wordsTaken && offset < kHexColumnBytes; offset += 2) {
      end = AppendHex(end, FetchWord(cpu, start + offset), 4);
      *end++ = ' ';
    }
    for (std::uint32_t filled = cpu.wordsTaken; filled < kHexColumnBytes; filled += 2) {
      std::memcpy(end, "     ", 5);
      end += 5;
    }
    std::snprintf(end, sizeof text - static_cast<std::size_t>(end - text), "%s\n", cpu.lineText);
    ConWrite(text);
  }
}
