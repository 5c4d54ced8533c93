// Opcode line E: shifts and rotates of a data register or of a memory word.
#include <cstdio>

#include "debugger/unassemble_internal.h"

void FormatShiftRegister() {
  // Direction by bit 8, then size.
  static const char* const kSuffixes[2][3] = {{"r.b", "r  ", "r.l"}, {"l.b", "l  ", "l.l"}};
  const char* suffix = kSuffixes[OpcodeBits(8, 8)][OpcodeBits(7, 6)];
  const unsigned countField = OpcodeBits(11, 9);
  char count[16];
  if (OpcodeBits(5, 5)) {
    std::snprintf(count, sizeof count, "d%u,d%u", countField, OpcodeBits(2, 0));
  } else {
    std::snprintf(count, sizeof count, "#$%02X,d%u", countField == 0 ? 8 : countField, OpcodeBits(2, 0));
  }
  switch (OpcodeBits(4, 3)) {
    case 0: SetLineText("as%s   %s", suffix, count); break;
    case 1: SetLineText("ls%s   %s", suffix, count); break;
    case 2: SetLineText("rox%s  %s", suffix, count); break;
    default: SetLineText("ro%s   %s", suffix, count); break;
  }
}

void FormatShiftMemory() {
  // By bits 10-8: the kind, then the direction.
  static const char* const kMnemonics[8] = {"asr", "asl", "lsr", "lsl", "roxr", "roxl", "ror", "rol"};
  SetLineText("%-8s%s", kMnemonics[OpcodeBits(10, 8)], FormatSourceOperand());
}
