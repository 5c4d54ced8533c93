// move (opcode lines 1-3) and moveq (line 7).
#include <cstring>

#include "debugger/unassemble_internal.h"

void FormatMove() {
  // By bits 13-12: 1 byte, 2 long, 3 word.
  static const char* const kMnemonics[4] = {"", "move.b", "move.l", "move  "};
  // The destination formatter reuses the operand text, so keep the source's.
  char source[sizeof DisassemblyCpu().operandText];
  std::memcpy(source, FormatSourceOperand(), sizeof source);
  // The destination field is register in bits 11-9, mode in bits 8-6.
  const char* destination = FormatOperand(OpcodeBits(8, 6) * 8 + OpcodeBits(11, 9));
  SetLineText("%s  %s,%s", kMnemonics[OpcodeBits(13, 12)], source, destination);
}

void FormatMoveq() { SetLineText("moveq   #$%02X,d%u", OpcodeBits(7, 0), OpcodeBits(11, 9)); }
