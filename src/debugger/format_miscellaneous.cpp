// Opcode line 4: the one-operand operations, status register moves, movem,
// jumps, chk and lea.
#include "debugger/unassemble_internal.h"

namespace {

// Size-field mnemonics read their size from bits 7-6.
const char* SizedMnemonic(const char* const (&mnemonics)[3]) { return mnemonics[OpcodeBits(7, 6)]; }

}  // namespace

// Bits 10-9 pick negx, clr, neg or not, and size picks the row entry. The table sends only size
// fields 0-2 here, because size 3 goes to FormatMoveStatus, so the three-entry row is never
// overrun.
void FormatNegxClrNegNot() {
  // By bits 10-9, then size.
  static const char* const kMnemonics[4][3] = {{"negx.b", "negx  ", "negx.l"},
                                               {"clr.b ", "clr   ", "clr.l "},
                                               {"neg.b ", "neg   ", "neg.l "},
                                               {"not.b ", "not   ", "not.l "}};
  SetLineText("%s  %s", SizedMnemonic(kMnemonics[OpcodeBits(10, 9)]), FormatSourceOperand());
}

void FormatMoveStatus() {
  // The operand is formatted before the switch, so its extension words are read once, whichever of
  // the four moves it is.
  const char* operand = FormatSourceOperand();
  switch (OpcodeBits(10, 9)) {
    case 0: SetLineText("move    sr,%s", operand); break;
    case 1: SetLineText("move.b  ccr,%s", operand); break;
    case 2: SetLineText("move.b  %s,ccr", operand); break;
    default: SetLineText("move    %s,sr", operand); break;
  }
}

void FormatNbcd() { SetLineText("nbcd.b  %s", FormatSourceOperand()); }

void FormatSwapPea() {
  const char* operand = FormatSourceOperand();
  // Mode 0 is swap of the data register in bits 2-0. A mode-0 operand reads no extension words, so
  // formatting it first costs nothing. Any other mode is pea of that operand text.
  if (OpcodeBits(5, 3) == 0) {
    SetLineText("swap    d%u", OpcodeBits(2, 0));
  } else {
    SetLineText("pea     %s", operand);
  }
}

void FormatExtMovemToMemory() {
  const bool isLong = OpcodeBits(6, 6);
  const unsigned mode = OpcodeBits(5, 3);
  if (mode == 0) {
    SetLineText(isLong ? "ext.l   d%u" : "ext     d%u", OpcodeBits(2, 0));
    return;
  }
  // The register mask comes before the operand's extension words.
  char list[kRegisterListLength];
  // Mode 4 is predecrement, and its mask runs in reverse, so it gets the reversed name order. For
  // example, mask 0x8001 lists "a7/d0". The mode-4 line prints -(aN) itself and does not use the
  // operand text.
  FormatRegisterList(NextWord(), mode == 4, list);
  const char* operand = FormatSourceOperand();
  const char* mnemonic = isLong ? "movem.l" : "movem  ";
  if (mode == 4) {
    SetLineText("%s %s,-(a%u)", mnemonic, list, OpcodeBits(2, 0));
  } else {
    SetLineText("%s %s,%s", mnemonic, list, operand);
  }
}

void FormatTst() {
  static const char* const kMnemonics[3] = {"tst.b ", "tst   ", "tst.l "};
  SetLineText("%s  %s", SizedMnemonic(kMnemonics), FormatSourceOperand());
}

void FormatTasIllegal() {
  // The illegal opcode would be tas with an immediate operand; it has no
  // immediate, so its operand is not formatted.
  if (DisassemblyCpu().opcode == 0x4AFC) {
    SetLineText("illegal");
    return;
  }
  SetLineText("tas     %s", FormatSourceOperand());
}

void FormatMovemToRegisters() {
  char list[kRegisterListLength];
  // The mask word comes first, then the operand's extension words. This direction never uses
  // predecrement order.
  FormatRegisterList(NextWord(), false, list);
  SetLineText("%s %s,%s", OpcodeBits(6, 6) ? "movem.l" : "movem  ", FormatSourceOperand(), list);
}

// The table sends only the opcodes 0x4E40-0x4E7F here. Their bits 5-0 select one of the 64 special
// formatters.
void FormatSpecial() { SpecialFormatters[OpcodeBits(5, 0)](); }

// Bit 6 is set only in the size-3 group, which is jmp. Size 2 is jsr.
void FormatJsrJmp() { SetLineText(OpcodeBits(6, 6) ? "jmp     %s" : "jsr     %s", FormatSourceOperand()); }

void FormatChk() { SetLineText("chk     %s,d%u", FormatSourceOperand(), OpcodeBits(11, 9)); }

void FormatLea() { SetLineText("lea     %s,a%u", FormatSourceOperand(), OpcodeBits(11, 9)); }
