// Opcode lines 5 and 6: addq/subq, dbcc, scc and the branches.
#include "debugger/unassemble_internal.h"

void FormatAddqSubq() {
  // By bit 8, then size.
  static const char* const kMnemonics[2][3] = {{"add.b", "add  ", "add.l"}, {"sub.b", "sub  ", "sub.l"}};
  const unsigned field = OpcodeBits(11, 9);
  // A count field of 0 stands for 8, so the value runs 1-8. For example, 0x5048 shows "add
  // #8,a0".
  const unsigned value = field == 0 ? 8 : field;
  SetLineText("%s   #%u,%s", kMnemonics[OpcodeBits(8, 8)][OpcodeBits(7, 6)], value, FormatSourceOperand());
}

void FormatDbccScc() {
  // By condition, bits 11-8.
  static const char* const kDecrementMnemonics[16] = {"dbt ", "dbra", "dbhi", "dbls", "dbcc", "dbcs", "dbne", "dbeq",
                                                      "dbvc", "dbvs", "dbpl", "dbmi", "dbge", "dblt", "dbgt", "dble"};
  static const char* const kSetMnemonics[16] = {"st ", "sf ", "shi", "sls", "scc", "scs", "sne", "seq",
                                                "svc", "svs", "spl", "smi", "sge", "slt", "sgt", "sle"};
  const unsigned condition = OpcodeBits(11, 8);
  const char* operand = FormatSourceOperand();
  // Mode 1 in a size-3 group is dbcc, and its register names a data register. A mode-1 operand
  // reads no words, so the displacement word is next. Any other mode is scc with the operand
  // formatted above.
  if (OpcodeBits(5, 3) != 1) {
    SetLineText("%s     %s", kSetMnemonics[condition], operand);
    return;
  }
  // The target is relative to the displacement word.
  const std::uint32_t base = DisassemblyCpu().unassembleAddress;
  const auto displacement = static_cast<std::int16_t>(NextWord());
  SetLineText("%s    d%u,($%06X)", kDecrementMnemonics[condition], OpcodeBits(2, 0),
              base + static_cast<std::uint32_t>(displacement));
}

void FormatBranch() {
  static const char* const kMnemonics[16] = {"bra", "bsr", "bhi", "bls", "bcc", "bcs", "bne", "beq",
                                             "bvc", "bvs", "bpl", "bmi", "bge", "blt", "bgt", "ble"};
  // Both displacements count from the word after the opcode.
  const std::uint32_t base = DisassemblyCpu().unassembleAddress;
  // The low byte is the sign-extended 8-bit displacement. A zero byte means a 16-bit displacement
  // word follows. For example, 0x60FE at 0x1000 is "bra" to 0x1000.
  std::int32_t displacement = static_cast<std::int8_t>(OpcodeBits(7, 0));
  if (displacement == 0) displacement = static_cast<std::int16_t>(NextWord());
  // Unsigned 32-bit addition wraps, so negative displacements subtract.
  SetLineText("%s     ($%06X)", kMnemonics[OpcodeBits(11, 8)], base + static_cast<std::uint32_t>(displacement));
}
