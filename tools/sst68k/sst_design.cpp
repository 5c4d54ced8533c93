/*
 * Builds the outcome the interpreter is designed to give for TRAPV, CHK, DIVU/DIVS and
 * ABCD/SBCD/NBCD, where it defines what the real CPU leaves undefined or charges a fixed cost
 * instead of an operand-dependent one. ApplyDesign picks the instruction from the first prefetch
 * word and patches an SstExpected that already holds the recorded final state. It changes only the
 * flags and the cycle count, plus the result byte for the decimal instructions. The helpers read
 * operands only from the case's initial registers and listed memory, so each value is what the
 * instruction saw before it ran.
 */
#include "sst_design.h"

namespace {

constexpr std::uint32_t kSrSuper = 0x2000;

// Words are looked up at the even, 24-bit masked address; a word the case does not list reads as
// 0.
std::uint32_t InitialWord(const SstCase& c, std::uint32_t address) {
  address &= 0xFFFFFE;
  for (const SstMemoryWord& w : c.initial.memory) {
    if ((w.address & 0xFFFFFF) == address) return w.word;
  }
  return 0;
}

std::uint32_t InitialByte(const SstCase& c, std::uint32_t address) {
  const std::uint32_t w = InitialWord(c, address);
  // Even addresses hold the high byte: word 0x12AB at 0x1000 gives 0x12 there and 0xAB at 0x1001.
  return (address & 1) ? (w & 0xFF) : (w >> 8);
}

std::uint32_t InitialA(const SstCase& c, int r) {
  if (r < 7) return c.initial.a[r];
  return (c.initial.sr & kSrSuper) ? c.initial.ssp : c.initial.usp;
}

// Numbers 0-7 are D0-D7 and 8-15 are A0-A7, as in the top four bits of an index extension word; A7
// is the stack pointer that the initial S bit selects.
std::uint32_t InitialR(const SstCase& c, int r) { return r < 8 ? c.initial.d[r] : InitialA(c, r - 8); }

// Effective-address calculation time of a byte or word operand.
int EaTime(int mode, int reg) {
  static const int kModes[7] = {0, 0, 4, 4, 6, 8, 10};
  static const int kMode7[5] = {8, 12, 8, 10, 4};
  return mode < 7 ? kModes[mode] : reg < 5 ? kMode7[reg] : 0;
}

// Address of a memory operand at the start of the instruction; extension
// words follow the opcode (the recorded PC is two words past the opcode).
std::uint32_t OperandAddress(const SstCase& c, int mode, int reg, int size) {
  // The PC is recorded two words past the opcode, so PC - 2 is the first extension word: with the
  // opcode at 0x1000 and PC 0x1004, the extension word is at 0x1002.
  const std::uint32_t ext_at = c.initial.pc - 2;
  auto index = [&c](std::uint32_t ext) {
    // Extension 0x9804: bits 15-12 = 9 pick A1, bit 11 set uses all 32 bits (otherwise the low
    // word is sign-extended), and the low byte adds +4.
    std::uint32_t x = InitialR(c, static_cast<int>(ext >> 12));
    if (!(ext & 0x800)) x = static_cast<std::uint32_t>(static_cast<std::int16_t>(x));
    return x + static_cast<std::uint32_t>(static_cast<std::int8_t>(ext));
  };
  const std::uint32_t ext = InitialWord(c, ext_at);
  switch (mode) {
    case 2:
    case 3: return InitialA(c, reg);
    // A byte predecrement of A7 moves it by 2 to keep the stack even: A7 = 0x1000 gives 0xFFE.
    case 4: return InitialA(c, reg) - ((size == 1 && reg == 7) ? 2 : size);
    case 5: return InitialA(c, reg) + static_cast<std::uint32_t>(static_cast<std::int16_t>(ext));
    case 6: return InitialA(c, reg) + index(ext);
    default: break;
  }
  switch (reg) {
    case 0: return static_cast<std::uint32_t>(static_cast<std::int16_t>(ext));
    case 1: return (ext << 16) | InitialWord(c, ext_at + 2);
    // PC-relative forms count from the extension word's address, not from the recorded PC.
    case 2: return ext_at + static_cast<std::uint32_t>(static_cast<std::int16_t>(ext));
    default: return ext_at + index(ext);
  }
}

// Sets the designed condition codes, also in the SR of the frame of an
// exception the instruction started (the patch comes before any trace frame).
void SetCcr(SstExpected& e, std::uint32_t ccr) {
  e.sr = (e.sr & 0xFF00) | ccr;
  // The frame's SR word sits at the recorded SSP, so its low byte, the CCR, is at SSP + 1.
  if (e.exception) e.memory[(e.ssp + 1) & 0xFFFFFF] = static_cast<std::uint8_t>(ccr);
}

void SetCycles(SstExpected& e, int cost) { e.cycles = static_cast<std::uint32_t>(cost); }

// The two-step decimal arithmetic of the design.
std::uint32_t Decimal(bool add, std::uint32_t s, std::uint32_t d, std::uint32_t x, bool& carry) {
  // Add: 0x19 + 0x28 gives 0x41 with a low-digit carry, so 6 is added to give 0x47; 0x60 is added
  // as well when the raw sum passes 0x99 or 0xFF.
  if (add) {
    const std::uint32_t sum = d + s + x;
    const bool half = ((d & 15) + (s & 15) + x) > 15;
    carry = sum > 0xFF;
    const std::uint32_t t = sum & 0xFF;
    std::uint32_t r = t;
    if ((r & 15) > 9 || half) r += 6;
    carry = t > 0x99 || carry;
    if (carry) r += 0x60;
    return r & 0xFF;
  }
  const bool half = (d & 15) < (s & 15) + x;
  carry = d < s + x;
  const std::uint32_t t = (d - s - x) & 0xFF;
  std::uint32_t r = t;
  // Subtract: 0x42 - 0x15 gives 0x2D, whose low digit is over 9, so 6 comes off to give 0x27. With
  // a non-decimal source, 0x13 - 0x0E gives 0x05 with a low borrow; taking 6 wraps it to 0xFF, and
  // C then comes only from that wrap.
  bool adjust_borrow = false;
  if ((r & 15) > 9 || half) {
    adjust_borrow = r < 6;
    r -= 6;
  }
  if (t > 0x99 || carry) {
    r -= 0x60;
    carry = true;
  } else {
    carry = adjust_borrow;
  }
  return r & 0xFF;
}

bool DesignDecimal(const SstCase& c, SstExpected& e, std::uint32_t op) {
  const bool nbcd = (op & 0xFFC0) == 0x4800;
  const bool add = (op & 0xF000) == 0xC000;
  const std::uint32_t initial_ccr = c.initial.sr & 0x1F;
  std::uint32_t s, d = 0;
  int dest_reg = -1;
  std::uint32_t dest_address = 0;
  if (nbcd) {
    const int mode = (op >> 3) & 7, reg = op & 7;
    if (mode == 0) {
      s = c.initial.d[reg] & 0xFF;
      dest_reg = reg;
    } else {
      dest_address = OperandAddress(c, mode, reg, 1);
      s = InitialByte(c, dest_address);
    }
  } else {
    const int ry = op & 7, rx = (op >> 9) & 7;
    // When -(Ay),-(Ax) use the same register, the second decrement starts from the first: A1 =
    // 0x1000 reads the source at 0xFFF and the destination at 0xFFE.
    if (op & 8) {
      const std::uint32_t ay = InitialA(c, ry) - (ry == 7 ? 2 : 1);
      const std::uint32_t ax = (rx == ry ? ay : InitialA(c, rx)) - (rx == 7 ? 2 : 1);
      s = InitialByte(c, ay);
      d = InitialByte(c, ax);
      dest_address = ax;
    } else {
      s = c.initial.d[ry] & 0xFF;
      d = c.initial.d[rx] & 0xFF;
      dest_reg = rx;
    }
  }
  bool carry = false;
  const std::uint32_t r = Decimal(add, s, d, (initial_ccr >> 4) & 1, carry);
  if (dest_reg >= 0) e.d[dest_reg] = (e.d[dest_reg] & ~0xFFu) | r;
  else e.memory[dest_address & 0xFFFFFF] = static_cast<std::uint8_t>(r);
  // C and X are set together, N comes from bit 7, and V always ends clear. Z is only ever kept,
  // never set, so a zero result leaves it as it was.
  std::uint32_t ccr = (carry ? 0x11 : 0) | ((r & 0x80) ? 8 : 0);
  if (r == 0) ccr |= initial_ccr & 4;
  SetCcr(e, ccr);
  return true;
}

}  // namespace

bool ApplyDesign(const SstCase& c, SstExpected& e, std::string& reason) {
  const std::uint32_t op = c.initial.prefetch[0] & 0xFFFF;
  const int mode = (op >> 3) & 7, reg = op & 7;
  const std::uint32_t initial_ccr = c.initial.sr & 0x1F;
  // TRAPV is patched only when it trapped; otherwise the recording stands alone.
  if (op == 0x4E76) {
    if (!e.exception) return false;
    reason = "TRAPV trap costs 38 cycles (designed)";
    SetCycles(e, 38);
    return true;
  }
  // Word-size CHK. On a trap, N comes from bit 15 of the checked register and X, Z, V, C stay as
  // before; without a trap only X stays. The cost is 40 or 10 cycles plus the operand's address
  // time.
  if ((op & 0xF1C0) == 0x4180) {
    reason = "CHK: flags Z, V, C and trap cost (designed)";
    if (e.exception) {
      const bool negative = (c.initial.d[(op >> 9) & 7] & 0x8000) != 0;
      SetCcr(e, (initial_ccr & 0x17) | (negative ? 8 : 0));
      SetCycles(e, 40 + EaTime(mode, reg));
    } else {
      SetCcr(e, initial_ccr & 0x10);
      SetCycles(e, 10 + EaTime(mode, reg));
    }
    return true;
  }
  // Bit 8 tells DIVS (150 cycles) from DIVU (133). A divide trap keeps the initial flags; an
  // overflow, seen as V in the recorded SR, keeps X and sets only V.
  if ((op & 0xF0C0) == 0x80C0) {
    reason = "DIVU/DIVS: fixed cost, flags on overflow (designed)";
    if (e.exception) {
      SetCcr(e, initial_ccr);
      SetCycles(e, 38 + EaTime(mode, reg));
    } else {
      if (e.sr & 2) SetCcr(e, (initial_ccr & 0x10) | 2);
      SetCycles(e, ((op & 0x100) ? 150 : 133) + EaTime(mode, reg));
    }
    return true;
  }
  if ((op & 0xF1F0) == 0xC100 || (op & 0xF1F0) == 0x8100 || (op & 0xFFC0) == 0x4800) {
    reason = "ABCD/SBCD/NBCD: V flag and non-decimal operands (designed)";
    return DesignDecimal(c, e, op);
  }
  return false;
}
