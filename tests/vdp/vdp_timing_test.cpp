// Line timing: the H-interrupt counter, pending interrupts and the level on
// the 68000's lines, the acknowledge, the HV counter and the status word.
#include "vdp_fixture.h"

namespace {

class Timing : public VdpTest {
 protected:
  // One frame of line starts; `atLine` runs after each, as the 68000's time on
  // that line would. Every H-interrupt the chip asserts is recorded and
  // acknowledged at once.
  template <typename AtLine>
  std::vector<std::uint32_t> RunFrame(AtLine atLine) {
    std::vector<std::uint32_t> hintLines;
    for (std::uint32_t line = 0; line < kVdpLinesPerFrame; ++line) {
      VdpSetLine(vdp, line);
      if (Level() == kVdpLevelHorizontal) {
        hintLines.push_back(line);
        VdpAcknowledgeInterrupt(vdp);
        atLine(line, true);
      } else {
        atLine(line, false);
      }
    }
    VdpEndFrame(vdp);
    return hintLines;
  }
  std::vector<std::uint32_t> RunFrame() {
    return RunFrame([](std::uint32_t, bool) {});
  }
};

TEST_F(Timing, HorizontalInterruptLines) {
  // The counter steps on lines 0-224 (225 times) and is reloaded on the others.
  struct Case {
    std::uint32_t reg10;
    std::size_t count;
    std::uint32_t first, last;
  };
  const Case cases[] = {{0, 225, 0, 224}, {5, 37, 5, 221}, {223, 1, 223, 223},
                        {224, 1, 224, 224}, {225, 0, 0, 0}, {255, 0, 0, 0}};
  Reg(0, 0x10);
  for (const Case& c : cases) {
    Reg(10, c.reg10);
    RunFrame();  // the reload on the last lines starts the next frame afresh
    const std::vector<std::uint32_t> lines = RunFrame();
    ASSERT_EQ(lines.size(), c.count) << c.reg10;
    if (c.count) {
      EXPECT_EQ(lines.front(), c.first) << c.reg10;
      EXPECT_EQ(lines.back(), c.last) << c.reg10;
    }
  }
}

TEST_F(Timing, NewIntervalTakesEffectAtTheNextReload) {
  // Register 10 written in each H-interrupt handler, as a game steps its
  // raster effects: each write counts from the reload after the next.
  const std::uint32_t intervals[] = {10, 37, 0, 0, 161, 0, 0};
  Reg(10, 5);
  RunFrame();
  Reg(0, 0x10);
  VdpAcknowledgeInterrupt(vdp);  // what ran out while disabled
  std::size_t handled = 0;
  const std::vector<std::uint32_t> lines = RunFrame([&](std::uint32_t, bool hint) {
    if (hint && handled < 7) Reg(10, intervals[handled++]);
  });
  EXPECT_EQ(lines, (std::vector<std::uint32_t>{5, 11, 22, 60, 61, 62, 224}));
}

TEST_F(Timing, InterruptsStayPendingUntilAcknowledged) {
  Reg(10, 0);
  VdpSetLine(vdp, 0);  // H-interrupt pending, not enabled
  EXPECT_EQ(Level(), 0);
  for (std::uint32_t line = 1; line <= kVdpActiveLines; ++line) VdpSetLine(vdp, line);
  // The V-interrupt is pending from line 224 on, enabled or not.
  EXPECT_TRUE(vdp.state.status & kVdpStatusVInt);
  EXPECT_EQ(Level(), 0);
  EXPECT_TRUE(levels.empty());
  // Enabling either asserts it at once; the V-interrupt's level wins.
  Reg(0, 0x14);
  EXPECT_EQ(Level(), kVdpLevelHorizontal);
  Reg(1, 0x64);
  EXPECT_EQ(Level(), kVdpLevelVertical);
  EXPECT_EQ(levels, (std::vector<int>{4, 6}));
  // The acknowledge clears what the chip asserts at that moment: here the
  // V-interrupt, whichever level the 68000 had decided to take.
  VdpAcknowledgeInterrupt(vdp);
  EXPECT_FALSE(vdp.state.status & kVdpStatusVInt);
  EXPECT_EQ(Level(), kVdpLevelHorizontal);
  VdpAcknowledgeInterrupt(vdp);
  EXPECT_EQ(Level(), 0);
  EXPECT_EQ(vdp.state.hintPending, 0u);
  // Disabling takes the level down; the interrupt stays pending.
  Reg(0, 0x04);
  VdpSetLine(vdp, kVdpActiveLines);
  EXPECT_EQ(Level(), kVdpLevelVertical);
  Reg(1, 0x44);
  EXPECT_EQ(Level(), 0);
  EXPECT_TRUE(vdp.state.status & kVdpStatusVInt);
}

TEST_F(Timing, HvCounterFollowsTheBeam) {
  struct Case {
    std::uint32_t reg12, line, position;
    std::uint16_t hv;
  };
  // A line starts where the V counter steps (H 0x85 / 0xA5), runs through
  // the jump (0x93 -> 0xE9 / 0xB6 -> 0xE4) and ends just before the next
  // step; past the line's 489 cycles it stays at the last value. The V
  // counter jumps from 0xEA back to 0xE5; the interlaced modes show bit 8 in
  // bit 0, the double-height mode counts field lines.
  const Case cases[] = {
      {0x00, 100, 0, 0x6485},   {0x00, 100, 42, 0x6493},  {0x00, 100, 43, 0x64E9},  {0x00, 100, 110, 0x6400},
      {0x00, 100, 488, 0x6484}, {0x00, 100, 600, 0x6484}, {0x81, 0, 0, 0x00A5},     {0x81, 0, 41, 0x00B6},
      {0x81, 0, 42, 0x00E4},    {0x81, 0, 108, 0x0000},   {0x81, 0, 488, 0x00A4},   {0x81, 234, 0, 0xEAA5},
      {0x81, 235, 0, 0xE5A5},   {0x81, 261, 0, 0xFFA5},   {0x83, 200, 0, 0xC8A5},   {0x83, 257, 0, 0xFAA5},
      {0x87, 100, 0, 0xC8A5},   {0x87, 200, 0, 0x91A5},
  };
  for (const Case& c : cases) {
    Reg(12, c.reg12);
    cycles = 1000;
    VdpSetLine(vdp, c.line);
    cycles += c.position;
    EXPECT_EQ(VdpReadWord(vdp, 0xC00008), c.hv) << std::hex << c.reg12 << " " << std::dec << c.line << " " << c.position;
    EXPECT_EQ(VdpReadByte(vdp, 0xC00008), c.hv >> 8);
    EXPECT_EQ(VdpReadByte(vdp, 0xC0000F), c.hv & 0xFF);
  }
}

TEST_F(Timing, StatusWord) {
  Reg(1, 0x44);
  Reg(12, 0x81);
  VdpSetLine(vdp, 100);
  EXPECT_EQ(VdpReadWord(vdp, 0xC00004), 0x0200);  // no FIFO wait, in the picture
  cycles += 50;                               // past 0xB3: in the blanking
  EXPECT_EQ(VdpReadWord(vdp, 0xC00004), 0x0204);
  cycles += 150;
  EXPECT_EQ(VdpReadWord(vdp, 0xC00004), 0x0200);
  // Vertical blanking from line 224 on (with the V-interrupt pending), and
  // whenever the display is off.
  VdpSetLine(vdp, kVdpActiveLines);
  EXPECT_EQ(VdpReadWord(vdp, 0xC00004), 0x0288);
  VdpSetLine(vdp, 0);
  Reg(1, 0x04);
  EXPECT_EQ(VdpReadWord(vdp, 0xC00004) & kVdpStatusVBlank, kVdpStatusVBlank);
  Reg(1, 0x44);
  vdp.state.status &= ~kVdpStatusVInt;
  // The sprite flags clear when read; the odd frame shows only while
  // interlaced, and flips every frame.
  vdp.state.status |= kVdpStatusCollision | kVdpStatusOverflow;
  EXPECT_EQ(VdpReadWord(vdp, 0xC00004), 0x0260);
  EXPECT_EQ(VdpReadWord(vdp, 0xC00004), 0x0200);
  VdpEndFrame(vdp);
  EXPECT_EQ(VdpReadWord(vdp, 0xC00004), 0x0200);
  Reg(12, 0x83);
  EXPECT_EQ(VdpReadWord(vdp, 0xC00004), 0x0210);
  VdpEndFrame(vdp);
  EXPECT_EQ(VdpReadWord(vdp, 0xC00004), 0x0200);
  EXPECT_EQ(VdpReadByte(vdp, 0xC00004), 0x02);
  EXPECT_EQ(VdpReadByte(vdp, 0xC00007), 0x00);
}

TEST_F(Timing, WholeScreenVerticalScrollIsFetchedAtTheLineStart) {
  vdp.vsram[0] = 7;
  vdp.vsram[1] = 9;
  VdpSetLine(vdp, 50);
  vdp.vsram[0] = 1;  // written in the line's blanking
  EXPECT_EQ(vdp.state.lineVscroll[0], 7u);
  EXPECT_EQ(vdp.state.lineVscroll[1], 9u);
  VdpSetLine(vdp, 51);
  EXPECT_EQ(vdp.state.lineVscroll[0], 1u);
}

TEST_F(Timing, MissingHooksAreHarmless) {
  VdpInstallHooks(vdp, {nullptr, nullptr, nullptr});
  Reg(0, 0x10);
  Reg(1, 0x20);
  RunFrame();
  EXPECT_EQ(VdpReadWord(vdp, 0xC00008) & 0xFF, 0x85);
  Reg(15, 2);
  VdpSetRegister(vdp, 19, 2);
  Reg(1, 0x30);
  Command(0x4000, 0x0080);
  EXPECT_EQ(VramWordAt(0), 0);
  EXPECT_EQ(vdp.state.address, 4u);
}

}  // namespace
