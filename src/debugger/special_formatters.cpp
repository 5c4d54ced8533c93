// The opcodes 0x4E40-0x4E7F: traps, link, usp moves and the control
// instructions, one formatter per opcode.
#include <utility>

#include "debugger/unassemble_internal.h"

namespace {

// This is the register field used by link, unlk and the usp moves.
unsigned RegisterField() { return OpcodeBits(2, 0); }

// A signed displacement word shown as sign and magnitude.
void SignedWord(char& sign, unsigned& magnitude) {
  // The word is read as signed so that SignOf and MagnitudeOf can split it.
  const auto value = static_cast<std::int16_t>(NextWord());
  sign = SignOf(value);
  magnitude = MagnitudeOf(value);
}

const char* ControlRegisterName(std::uint32_t extension) {
  switch (extension & 0xFFF) {
    case 0x000: return "sfc";
    case 0x001: return "dfc";
    case 0x800: return "usp";
    case 0x801: return "vbr";
    default: return "???";
  }
}

void FormatMovec(bool toControl) {
  // Bit 15 of the extension word chooses an address or data register, and bits 14-12 give its
  // number.
  const std::uint32_t extension = NextWord();
  const char type = (extension & 0x8000) ? 'a' : 'd';
  const unsigned reg = (extension >> 12) & 7;
  if (toControl) {
    SetLineText("movec   %c%u,%s", type, reg, ControlRegisterName(extension));
  } else {
    SetLineText("movec   %s,%c%u", ControlRegisterName(extension), type, reg);
  }
}

// Low is opcode bits 5-0. From 0x00 to 0x0F it is the trap vector number; above that, ranges of
// eight carry a register in their low three bits.
template <unsigned Low>
void FormatSpecialOpcode() {
  if constexpr (Low < 0x10) {
    SetLineText("trap    #%u", Low);
  } else if constexpr (Low < 0x18) {
    char sign;
    unsigned magnitude;
    SignedWord(sign, magnitude);
    // For example, 0x4E56 followed by 0xFFF8 shows "link    a6,-#$0008".
    SetLineText("link    a%u,%c#$%04X", RegisterField(), sign, magnitude);
  } else if constexpr (Low < 0x20) {
    SetLineText("unlk    a%u", RegisterField());
  } else if constexpr (Low < 0x28) {
    SetLineText("move.l  a%u,usp", RegisterField());
  } else if constexpr (Low < 0x30) {
    SetLineText("move.l  usp,a%u", RegisterField());
  } else if constexpr (Low == 0x30) {
    SetLineText("reset");
  } else if constexpr (Low == 0x31) {
    SetLineText("nop");
  } else if constexpr (Low == 0x32) {
    // stop's operand word is shown unsigned.
    SetLineText("stop    #$%04X", NextWord());
  } else if constexpr (Low == 0x33) {
    SetLineText("rte");
  } else if constexpr (Low == 0x34) {
    char sign;
    unsigned magnitude;
    SignedWord(sign, magnitude);
    SetLineText("rtd     %c#$%04X", sign, magnitude);
  } else if constexpr (Low == 0x35) {
    SetLineText("rts");
  } else if constexpr (Low == 0x36) {
    SetLineText("trapv");
  } else if constexpr (Low == 0x37) {
    SetLineText("rtr");
  } else if constexpr (Low == 0x3A) {
    FormatMovec(false);
  } else if constexpr (Low == 0x3B) {
    FormatMovec(true);
  } else {
    // The values 0x38, 0x39 and 0x3C-0x3F fall here.
    FormatUnrecognized();
  }
}

template <std::size_t... Lows>
constexpr std::array<Formatter, 64> MakeSpecialFormatters(std::index_sequence<Lows...>) {
  return {&FormatSpecialOpcode<Lows>...};
}

}  // namespace

// The index sequence 0-63 makes entry i FormatSpecialOpcode<i>, matching indexing by opcode bits
// 5-0.
constinit const std::array<Formatter, 64> SpecialFormatters = MakeSpecialFormatters(std::make_index_sequence<64>());
