// The decoding tables over opcode bits 15-6: which formatter shows each group
// of 64 opcodes, and the size of the group's immediate operand.
#include "debugger/unassemble_internal.h"

namespace {

// The fields of a group index (opcode bits 15-6).
struct Group {
  unsigned line;         // bits 15-12
  unsigned high;         // bits 11-9
  unsigned bits11to8;
  unsigned opmode;       // bits 8-6
  unsigned size;         // bits 7-6
  bool bit8;

  constexpr explicit Group(unsigned index)
      : line(index >> 6),
        high((index >> 3) & 7),
        bits11to8((index >> 2) & 15),
        opmode(index & 7),
        size(index & 3),
        bit8((index >> 2) & 1) {}
};

constexpr Formatter Line0Formatter(const Group& g) {
  if (g.bit8) return &FormatBitRegisterOrMovep;
  switch (g.high) {
    case 4: return &FormatBitImmediate;
    case 7: return &FormatUnrecognized;
    default: return g.size == 3 ? &FormatUnrecognized : &FormatImmediate;
  }
}

constexpr Formatter Line4Formatter(const Group& g) {
  if (g.opmode == 6) return &FormatChk;
  if (g.opmode == 7) return &FormatLea;
  if (g.bit8) return &FormatUnrecognized;
  switch (g.bits11to8) {
    case 0x0:
    case 0x2:
    case 0x4:
    case 0x6: return g.size == 3 ? &FormatMoveStatus : &FormatNegxClrNegNot;
    case 0x8:
      if (g.size == 0) return &FormatNbcd;
      if (g.size == 1) return &FormatSwapPea;
      return &FormatExtMovemToMemory;
    case 0xA: return g.size == 3 ? &FormatTasIllegal : &FormatTst;
    case 0xC: return g.size >= 2 ? &FormatMovemToRegisters : &FormatUnrecognized;
    case 0xE:
      if (g.size == 1) return &FormatSpecial;
      return g.size >= 2 ? &FormatJsrJmp : &FormatUnrecognized;
    default: return &FormatUnrecognized;
  }
}

constexpr Formatter ArithmeticFormatter(const Group& g) {
  if (g.opmode <= 2) return &FormatArithmeticToRegister;
  if (g.opmode == 3) return &FormatWordOrAddressRegister;
  if (g.opmode == 7) return &FormatLongOrSignedWord;
  return &FormatArithmeticToOperand;
}

constexpr Formatter FormatterOf(unsigned index) {
  const Group g(index);
  switch (g.line) {
    case 0x0: return Line0Formatter(g);
    case 0x1:
    case 0x2:
    case 0x3: return &FormatMove;
    case 0x4: return Line4Formatter(g);
    case 0x5: return g.size == 3 ? &FormatDbccScc : &FormatAddqSubq;
    case 0x6: return &FormatBranch;
    case 0x7: return g.bit8 ? &FormatUnrecognized : &FormatMoveq;
    case 0x8:
    case 0x9:
    case 0xB:
    case 0xC:
    case 0xD: return ArithmeticFormatter(g);
    case 0xE:
      if (g.size != 3) return &FormatShiftRegister;
      return g.high < 4 ? &FormatShiftMemory : &FormatUnrecognized;
    default: return &FormatUnrecognized;  // lines A and F
  }
}

// Size of a size field of 00, 01, 10; 11 is no size.
constexpr std::uint8_t SizeField(unsigned size) { return size == 0 ? 1 : size == 1 ? 2 : size == 2 ? 4 : 0; }

constexpr std::uint8_t Line4Size(const Group& g) {
  if (g.opmode == 6) return 2;  // chk
  if (g.opmode == 7) return 4;  // lea
  if (g.bit8) return 0;
  switch (g.bits11to8) {
    case 0x0: return g.size == 3 ? 2 : SizeField(g.size);  // move from sr
    case 0x2: return g.size == 3 ? 1 : SizeField(g.size);  // move from ccr
    case 0x4: return g.size == 3 ? 1 : SizeField(g.size);  // move to ccr
    case 0x6: return g.size == 3 ? 2 : SizeField(g.size);  // move to sr
    case 0x8: return g.size == 0 ? 1 : g.size == 1 ? 4 : g.size == 2 ? 2 : 4;  // nbcd, pea, movem
    case 0xA: return g.size == 3 ? 1 : SizeField(g.size);  // tas
    case 0xC: return g.size == 2 ? 2 : g.size == 3 ? 4 : 0;  // movem
    case 0xE: return g.size == 1 ? 2 : 0;
    default: return 0;
  }
}

constexpr std::uint8_t OperandSizeOf(unsigned index) {
  const Group g(index);
  switch (g.line) {
    case 0x0:
      // btst is the one bit operation that takes an immediate destination:
      // its byte sits in the low half of a word.
      if (g.bit8 || g.high == 4) return g.size == 0 ? 1 : 0;
      return g.high == 7 ? 0 : SizeField(g.size);
    case 0x1: return 1;
    case 0x2: return 4;
    case 0x3: return 2;
    case 0x4: return Line4Size(g);
    case 0x5: return SizeField(g.size);
    case 0x7: return g.bit8 ? 0 : 4;
    case 0x8:
    case 0x9:
    case 0xB:
    case 0xC:
    case 0xD:
      if (g.opmode == 3) return 2;
      if (g.opmode == 7) return (g.line == 0x8 || g.line == 0xC) ? 2 : 4;
      return SizeField(g.opmode & 3);
    case 0xE:
      if (g.size != 3) return SizeField(g.size);
      return g.high < 4 ? 2 : 0;
    default: return 0;  // branches, lines A and F
  }
}

constexpr std::array<Formatter, 1024> MakeInstructionFormatters() {
  std::array<Formatter, 1024> table{};
  for (unsigned i = 0; i < table.size(); ++i) table[i] = FormatterOf(i);
  return table;
}

constexpr std::array<std::uint8_t, 1024> MakeOperandSizeTable() {
  std::array<std::uint8_t, 1024> table{};
  for (unsigned i = 0; i < table.size(); ++i) table[i] = OperandSizeOf(i);
  return table;
}

}  // namespace

constinit const std::array<Formatter, 1024> InstructionFormatters = MakeInstructionFormatters();
constinit const std::array<std::uint8_t, 1024> OperandSizeTable = MakeOperandSizeTable();
