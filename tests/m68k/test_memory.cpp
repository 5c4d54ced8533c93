// Data accesses through the lists: direct and handler regions, long accesses
// split into words and across regions, unmapped addresses, the 24-bit bus,
// first-match-wins lists and the page caches derived from them.
#include <gtest/gtest.h>

#include "m68k_machine.h"

namespace {

constexpr std::uint16_t kMoveLongAbsToD0_hi = 0x2039;  // MOVE.L (xxx).L,D0
constexpr std::uint16_t kMoveD0ToLongAbs = 0x23C0;     // MOVE.L D0,(xxx).L

TEST(M68kMemory, LongReadFromAHandlerRegionIsTwoWordCalls) {
  M68kMachine m;
  m.io_value = [](std::uint32_t a) { return a == 0x100000 ? 0xAAAAu : 0xBBBBu; };
  m.Code(0x1000, {kMoveLongAbsToD0_hi, 0x0010, 0x0000, kMoveD0ToLongAbs, 0x0010, 0x0010});
  m.Run(0);
  EXPECT_EQ(m.ctx().data_regs[0], 0xAAAABBBBu);
  m.Run(0);
  const std::vector<IoCall> expected = {
      {'w', 0x100000, 0}, {'w', 0x100002, 0}, {'W', 0x100010, 0xAAAA}, {'W', 0x100012, 0xBBBB}};
  EXPECT_EQ(m.io_calls, expected);
}

TEST(M68kMemory, LongAccessRunningIntoTheNextRegionReachesBoth) {
  M68kMachine m;
  // RAM ends at 0xFFFF, the handler area is moved to start right after it.
  for (auto* list : {&m.read_word_map, &m.write_word_map}) {
    (*list)[1].low = 0x10000;
    (*list)[1].high = 0x1FFFF;
  }
  m.InstallMaps();
  m68k_maps_changed(m.cpu());
  m.SetWord(0xFFFE, 0x1357);
  m.io_value = [](std::uint32_t) { return 0x2468u; };
  m.Code(0x1000, {kMoveLongAbsToD0_hi, 0x0000, 0xFFFE, 0x203C, 0xCAFE, 0xF00D, kMoveD0ToLongAbs, 0x0000, 0xFFFE});
  m.Run(0);
  EXPECT_EQ(m.ctx().data_regs[0], 0x13572468u);
  m.Run(0);  // MOVE.L #0xCAFEF00D,D0
  m.Run(0);
  EXPECT_EQ(m.Word(0xFFFE), 0xCAFE);
  const std::vector<IoCall> expected = {{'w', 0x10000, 0}, {'W', 0x10000, 0xF00D}};
  EXPECT_EQ(m.io_calls, expected);
}

TEST(M68kMemory, PreDecrementingLongsWriteTheLowWordFirst) {
  // A0 = 0x10000C: MOVEM.L D0-D1,-(A0) stores D1 at 0x100008, then D0 at
  // 0x100004, each low word first; MOVE.L D2,-(A0) does the same at 0x100000.
  M68kMachine m;
  m.ctx().addr_regs[0] = 0x10000C;
  m.ctx().data_regs[0] = 0x11112222;
  m.ctx().data_regs[1] = 0x33334444;
  m.ctx().data_regs[2] = 0x55556666;
  m.Code(0x1000, {0x48E0, 0xC000, 0x2102});  // MOVEM.L D0-D1,-(A0); MOVE.L D2,-(A0)
  m.Run(0);
  m.Run(0);
  const std::vector<IoCall> expected = {{'W', 0x10000A, 0x4444}, {'W', 0x100008, 0x3333},
                                        {'W', 0x100006, 0x2222}, {'W', 0x100004, 0x1111},
                                        {'W', 0x100002, 0x6666}, {'W', 0x100000, 0x5555}};
  EXPECT_EQ(m.io_calls, expected);
  // To plain memory the long lands whole, as ever.
  m.ctx().addr_regs[1] = 0x2008;
  m.Code(0x1004, {0x2302});  // MOVE.L D2,-(A1)
  m.ctx().pc = 0x1004;
  m.Run(0);
  EXPECT_EQ(m.Long(0x2004), 0x55556666u);
}

TEST(M68kMemory, UnmappedAddresses) {
  M68kMachine m;
  // 0x20000-0x2FFFF is unmapped; the handler area is put right after it.
  for (auto* list : {&m.read_word_map, &m.write_word_map}) {
    (*list)[1].low = 0x30000;
    (*list)[1].high = 0x3FFFF;
  }
  m.InstallMaps();
  m68k_maps_changed(m.cpu());
  m.Code(0x1000, {
                     0x1039, 0x0002, 0x0000,  // MOVE.B (0x20000).L,D0
                     0x3239, 0x0002, 0x0000,  // MOVE.W (0x20000).L,D1
                     0x2439, 0x0002, 0xFFFE,  // MOVE.L (0x2FFFE).L,D2: no look at 0x30000
                     0x23C3, 0x0002, 0xFFFE,  // MOVE.L D3,(0x2FFFE).L: the low word still lands
                 });
  m.ctx().data_regs[3] = 0x11112222;
  m.Run(0);
  m.Run(0);
  m.Run(0);
  EXPECT_EQ(m.ctx().data_regs[0] & 0xFF, 0xFFu);
  EXPECT_EQ(m.ctx().data_regs[1] & 0xFFFF, 0xFFFFu);
  EXPECT_EQ(m.ctx().data_regs[2], 0xFFFFFFFFu);
  EXPECT_TRUE(m.io_calls.empty());
  m.Run(0);
  const std::vector<IoCall> expected = {{'W', 0x30000, 0x2222}};
  EXPECT_EQ(m.io_calls, expected);
}

TEST(M68kMemory, ByteOrderOfDirectRegions) {
  M68kMachine m;
  m.SetWord(0x2000, 0xABCD);
  m.Code(0x1000, {0x1039, 0x0000, 0x2000, 0x1239, 0x0000, 0x2001, 0x13FC, 0x0012, 0x0000, 0x2003});
  m.Run(0);  // MOVE.B (0x2000).L,D0: the high byte of the host word
  m.Run(0);  // MOVE.B (0x2001).L,D1
  m.Run(0);  // MOVE.B #0x12,(0x2003).L
  EXPECT_EQ(m.ctx().data_regs[0] & 0xFF, 0xABu);
  EXPECT_EQ(m.ctx().data_regs[1] & 0xFF, 0xCDu);
  EXPECT_EQ(m.Word(0x2002), 0x0012);
}

TEST(M68kMemory, TheTopByteOfAnAddressIsDropped) {
  M68kMachine m;
  m.Code(0x1000, {0x33C0, 0xFF10, 0x0004, 0x3239, 0x8000, 0x2000});  // MOVE.W D0,(0xFF100004).L; MOVE.W (0x80002000).L,D1
  m.SetWord(0x2000, 0x4321);
  m.ctx().data_regs[0] = 0x9876;
  m.Run(0);
  m.Run(0);
  const std::vector<IoCall> expected = {{'W', 0x100004, 0x9876}};
  EXPECT_EQ(m.io_calls, expected);
  EXPECT_EQ(m.ctx().data_regs[1] & 0xFFFF, 0x4321u);
}

TEST(M68kMemory, FirstMatchWinsAndSmallRegionsShareAPage) {
  M68kMachine m;
  static std::vector<std::pair<char, std::uint32_t>> seen;
  seen.clear();
  auto small = +[](std::uint32_t a, const MemoryRegion*) -> std::uint32_t {
    seen.push_back({'s', a});
    return 0x5555;
  };
  auto large = +[](std::uint32_t a, const MemoryRegion*) -> std::uint32_t {
    seen.push_back({'l', a});
    return 0x6666;
  };
  // A 256-byte region listed before a 64 KB one over the same page, and a
  // region whose page is shared with nothing at 0x50000.
  m.read_word_map = {{0x000000, 0x00FFFF, nullptr, m.ram()},
                     {0x040010, 0x04010F, small, nullptr},
                     {0x040000, 0x04FFFF, large, nullptr},
                     {0x050000, 0x05FFFF, large, nullptr},
                     kListEnd};
  m.InstallMaps();
  m.Code(0x1000, {0x3039, 0x0004, 0x0010, 0x3039, 0x0004, 0x0110, 0x3039, 0x0004, 0x000E, 0x3039, 0x0005, 0x1234});
  for (int i = 0; i < 4; ++i) m.Run(0);
  const std::vector<std::pair<char, std::uint32_t>> expected = {
      {'s', 0x40010}, {'l', 0x40110}, {'l', 0x4000E}, {'l', 0x51234}};
  EXPECT_EQ(seen, expected);
}

TEST(M68kMemory, ChangedBoundsAreSeenAfterMapsChanged) {
  M68kMachine m;
  m.Code(0x1000, {0x3039, 0x0010, 0x0000, 0x3039, 0x0010, 0x0000});  // MOVE.W (0x100000).L,D0 twice
  m.Run(0);
  EXPECT_EQ(m.io_calls.size(), 1u);
  m.read_word_map[1].low = 0x100002;  // 0x100000 now unmapped
  m68k_maps_changed(m.cpu());
  m.Run(0);
  EXPECT_EQ(m.io_calls.size(), 1u);
  EXPECT_EQ(m.ctx().data_regs[0] & 0xFFFF, 0xFFFFu);
}

TEST(M68kMemory, PeekWordUsesTheSupervisorProgramMap) {
  M68kMachine m;
  m.SetWord(0x1234 & ~1u, 0xBEEF);
  const FetchRegion nothing[] = {{0xFFFFFFFF, 0xFFFFFFFF, 0}};
  m.ctx().fetch_map = nothing;  // not the one peek looks at
  const std::uint32_t pc = m.ctx().pc, cycles = m.ctx().cycle_total;
  EXPECT_EQ(m68k_peek_word(m.cpu(), 0x1234), 0xBEEFu);
  EXPECT_EQ(m68k_peek_word(m.cpu(), 0xFF001234), 0xBEEFu);
  EXPECT_EQ(m68k_peek_word(m.cpu(), 0x1235), 0xBEEFu);  // the word the odd address lies in
  EXPECT_EQ(m68k_peek_word(m.cpu(), 0x200000), 0xFFFFFFFFu);
  EXPECT_EQ(m.ctx().pc, pc);
  EXPECT_EQ(m.ctx().cycle_total, cycles);
  EXPECT_EQ(m.ctx().fetch_map, nothing);
}

}  // namespace
