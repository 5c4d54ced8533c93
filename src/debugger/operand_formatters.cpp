// Operand text of the addressing modes, and movem register lists.
#include <cstring>
#include <utility>

#include "debugger/unassemble_internal.h"

namespace {

// Index register of a brief extension word: type letter and number.
char IndexType(std::uint32_t extension) { return (extension & 0x8000) ? 'a' : 'd'; }
// Bit 15 gives the index type, bits 14-12 its number, and bit 11 its size.
unsigned IndexRegister(std::uint32_t extension) { return (extension >> 12) & 7; }

// There is one instantiation per mode and register. if constexpr keeps only that case's code, so
// each table entry decodes its field without testing the field at run time.
template <unsigned Mode, unsigned Reg>
void FormatMode() {
  if constexpr (Mode == 0) {
    SetOperandText("d%u", Reg);
  } else if constexpr (Mode == 1) {
    SetOperandText("a%u", Reg);
  } else if constexpr (Mode == 2) {
    SetOperandText("(a%u)", Reg);
  } else if constexpr (Mode == 3) {
    SetOperandText("(a%u)+", Reg);
  } else if constexpr (Mode == 4) {
    SetOperandText("-(a%u)", Reg);
  } else if constexpr (Mode == 5) {
    const auto displacement = static_cast<std::int16_t>(NextWord());
    // The displacement is shown as sign and magnitude. For example, 0xFFFC with a3 shows
    // "-$0004(a3)".
    SetOperandText("%c$%04X(a%u)", SignOf(displacement), MagnitudeOf(displacement), Reg);
  } else if constexpr (Mode == 6) {
    const std::uint32_t extension = NextWord();
    // The brief extension word's low byte is the 8-bit displacement.
    const auto displacement = static_cast<std::int8_t>(extension);
    SetOperandText("%c$%02X(a%u,%c%u.%c)", SignOf(displacement), MagnitudeOf(displacement), Reg,
                   IndexType(extension), IndexRegister(extension), (extension & 0x800) ? 'l' : 'w');
  } else if constexpr (Reg == 0) {
    // An absolute short address is shown as the raw word, without sign extension.
    SetOperandText("($%04X)", NextWord());
  } else if constexpr (Reg == 1) {
    const std::uint32_t high = NextWord();
    // The high word comes first in the instruction stream.
    SetOperandText("($%06X)", (high << 16) | NextWord());
  } else if constexpr (Reg == 2) {
    // The base is read before NextWord, so it is the address of the extension word itself.
    const std::uint32_t base = DisassemblyCpu().unassembleAddress;
    const auto displacement = static_cast<std::int16_t>(NextWord());
    SetOperandText("$%06X(pc)", base + static_cast<std::uint32_t>(displacement));
  } else if constexpr (Reg == 3) {
    const std::uint32_t base = DisassemblyCpu().unassembleAddress;
    const std::uint32_t extension = NextWord();
    const auto displacement = static_cast<std::int8_t>(extension);
    SetOperandText("$%06X(pc,%c%u)", base + static_cast<std::uint32_t>(displacement), IndexType(extension),
                   IndexRegister(extension));
  } else if constexpr (Reg == 4) {
    // The immediate's size comes from the instruction's group, not from the operand field. For
    // example, move.b reads one word and keeps its low byte. Sizes 0 and 4 both take the default
    // and read two words.
    switch (OperandSizeTable[DisassemblyCpu().opcode >> 6]) {
      case 1:
        SetOperandText("#$%02X", NextWord() & 0xFF);
        break;
      case 2:
        SetOperandText("#$%04X", NextWord());
        break;
      default: {
        const std::uint32_t high = NextWord();
        SetOperandText("#$%08X", (high << 16) | NextWord());
        break;
      }
    }
  } else {
    // This is reached only by mode 7 with registers 5-7.
    SetOperandText("*** UNKNOWN EA MODE ***");
  }
}

template <std::size_t... Fields>
constexpr std::array<Formatter, 64> MakeOperandFormatters(std::index_sequence<Fields...>) {
  // Field / 8 is the mode and Field % 8 the register, so entry 0x3C is mode 7, register 4, the
  // immediate.
  return {&FormatMode<Fields / 8, Fields % 8>...};
}

}  // namespace

constinit const std::array<Formatter, 64> OperandFormatters = MakeOperandFormatters(std::make_index_sequence<64>());

// At most 16 names of two characters, 15 slashes and a terminator make 48 characters, which is
// kRegisterListLength.
void FormatRegisterList(std::uint32_t mask, bool predecrement, char (&text)[kRegisterListLength]) {
  static const char* const kNormalOrder[16] = {"d0", "d1", "d2", "d3", "d4", "d5", "d6", "d7",
                                               "a0", "a1", "a2", "a3", "a4", "a5", "a6", "a7"};
  static const char* const kPredecrementOrder[16] = {"a7", "a6", "a5", "a4", "a3", "a2", "a1", "a0",
                                                     "d7", "d6", "d5", "d4", "d3", "d2", "d1", "d0"};
  const char* const* names = predecrement ? kPredecrementOrder : kNormalOrder;
  std::size_t length = 0;
  for (int bit = 0; bit < 16; ++bit) {
    if (!(mask & (1u << bit))) continue;
    if (length > 0) text[length++] = '/';
    // Names are copied without terminators, and one terminator is written after the loop. An empty
    // mask gives an empty string.
    std::memcpy(text + length, names[bit], 2);
    length += 2;
  }
  text[length] = '\0';
}
