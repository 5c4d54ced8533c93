// The 68000 disassembler: listing lines of opcode words on a stand-in
// processor whose memory is a handful of words, and the u command on a
// Genesis machine.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "cpu/m68k/m68k.h"
#include "debugger/debugger.h"
#include "frontend/frontend.h"
#include "machine/machine.h"
#include "support/console_fixture.h"
#include "support/stand_in_cpu.h"

namespace {

// Words of the stand-in processor's memory; everything else is unmapped.
std::map<std::uint32_t, std::uint16_t> memory;
M68kContext fakeContext;

// Words come from the map. Any address not placed there, including extension words past a case's
// own, reads as 0xFFFFFFFF, which the listing shows as FFFF.
std::uint32_t FakeFetch(std::uint32_t address) {
  const auto word = memory.find(address);
  return word == memory.end() ? 0xFFFFFFFF : word->second;
}
// Listing never executes or interrupts, so both callbacks do nothing.
std::uint32_t FakeExecute(std::uint32_t) { return 0; }
std::uint32_t FakeInterrupt(std::int32_t, std::int32_t) { return 0; }

// The line the listing shows for these words at address: the address, the
// words in a column five words wide, the text.
std::string Line(std::uint32_t address, const std::vector<std::uint16_t>& words, const std::string& text) {
  // Sixteen bytes hold the widest piece, the eight-digit address with its colon and blank.
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%08X: ", address);
  std::string line = buffer;
  for (std::uint16_t word : words) {
    std::snprintf(buffer, sizeof buffer, "%04X ", word);
    line += buffer;
  }
  // Each missing word of the five leaves five blanks, so the text always starts in the same
  // column: one word gets 20 blanks and five words get none.
  line += std::string(5 * (5 - words.size()), ' ');
  return line + text + "\n";
}

// One listing line's input and its expected text, as used by ExpectLines.
struct Case {
  std::vector<std::uint16_t> words;  // opcode and extension words, at 0x1000
  const char* text;
};

class DisassemblerTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    memory.clear();
    std::memset(&fakeContext, 0, sizeof fakeContext);
    DbgClearCpus();
    DbgRegisterCpu(0, &cpu);
    debugger.current = 0;
  }

  // Places words at address and lists count lines from there.
  std::string Unassemble(std::uint32_t address, const std::vector<std::uint16_t>& words, int count = 1) {
    // Word i goes at address + 2i, so a case's words sit at consecutive even addresses; the
    // unsigned sum wraps at the top of the 32-bit space.
    for (std::size_t i = 0; i < words.size(); ++i) memory[address + 2 * static_cast<std::uint32_t>(i)] = words[i];
    // DbgUnassemble starts from this CPU's unassembleAddress and leaves it just after the last
    // instruction it listed, which the test of listings that go on checks.
    debugger.cpus[0].unassembleAddress = address;
    // console.output keeps everything printed during the test, so only the part after this offset
    // is returned.
    const std::size_t before = console.output.size();
    DbgUnassemble(count);
    return console.output.substr(before);
  }

  // Each case's words at 0x1000 give one line with its text; comparing the
  // whole line also shows that exactly these words were taken.
  void ExpectLines(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.text);
      // Cleared for each case, so a decoder that reads past the case's words sees FFFF rather than
      // a word left behind by an earlier case.
      memory.clear();
      EXPECT_EQ(Unassemble(0x1000, c.words), Line(0x1000, c.words, c.text));
    }
  }

  // The processor that SetUp registers as CPU 0, under the same name the Genesis machine uses.
  StandInCpu cpu{"Genesis 68k", fakeContext, FakeFetch, FakeExecute, FakeInterrupt};
};

// 0x4EB9 is jsr with an absolute long operand, so it takes two extension words. In 0x3030 0x10FE
// the index byte 0xFE reads as -$02.
TEST_F(DisassemblerTest, LineLayout) {
  // One word, then four empty groups of five blanks.
  EXPECT_EQ(Unassemble(0x200, {0x4E75}), "00000200: 4E75                     rts\n");
  EXPECT_EQ(Unassemble(0x1000, {0x4EB9, 0x0000, 0x1234}),
            "00001000: 4EB9 0000 1234           jsr     ($001234)\n");
  // Five words fill the column.
  EXPECT_EQ(Unassemble(0x1000, {0x06B9, 0x1234, 0x5678, 0x00FF, 0x0000}),
            "00001000: 06B9 1234 5678 00FF 0000 add.l   #$12345678,($FF0000)\n");
  // Even at 0xFF0010 the address prints as eight hex digits.
  EXPECT_EQ(Unassemble(0xFF0010, {0x3030, 0x10FE}),
            "00FF0010: 3030 10FE                move    -$02(a0,d1.w),d0\n");
}

// Covers each effective-address mode of tst, whose size sits in bits 7 and 6 and whose mode and
// register sit in bits 5 to 0. The pc-relative forms count from the extension word's address
// 0x1002: 0x1002 + 0x10 = 0x1012, 0x1002 - 0x10 = 0xFF2, and with an index byte of 0xFE, that is
// -2, 0x1000. A byte immediate is the low byte of its one word, #$34 from 0x1234. Mode 7 with
// registers 5 to 7 prints the unknown marker.
TEST_F(DisassemblerTest, AddressingModes) {
  ExpectLines({
                         {{0x4A00}, "tst.b   d0"},
                         {{0x4A49}, "tst     a1"},
                         {{0x4A92}, "tst.l   (a2)"},
                         {{0x4A1B}, "tst.b   (a3)+"},
                         {{0x4A64}, "tst     -(a4)"},
                         {{0x4AAD, 0xFFFE}, "tst.l   -$0002(a5)"},
                         {{0x4A2D, 0x0010}, "tst.b   +$0010(a5)"},
                         {{0x4A2D, 0x8000}, "tst.b   -$8000(a5)"},
                         {{0x4A36, 0xA8F0}, "tst.b   -$10(a6,a2.l)"},
                         {{0x4A36, 0x3005}, "tst.b   +$05(a6,d3.w)"},
                         {{0x4A36, 0x7780}, "tst.b   -$80(a6,d7.w)"},
                         {{0x4A38, 0x8000}, "tst.b   ($8000)"},
                         {{0x4A39, 0x00FF, 0x1234}, "tst.b   ($FF1234)"},
                         {{0x4A3A, 0x0010}, "tst.b   $001012(pc)"},
                         {{0x4A3A, 0xFFF0}, "tst.b   $000FF2(pc)"},
                         {{0x4A3B, 0x98FE}, "tst.b   $001000(pc,a1)"},
                         {{0x4A3B, 0x2810}, "tst.b   $001012(pc,d2)"},
                         // Immediates by the group's size.
                         {{0x4A3C, 0x1234}, "tst.b   #$34"},
                         {{0x4A7C, 0x1234}, "tst     #$1234"},
                         {{0x4ABC, 0x1234, 0x5678}, "tst.l   #$12345678"},
                         {{0x4A3D}, "tst.b   *** UNKNOWN EA MODE ***"},
                         {{0x4A3E}, "tst.b   *** UNKNOWN EA MODE ***"},
                         {{0x4A3F}, "tst.b   *** UNKNOWN EA MODE ***"},
                         // The longest texts still fit the line.
                         {{0x4CFD, 0xFFFF},
                          "movem.l *** UNKNOWN EA MODE ***,d0/d1/d2/d3/d4/d5/d6/d7/a0/a1/a2/a3/a4/a5/a6/a7"},
                     });
}

// Group 0 immediates take one word for byte and word sizes and two for long. Mode 7 register 4
// names ccr for a byte and sr for a word. Size 3 and the 0x0E00 line are unrecognized. Dynamic bit
// operations take the bit register from bits 11 to 9, and a static bit number is its word's low
// byte, so 0x0100 gives bit 0. With mode 1 these words are movep, where bit 7 picks register to
// memory and bit 6 picks long.
TEST_F(DisassemblerTest, ImmediateBitAndMovepOperations) {
  ExpectLines({
                         {{0x0000, 0x0012}, "or.b    #$12,d0"},
                         {{0x0040, 0x1234}, "or      #$1234,d0"},
                         {{0x0080, 0x1234, 0x5678}, "or.l    #$12345678,d0"},
                         {{0x0A40, 0x00FF}, "eor     #$00FF,d0"},
                         {{0x0C40, 0x1234}, "cmp     #$1234,d0"},
                         {{0x0479, 0x0001, 0x00FF, 0x0000}, "sub     #$0001,($FF0000)"},
                         // The immediate comes before the destination's displacement.
                         {{0x0C28, 0x0012, 0x0004}, "cmp.b   #$12,+$0004(a0)"},
                         // Status register destinations take no word of their own.
                         {{0x003C, 0x0012}, "or.b    #$12,ccr"},
                         {{0x007C, 0x2700}, "or      #$2700,sr"},
                         {{0x023C, 0x00FE}, "and.b   #$FE,ccr"},
                         {{0x027C, 0xF8FF}, "and     #$F8FF,sr"},
                         {{0x0A3C, 0x0001}, "eor.b   #$01,ccr"},
                         {{0x0A7C, 0x0700}, "eor     #$0700,sr"},
                         {{0x00BC, 0x1234, 0x5678}, "or.l    #$12345678,"},
                         {{0x0C3C, 0x0012}, "cmp.b   #$12,"},
                         {{0x067C, 0x0001}, "add     #$0001,"},
                         {{0x00C0}, "unrecognized"},
                         {{0x0CFF}, "unrecognized"},
                         {{0x0E00}, "unrecognized"},
                         {{0x0EFF}, "unrecognized"},
                         // Bit numbers are the low byte of their word.
                         {{0x0800, 0x0005}, "btst    #$05,d0"},
                         {{0x0868, 0x0003, 0x0010}, "bchg    #$03,+$0010(a0)"},
                         {{0x08B9, 0x0007, 0x00FF, 0x0000}, "bclr    #$07,($FF0000)"},
                         {{0x08D1, 0x0100}, "bset    #$00,(a1)"},
                         {{0x0300}, "btst    d1,d0"},
                         {{0x0F50}, "bchg    d7,(a0)"},
                         {{0x0190}, "bclr    d0,(a0)"},
                         {{0x01C0}, "bset    d0,d0"},
                         // btst reads a byte immediate from one word.
                         {{0x013C, 0x0012}, "btst    d0,#$12"},
                         {{0x083C, 0x0001, 0x00AA}, "btst    #$01,#$AA"},
                         {{0x0108, 0x0010}, "movep   +$0010(a0),d0"},
                         {{0x0349, 0xFFFC}, "movep.l -$0004(a1),d1"},
                         {{0x0588, 0x0000}, "movep   d2,+$0000(a0)"},
                         {{0x07CA, 0x0100}, "movep.l d3,+$0100(a2)"},
                     });
}

// The move size is in bits 13 and 12: 1 for byte, 3 for word, 2 for long. The destination's
// register and mode fields sit swapped in bits 11 to 6. moveq needs bit 8 clear, so 0x7100 is
// unrecognized, and its data byte prints as raw hex, FF for -1.
TEST_F(DisassemblerTest, MovesAndMoveq) {
  ExpectLines({
                         {{0x1001}, "move.b  d1,d0"},
                         {{0x2209}, "move.l  a1,d1"},
                         {{0x3140, 0x0004}, "move    d0,+$0004(a0)"},
                         {{0x11FC, 0x00AA, 0x8000}, "move.b  #$AA,($8000)"},
                         {{0x23FC, 0x1234, 0x5678, 0x00FF, 0x0000}, "move.l  #$12345678,($FF0000)"},
                         {{0x2C7A, 0x0010}, "move.l  $001012(pc),a6"},
                         // Source words first, then the destination's.
                         {{0x3568, 0x0002, 0x0004}, "move    +$0002(a0),+$0004(a2)"},
                         {{0x3A3D}, "move    *** UNKNOWN EA MODE ***,d5"},
                         {{0x7000}, "moveq   #$00,d0"},
                         {{0x72FF}, "moveq   #$FF,d1"},
                         {{0x7100}, "unrecognized"},
                     });
}

TEST_F(DisassemblerTest, MiscellaneousLine) {
  ExpectLines({
                         {{0x4000}, "negx.b  d0"},
                         {{0x4268, 0x0010}, "clr     +$0010(a0)"},
                         {{0x4480}, "neg.l   d0"},
                         {{0x4650}, "not     (a0)"},
                         {{0x40C0}, "move    sr,d0"},
                         {{0x42C1}, "move.b  ccr,d1"},
                         {{0x44FC, 0x0015}, "move.b  #$15,ccr"},
                         {{0x46FC, 0x2700}, "move    #$2700,sr"},
                         {{0x4800}, "nbcd.b  d0"},
                         {{0x4847}, "swap    d7"},
                         {{0x4850}, "pea     (a0)"},
                         {{0x487A, 0x0010}, "pea     $001012(pc)"},
                         {{0x4880}, "ext     d0"},
                         {{0x48C3}, "ext.l   d3"},
                         {{0x48E7, 0xC0C0}, "movem.l a1/a0/d1/d0,-(a7)"},
                         {{0x48A7, 0x8000}, "movem   d0,-(a7)"},
                         {{0x48D0, 0x0101}, "movem.l d0/a0,(a0)"},
                         // The mask comes before the operand's displacement.
                         {{0x48E8, 0x0003, 0x0010}, "movem.l d0/d1,+$0010(a0)"},
                         {{0x4CDF, 0x0303}, "movem.l (a7)+,d0/d1/a0/a1"},
                         {{0x4CE8, 0x0000, 0x0004}, "movem.l +$0004(a0),"},
                         {{0x4C98, 0x8001}, "movem   (a0)+,d0/a7"},
                         {{0x4AC0}, "tas     d0"},
                         {{0x4AFC}, "illegal"},
                         {{0x4E40}, "trap    #0"},
                         {{0x4E4F}, "trap    #15"},
                         {{0x4E56, 0xFFF8}, "link    a6,-#$0008"},
                         {{0x4E50, 0x0010}, "link    a0,+#$0010"},
                         {{0x4E5E}, "unlk    a6"},
                         {{0x4E61}, "move.l  a1,usp"},
                         {{0x4E6A}, "move.l  usp,a2"},
                         {{0x4E70}, "reset"},
                         {{0x4E71}, "nop"},
                         {{0x4E72, 0x2700}, "stop    #$2700"},
                         {{0x4E73}, "rte"},
                         {{0x4E74, 0xFFFE}, "rtd     -#$0002"},
                         {{0x4E76}, "trapv"},
                         {{0x4E77}, "rtr"},
                         {{0x4E7A, 0x0801}, "movec   vbr,d0"},
                         {{0x4E7A, 0x1001}, "movec   dfc,d1"},
                         {{0x4E7A, 0xF800}, "movec   usp,a7"},
                         {{0x4E7B, 0x9000}, "movec   a1,sfc"},
                         {{0x4E7B, 0x0002}, "movec   d0,???"},
                         {{0x4E78}, "unrecognized"},
                         {{0x4E79}, "unrecognized"},
                         {{0x4E7C}, "unrecognized"},
                         {{0x4E7F}, "unrecognized"},
                         {{0x4ED0}, "jmp     (a0)"},
                         {{0x4EA8, 0x0100}, "jsr     +$0100(a0)"},
                         {{0x4180}, "chk     d0,d0"},
                         {{0x4DBC, 0x0010}, "chk     #$0010,d6"},
                         {{0x41F9, 0x00FF, 0x0000}, "lea     ($FF0000),a0"},
                         {{0x43FA, 0x0010}, "lea     $001012(pc),a1"},
                         {{0x4100}, "unrecognized"},
                         {{0x4E00}, "unrecognized"},
                         {{0x4C00}, "unrecognized"},
                         {{0x4A7F}, "tst     *** UNKNOWN EA MODE ***"},
                     });
}

TEST_F(DisassemblerTest, QuickOperationsAndBranches) {
  ExpectLines({
                         {{0x5240}, "add     #1,d0"},
                         {{0x5088}, "add.l   #8,a0"},
                         {{0x5338, 0x8000}, "sub.b   #1,($8000)"},
                         {{0x51C8, 0xFFFE}, "dbra    d0,($001000)"},
                         {{0x50C9, 0x0010}, "dbt     d1,($001012)"},
                         {{0x5FCF, 0x0000}, "dble    d7,($001002)"},
                         {{0x50C0}, "st      d0"},
                         {{0x57D0}, "seq     (a0)"},
                         {{0x5FF9, 0x00FF, 0x0000}, "sle     ($FF0000)"},
                         {{0x6000, 0x0010}, "bra     ($001012)"},
                         {{0x6100, 0xFFFE}, "bsr     ($001000)"},
                         {{0x67FE}, "beq     ($001000)"},
                         {{0x6610}, "bne     ($001012)"},
                         {{0x6F02}, "ble     ($001004)"},
                         {{0x6480}, "bcc     ($000F82)"},
                     });
}

TEST_F(DisassemblerTest, ArithmeticLines) {
  ExpectLines({
                         {{0x8001}, "or.b    d1,d0"},
                         {{0x8250}, "or      (a0),d1"},
                         {{0x80BC, 0x1234, 0x5678}, "or.l    #$12345678,d0"},
                         {{0x80C1}, "divu    d1,d0"},
                         {{0x81FC, 0x0003}, "divs    #$0003,d0"},
                         {{0x8150}, "or      d0,(a0)"},
                         {{0x8300}, "sbcd  d0,d1"},
                         {{0x830A}, "sbcd    -(a2),-(a1)"},
                         {{0x8140}, "*** NOT RECOGNIZED ***"},
                         {{0x8188}, "*** NOT RECOGNIZED ***"},
                         {{0x9041}, "sub     d1,d0"},
                         {{0x90FC, 0x1234}, "sub     #$1234,a0"},
                         {{0x93C8}, "sub.l   a0,a1"},
                         {{0x9150}, "sub     d0,(a0)"},
                         {{0x9380}, "subx.l  d0,d1"},
                         {{0x9308}, "subx.b  -(a0),-(a1)"},
                         {{0xB041}, "cmp     d1,d0"},
                         {{0xB03C, 0x0042}, "cmp.b   #$42,d0"},
                         {{0xB0C8}, "cmp     a0,a0"},
                         {{0xB1C9}, "cmp.l   a1,a0"},
                         {{0xB300}, "eor.b   d1,d0"},
                         {{0xB390}, "eor.l   d1,(a0)"},
                         {{0xB348}, "cmp     (a0)+,(a1)+"},
                         {{0xC041}, "and     d1,d0"},
                         {{0xC0C1}, "mulu    d1,d0"},
                         {{0xC1FC, 0xFFFF}, "muls    #$FFFF,d0"},
                         {{0xC300}, "abcd  d0,d1"},
                         {{0xC308}, "abcd    -(a0),-(a1)"},
                         {{0xC341}, "exg     d1,d1"},
                         {{0xC549}, "exg     a2,a1"},
                         {{0xC388}, "exg     d1,a0"},
                         {{0xC380}, "and.l   d1,d0"},
                         {{0xC190}, "and.l   d0,(a0)"},
                         {{0xD040}, "add     d0,d0"},
                         {{0xD0FC, 0x0010}, "add     #$0010,a0"},
                         {{0xD1C0}, "add.l   d0,a0"},
                         {{0xD388}, "addx.l  -(a0),-(a1)"},
                         {{0xD340}, "addx    d0,d1"},
                         {{0xD168, 0x0002}, "add     d0,+$0002(a0)"},
                         {{0xA000}, "unrecognized"},
                         {{0xF000}, "unrecognized"},
                     });
}

// A register shift takes its count from a register when bit 5 is set; otherwise bits 11 to 9 hold
// the count, where 0 means 8. Bits 4 and 3 choose as, ls, rox or ro, and bit 8 chooses left. Size
// 3 is a one-bit memory shift with its kind in bits 10 and 9, and bit 11 set there, as in 0xE8C0,
// is unrecognized.
TEST_F(DisassemblerTest, ShiftsAndRotates) {
  ExpectLines({
                         {{0xE348}, "lsl     #$01,d0"},
                         {{0xE368}, "lsl     d1,d0"},
                         {{0xE000}, "asr.b   #$08,d0"},
                         {{0xE180}, "asl.l   #$08,d0"},
                         {{0xE4B9}, "ror.l   d2,d1"},
                         {{0xE511}, "roxl.b  #$02,d1"},
                         {{0xE250}, "roxr    #$01,d0"},
                         {{0xE0D0}, "asr     (a0)"},
                         {{0xE1F8, 0x8000}, "asl     ($8000)"},
                         {{0xE2D0}, "lsr     (a0)"},
                         {{0xE3D0}, "lsl     (a0)"},
                         {{0xE4D0}, "roxr    (a0)"},
                         {{0xE5D0}, "roxl    (a0)"},
                         {{0xE6E8, 0x0002}, "ror     +$0002(a0)"},
                         {{0xE7D0}, "rol     (a0)"},
                         {{0xE8C0}, "unrecognized"},
                         {{0xEFC0}, "unrecognized"},
                     });
}

// With nothing mapped, the opcode reads as 0xFFFF, a line F word, so the line shows that one word.
// 0x4EB9 on its own leaves both absolute-long extension words unmapped, so its target prints as
// $FFFFFFFF and three words are shown.
TEST_F(DisassemblerTest, UnmappedMemoryReadsAsAllOnes) {
  // Nothing at all is mapped: FFFF is no instruction.
  EXPECT_EQ(Unassemble(0x400000, {}), Line(0x400000, {0xFFFF}, "unrecognized"));
  // Extension words past the end of mapped memory read as FFFF too.
  EXPECT_EQ(Unassemble(0x2000, {0x4EB9}), Line(0x2000, {0x4EB9, 0xFFFF, 0xFFFF}, "jsr     ($FFFFFFFF)"));
}

TEST_F(DisassemblerTest, ListingGoesOnAfterTheLastInstruction) {
  // nop is one word and lea with an absolute long operand is three, so the instructions sit at
  // 0x1000, 0x1002 and 0x1008, and the next listing starts at 0x100A.
  const std::string out = Unassemble(0x1000, {0x4E71, 0x41F9, 0x00FF, 0x0000, 0x4E75}, 3);
  EXPECT_EQ(out, Line(0x1000, {0x4E71}, "nop") + Line(0x1002, {0x41F9, 0x00FF, 0x0000}, "lea     ($FF0000),a0") +
                     Line(0x1008, {0x4E75}, "rts"));
  EXPECT_EQ(debugger.cpus[0].unassembleAddress, 0x100Au);

  // At the top of the address space the listing wraps round to 0.
  memory[0] = 0x0000;
  // 0x4A78 is a word tst with an absolute short operand. Its extension word is fetched from
  // 0xFFFFFFFE + 2, which wraps to 0, where memory[0] holds 0. The next opcode, at 2, is unmapped.
  const std::string wrapped = Unassemble(0xFFFFFFFE, {0x4A78}, 2);
  EXPECT_EQ(wrapped, Line(0xFFFFFFFE, {0x4A78, 0x0000}, "tst     ($0000)") + Line(0x2, {0xFFFF}, "unrecognized"));
}

// The u command on a Genesis machine, as a game starts in the debugger: the
// words come from the 68000's own memory map.
class UnassembleCommandTest : public ConsoleTest {};

// The image is 0x400 bytes of nop words with the program written from 0x200. Its first eight bytes
// are the 68000 reset vectors, initial stack pointer then initial pc, both big-endian.
TEST_F(UnassembleCommandTest, ListsAProgramFromTheCartridge) {
  const std::vector<std::uint16_t> program = {
      0x41F9, 0x00FF, 0x0000,  // 0x200
      0x303C, 0x1234,          // 0x206
      0x30C0,                  // 0x20A
      0x48E7, 0xC0C0,          // 0x20C
      0x4CDF, 0x0303,          // 0x210
      0x51C8, 0xFFF4,          // 0x214
      0x6100, 0x0006,          // 0x218
      0x60FE,                  // 0x21C
      0x4E71,                  // 0x21E
      0x4E75,                  // 0x220
  };
  std::vector<std::uint8_t> image(0x400);
  for (std::size_t i = 0; i < image.size(); i += 2) {  // nop everywhere
    image[i] = 0x4E;
    image[i + 1] = 0x71;
  }
  const std::uint8_t vectors[8] = {0x00, 0xFF, 0xFE, 0x00, 0x00, 0x00, 0x02, 0x00};  // SP 0xFFFE00, PC 0x200
  std::copy(vectors, vectors + 8, image.begin());
  // Each word is stored high byte first, the order in which the 68000 reads memory.
  for (std::size_t i = 0; i < program.size(); ++i) {
    image[0x200 + 2 * i] = static_cast<std::uint8_t>(program[i] >> 8);
    image[0x201 + 2 * i] = static_cast<std::uint8_t>(program[i]);
  }
  std::string error;
  // Builds a Genesis machine from the raw image with an empty third argument, as core_only does;
  // on a null result the reason is in error.
  auto machine = quillon::CreateMachine(quillon::Console::kGenesis, image, {}, error);
  ASSERT_NE(machine, nullptr) << error;

  SetConsoleInput("u 200\nu\nt\nq\n");
  quillon::frontend::EnterDebugger(*machine);
  // After t runs the six-byte lea at 0x200, the register dump shows a7 = 0x00FFFE00, taken from
  // the reset vector, and then lists the instruction at 0x206.
  const std::string out = console.output;

  // Branch targets count from the address after each opcode. dbra at 0x214 goes to 0x216 + 0xFFF4
  // = 0x20A, bsr at 0x218 goes to 0x21A + 6 = 0x220, and bra with byte FE goes to 0x21E - 2 =
  // 0x21C, which is itself.
  const std::string listing =
      "cpu0 (Genesis 68k)-u 200\n"
      "00000200: 41F9 00FF 0000           lea     ($FF0000),a0\n"
      "00000206: 303C 1234                move    #$1234,d0\n"
      "0000020A: 30C0                     move    d0,(a0)+\n"
      "0000020C: 48E7 C0C0                movem.l a1/a0/d1/d0,-(a7)\n"
      "00000210: 4CDF 0303                movem.l (a7)+,d0/d1/a0/a1\n"
      "00000214: 51C8 FFF4                dbra    d0,($00020A)\n"
      "00000218: 6100 0006                bsr     ($000220)\n"
      "0000021C: 60FE                     bra     ($00021C)\n"
      "0000021E: 4E71                     nop\n"
      "00000220: 4E75                     rts\n";
  // The ten program lines end at 0x220, so six nops from 0x222 to 0x22C make up the sixteen, and
  // the bare u starts at 0x22E.
  EXPECT_NE(out.find(listing), std::string::npos) << out;
  // Sixteen lines, then the next u goes on after the last one.
  EXPECT_NE(out.find("0000022C: 4E71                     nop\ncpu0 (Genesis 68k)-u\n0000022E: 4E71 "), std::string::npos)
      << out;
  // A trace shows the registers and then the next instruction.
  EXPECT_NE(out.find("a3=00000000   a7=00FFFE00   usp=00000000\n00000206: 303C 1234                move    #$1234,d0\n"),
            std::string::npos)
      << out;
}

}  // namespace
