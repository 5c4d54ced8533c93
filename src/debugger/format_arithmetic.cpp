// Opcode lines 8, 9, B, C and D: or, sub, cmp, eor, and, add with their
// address-register, multiply, divide, decimal, extended, cmpm and exg forms.
#include "debugger/unassemble_internal.h"

namespace {

// The top four opcode bits: here 8, 9, B, C or D.
unsigned Line() { return OpcodeBits(15, 12); }

// or, sub, cmp (eor for the forms into an operand), and, add by line, then size.
const char* SizedMnemonic() {
  // Rows are indexed by Line() - 8, which is why line A has an empty placeholder. Columns are the
  // size field: byte, word, long.
  static const char* const kMnemonics[6][3] = {
      {"or.b ", "or   ", "or.l "},    // 8
      {"sub.b", "sub  ", "sub.l"},    // 9
      {"", "", ""},                   // A, not sent here
      {"cmp.b", "cmp  ", "cmp.l"},    // B
      {"and.b", "and  ", "and.l"},    // C
      {"add.b", "add  ", "add.l"}};   // D
  static const char* const kEor[3] = {"eor.b", "eor  ", "eor.l"};
  const unsigned size = OpcodeBits(7, 6);
  // On line B, bit 8 set turns the compare into eor toward the operand.
  if (Line() == 0xB && OpcodeBits(8, 8)) return kEor[size];
  return kMnemonics[Line() - 8][size];
}

// The register forms of bits 8-6 = 100, 101, 110 (operand mode 0 or 1):
// returns false for the one that is an ordinary operation after all.
bool FormatRegisterForm() {
  const unsigned size = OpcodeBits(7, 6);
  const unsigned source = OpcodeBits(2, 0);
  const unsigned destination = OpcodeBits(11, 9);
  const bool memory = OpcodeBits(3, 3);
  switch (Line()) {
    case 0x8:
    case 0xC:
      if (size == 0) {
        const char* mnemonic = Line() == 0x8 ? "sbcd" : "abcd";
        if (memory) {
          SetLineText("%s    -(a%u),-(a%u)", mnemonic, source, destination);
        } else {
          SetLineText("%s  d%u,d%u", mnemonic, source, destination);
        }
      } else if (Line() == 0x8) {
        SetLineText("*** NOT RECOGNIZED ***");
      } else if (size == 1) {
        const char type = memory ? 'a' : 'd';
        SetLineText("exg     %c%u,%c%u", type, destination, type, source);
      } else if (memory) {
        SetLineText("exg     d%u,a%u", destination, source);
      } else {
        return false;
      }
      return true;
    case 0xB: {
      static const char* const kCmp[3] = {"cmp.b", "cmp  ", "cmp.l"};
      // The caller only sends line B here with mode 1, the cmpm form.
      SetLineText("%s   (a%u)+,(a%u)+", kCmp[size], source, destination);
      return true;
    }
    default: {
      static const char* const kExtended[2][3] = {{"subx.b", "subx  ", "subx.l"}, {"addx.b", "addx  ", "addx.l"}};
      const char* mnemonic = kExtended[Line() == 0xD][size];
      if (memory) {
        SetLineText("%s  -(a%u),-(a%u)", mnemonic, source, destination);
      } else {
        SetLineText("%s  d%u,d%u", mnemonic, source, destination);
      }
      return true;
    }
  }
}

}  // namespace

void FormatArithmeticToRegister() {
  // The destination data register comes from bits 11-9.
  SetLineText("%s   %s,d%u", SizedMnemonic(), FormatSourceOperand(), OpcodeBits(11, 9));
}

void FormatWordOrAddressRegister() {
  const char* operand = FormatSourceOperand();
  switch (Line()) {
    case 0x8: SetLineText("divu    %s,d%u", operand, OpcodeBits(11, 9)); break;
    case 0xC: SetLineText("mulu    %s,d%u", operand, OpcodeBits(11, 9)); break;
    case 0x9: SetLineText("sub     %s,a%u", operand, OpcodeBits(11, 9)); break;
    case 0xB: SetLineText("cmp     %s,a%u", operand, OpcodeBits(11, 9)); break;
    default: SetLineText("add     %s,a%u", operand, OpcodeBits(11, 9)); break;
  }
}

// The same split as above: signed divide and multiply, or long operations into an address
// register.
void FormatLongOrSignedWord() {
  const char* operand = FormatSourceOperand();
  switch (Line()) {
    case 0x8: SetLineText("divs    %s,d%u", operand, OpcodeBits(11, 9)); break;
    case 0xC: SetLineText("muls    %s,d%u", operand, OpcodeBits(11, 9)); break;
    case 0x9: SetLineText("sub.l   %s,a%u", operand, OpcodeBits(11, 9)); break;
    case 0xB: SetLineText("cmp.l   %s,a%u", operand, OpcodeBits(11, 9)); break;
    default: SetLineText("add.l   %s,a%u", operand, OpcodeBits(11, 9)); break;
  }
}

void FormatArithmeticToOperand() {
  const char* operand = FormatSourceOperand();
  const unsigned mode = OpcodeBits(5, 3);
  // On line B, only mode 1 (cmpm) is a register form. On the other lines, modes 0 and 1 both are.
  const bool registerForm = Line() == 0xB ? mode == 1 : mode <= 1;
  // When FormatRegisterForm returns false, the opcode falls through to the ordinary
  // register-to-operand form.
  if (registerForm && FormatRegisterForm()) return;
  SetLineText("%s   d%u,%s", SizedMnemonic(), OpcodeBits(11, 9), operand);
}
