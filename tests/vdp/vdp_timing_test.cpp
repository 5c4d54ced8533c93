// Line timing: H-interrupt counting, V-interrupt, status flags, HV counter.
#include "vdp_fixture.h"

namespace {

class Timing : public VdpTest {
 protected:
  std::vector<std::uint32_t> hintLines;

  // The frame loop's order of calls, with an optional action before each
  // active line's interrupt step.
  template <typename BeforeLine>
  void RunFrame(BeforeLine before) {
    VdpBeginFrame();
    for (std::uint32_t line = 0; line < 224; ++line) {
      VdpSetLine(line);
      before(line);
      const std::size_t count = interrupts.size();
      VdpLineInterrupt();
      if (interrupts.size() != count) {
        EXPECT_EQ(interrupts.back(), kVdpInterruptHorizontal);
        EXPECT_TRUE(vdp.state.status & kVdpStatusHBlank);
        hintLines.push_back(line);
      }
      VdpClearLineFlag();
      EXPECT_FALSE(vdp.state.status & kVdpStatusHBlank);
    }
    VdpVBlankStart();
    for (std::uint32_t line = 224; line < 262; ++line) VdpSetLine(line);
  }
  void RunFrame() {
    RunFrame([](std::uint32_t) {});
  }
};

TEST_F(Timing, HorizontalInterruptLines) {
  struct Case {
    std::uint32_t reg10;
    std::size_t count;
    std::uint32_t first, last;
  };
  const Case cases[] = {{0, 224, 0, 223}, {5, 37, 5, 221}, {223, 1, 223, 223}, {224, 0, 0, 0}, {255, 0, 0, 0}};
  Reg(0, 0x10);
  for (const Case& c : cases) {
    Reg(10, c.reg10);
    for (int frame = 0; frame < 2; ++frame) {
      hintLines.clear();
      RunFrame();
      VdpVBlankEnd();
      ASSERT_EQ(hintLines.size(), c.count) << c.reg10;
      if (c.count) {
        EXPECT_EQ(hintLines.front(), c.first) << c.reg10;
        EXPECT_EQ(hintLines.back(), c.last) << c.reg10;
      }
    }
  }
}

TEST_F(Timing, EnablingLateFiresOnTheNextLine) {
  Reg(10, 20);
  RunFrame([](std::uint32_t line) {
    if (line == 100) VdpSetRegister(0, 0x10);
  });
  // The counter ran below zero while disabled: first request at once, then every 21 lines.
  ASSERT_GE(hintLines.size(), 2u);
  EXPECT_EQ(hintLines[0], 100u);
  EXPECT_EQ(hintLines[1], 121u);
}

TEST_F(Timing, VerticalBlankFlagsAndInterrupt) {
  for (const std::uint32_t reg1 : {0x00u, 0x20u}) {
    interrupts.clear();
    Reg(1, reg1);
    RunFrame();
    EXPECT_EQ(vdp.state.status & 0x84u, 0x84u);
    EXPECT_EQ(interrupts, reg1 ? std::vector<int>{kVdpInterruptVertical} : std::vector<int>{});
    // Reading status leaves the timing flags alone.
    VdpReadWord(0xC00004);
    EXPECT_EQ(vdp.state.status & 0x84u, 0x84u);
    VdpVBlankEnd();
    EXPECT_EQ(vdp.state.status & 0x84u, 0u);
  }
}

TEST_F(Timing, HvCounter) {
  Reg(12, 0x00);
  VdpSetLine(100);
  EXPECT_EQ(VdpReadWord(0xC00008), 0x647F);
  VdpSetLine(260);
  EXPECT_EQ(vdp.state.hv, 0x1047Fu);
  EXPECT_EQ(VdpReadWord(0xC00008), 0x047F);
  Reg(12, 0x81);
  VdpSetLine(0);
  EXPECT_EQ(VdpReadWord(0xC00008), 0x009F);
}

TEST_F(Timing, MissingHooksAreHarmless) {
  VdpInstallHooks({nullptr, nullptr});
  Reg(0, 0x10);
  Reg(1, 0x20);
  RunFrame();
  EXPECT_EQ(hintLines.size(), 0u);  // nothing recorded, nothing crashed
  Reg(15, 2);
  VdpSetRegister(19, 2);
  Command(0x4000, 0x0080);
  EXPECT_EQ(VramWordAt(0), 0);
  EXPECT_EQ(vdp.state.address, 4u);
}

}  // namespace
