// Shared parts of the 68000 disassembler. Private to the debugger folder.
//
// Decoding is table-driven: the top ten bits of the opcode pick one of 1024
// instruction formatters, and a formatter that has an addressing-mode operand
// runs one of 64 operand formatters (mode x 8 + register). Formatters take no
// arguments: they work on the current CPU's descriptor, whose opcode, words
// taken, operand text and line text are the disassembler's working fields.
#pragma once

#include <array>
#include <cstdint>

#include "debugger/debugger.h"

using Formatter = void (*)();

// Indexed by opcode bits 15-6.
extern const std::array<Formatter, 1024> InstructionFormatters;
// Indexed by mode x 8 + register (opcode bits 5-0, or the destination field of move).
extern const std::array<Formatter, 64> OperandFormatters;
// Indexed by opcode bits 5-0, for the opcodes 0x4E40-0x4E7F.
extern const std::array<Formatter, 64> SpecialFormatters;
// Indexed by opcode bits 15-6: the group's immediate size, 1, 2, 4 or 0 (none).
extern const std::array<std::uint8_t, 1024> OperandSizeTable;

// The processor being disassembled.
inline CpuDescriptor& DisassemblyCpu() { return debugger.cpus[debugger.current]; }

// Reads the word at the unassemble address and steps past it.
std::uint32_t NextWord();

// Opcode bits high..low of the instruction being disassembled.
inline unsigned OpcodeBits(int high, int low) {
  return (static_cast<unsigned>(DisassemblyCpu().opcode) >> low) & ((1u << (high - low + 1)) - 1);
}

// Writes the line text or the operand text (truncated to their fields).
void SetLineText(const char* format, ...) __attribute__((format(printf, 1, 2)));
void SetOperandText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Runs the operand formatter for field (mode x 8 + register) and returns its text.
const char* FormatOperand(unsigned field);
// The operand of opcode bits 5-0.
inline const char* FormatSourceOperand() { return FormatOperand(OpcodeBits(5, 0)); }

// Sign character and magnitude of a signed displacement, as the listing shows them.
inline char SignOf(std::int32_t value) { return value < 0 ? '-' : '+'; }
inline unsigned MagnitudeOf(std::int32_t value) {
  return value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
}

// movem register list of mask: names from bit 0 up, separated by "/".
// Predecrement order reverses the registers (bit 0 is a7, bit 15 is d0).
constexpr int kRegisterListLength = 16 * 3;
void FormatRegisterList(std::uint32_t mask, bool predecrement, char (&text)[kRegisterListLength]);

// ---- instruction formatters, by opcode line

void FormatUnrecognized();

// 0x0xxx
void FormatImmediate();
void FormatBitImmediate();
void FormatBitRegisterOrMovep();

// 0x1xxx-0x3xxx, 0x7xxx
void FormatMove();
void FormatMoveq();

// 0x4xxx
void FormatNegxClrNegNot();
void FormatMoveStatus();
void FormatNbcd();
void FormatSwapPea();
void FormatExtMovemToMemory();
void FormatTst();
void FormatTasIllegal();
void FormatMovemToRegisters();
void FormatSpecial();
void FormatJsrJmp();
void FormatChk();
void FormatLea();

// 0x5xxx, 0x6xxx
void FormatAddqSubq();
void FormatDbccScc();
void FormatBranch();

// 0x8xxx-0xDxxx
void FormatArithmeticToRegister();
void FormatWordOrAddressRegister();
void FormatLongOrSignedWord();
void FormatArithmeticToOperand();

// 0xExxx
void FormatShiftRegister();
void FormatShiftMemory();
