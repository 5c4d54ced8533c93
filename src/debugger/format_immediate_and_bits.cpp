// Opcode line 0: operations with an immediate operand, bit operations and movep.
#include <cstdio>

#include "debugger/unassemble_internal.h"

namespace {

const char* const kBitMnemonics[4] = {"btst", "bchg", "bclr", "bset"};

// Mode 7 with register 4: an immediate operand, here the status register.
constexpr unsigned kStatusRegisterField = 0x3C;

}  // namespace

void FormatImmediate() {
  // By bits 11-9; 4 is the bit operations and 7 is not an instruction, both
  // sent elsewhere by the table.
  static const char* const kMnemonics[8][3] = {
      {"or.b ", "or   ", "or.l "},    {"and.b", "and  ", "and.l"}, {"sub.b", "sub  ", "sub.l"},
      {"add.b", "add  ", "add.l"},    {"", "", ""},                {"eor.b", "eor  ", "eor.l"},
      {"cmp.b", "cmp  ", "cmp.l"},    {"", "", ""}};
  const unsigned operation = OpcodeBits(11, 9);
  const unsigned size = OpcodeBits(7, 6);
  const char* mnemonic = kMnemonics[operation][size];

  // The immediate comes before the destination's extension words.
  char immediate[12];
  if (size == 0) {
    std::snprintf(immediate, sizeof immediate, "#$%02X", NextWord() & 0xFF);
  } else if (size == 1) {
    std::snprintf(immediate, sizeof immediate, "#$%04X", NextWord());
  } else {
    const std::uint32_t high = NextWord();
    std::snprintf(immediate, sizeof immediate, "#$%08X", (high << 16) | NextWord());
  }

  // An immediate destination names the status register for the logical
  // operations; it has no words of its own, so no operand formatter runs.
  const char* destination = "";
  if (OpcodeBits(5, 0) == kStatusRegisterField) {
    const bool logical = operation == 0 || operation == 1 || operation == 5;
    if (logical && size == 0) destination = "ccr";
    if (logical && size == 1) destination = "sr";
  } else {
    destination = FormatSourceOperand();
  }
  SetLineText("%s   %s,%s", mnemonic, immediate, destination);
}

void FormatBitImmediate() {
  const std::uint32_t bit = NextWord() & 0xFF;
  SetLineText("%s    #$%02X,%s", kBitMnemonics[OpcodeBits(7, 6)], bit, FormatSourceOperand());
}

void FormatBitRegisterOrMovep() {
  const char* operand = FormatSourceOperand();
  const unsigned dataRegister = OpcodeBits(11, 9);
  if (OpcodeBits(5, 3) != 1) {
    SetLineText("%s    d%u,%s", kBitMnemonics[OpcodeBits(7, 6)], dataRegister, operand);
    return;
  }
  // movep addresses memory as d16(An) with the register of bits 2-0.
  const char* memory = FormatOperand(0x28 | OpcodeBits(2, 0));
  const char* size = OpcodeBits(6, 6) ? ".l" : "  ";
  if (OpcodeBits(7, 7)) {
    SetLineText("movep%s d%u,%s", size, dataRegister, memory);
  } else {
    SetLineText("movep%s %s,d%u", size, memory, dataRegister);
  }
}
