// The Genesis frame loop: pad input, frame skipping, the title, the held Z80.
#include <gtest/gtest.h>

#include <filesystem>

#include "cpu/m68k/m68k.h"
#include "cpu/z80/z80.h"
#include "genesis/frame_clock.h"
#include "genesis/genesis.h"
#include "genesis/genesis_driver.h"
#include "genesis_fixture.h"
#include "support/headless_fixture.h"

namespace {

class FrameLoopTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    OpenMainWindow();
    CopyCartridge("vdp_planes", "planes.bin");
  }

  void RunFrames(long frames) {
    backend.frameLimit = frames;
    backend.AnswerDialog("planes.bin");
    OpenRomFile(shell.mainWindow);
  }

  // The console the last run ran on.
  GenesisConsole& Console() {
    auto* driver = dynamic_cast<GenesisDriver*>(shell.currentDriver);
    EXPECT_NE(driver, nullptr);
    EXPECT_NE(driver->machine(), nullptr);
    return *GenesisConsoleOf(*driver->machine());
  }
};

using FrameClockTest = GenesisTest;

TEST_F(FrameLoopTest, FrameSkipDrawsOneFrameInThree) {
  shell.frameSkip = 2;
  RunFrames(7);
  EXPECT_EQ(backend.FramesCompleted(), 7);
  EXPECT_EQ(backend.PicturesShown(), 3);  // frames 0, 3 and 6
  EXPECT_EQ(host::GetWindowTitle(shell.mainWindow), "Quillon .51a (Gen/MD) - 000 FPS FS:2");
  EXPECT_TRUE(shell.quit);
  EXPECT_FALSE(shell.running);
}

TEST_F(FrameLoopTest, WholeFrameDrawingGivesTheSamePictureForAStillScreen) {
  RunFrames(8);
  ASSERT_TRUE(backend.LastPicture());
  const auto lineByLine = backend.LastPicture()->pixels;
  ShellResetState();
  shell.quit = false;
  OpenMainWindow();
  shell.simple = true;
  RunFrames(16);
  ASSERT_TRUE(backend.LastPicture());
  EXPECT_EQ(backend.LastPicture()->pixels, lineByLine);
}

// Over frames each processor gets its clock's share of the master clock
// (53,693,175 Hz; 896,040 master clocks a frame): the 68000 1/7 of it, the
// Z80 1/15, whatever the lines' budgets round to. Both run a counting loop of
// 18 cycles a turn.
TEST_F(FrameClockTest, EachProcessorRunsItsClocksShareOfTheFrame) {
  std::vector<std::uint8_t> image = TinyCartridge(0x1000);
  const std::uint8_t loop68k[] = {0x52, 0x80, 0x60, 0xFC};  // addq.l #1,d0 (8) / bra.s back (10)
  std::copy(std::begin(loop68k), std::end(loop68k), image.begin() + 0x200);
  Start(image);
  const std::uint8_t loopZ80[] = {0x23, 0x18, 0xFD};  // inc hl (6) / jr back (12)
  std::copy(std::begin(loopZ80), std::end(loopZ80), genesis.z80Ram);
  genesis.z80BusGranted = 0;
  genesis.z80Reset = 0;

  GenesisConsole& g = genesis;
  auto frames = [&g](int count) {
    for (int f = 0; f < count; ++f) {
      for (std::uint32_t line = 0; line < 262; ++line) {
        FrameClockStartLine(g, line);
        RunMainUntil(g, FrameClockLineTime(g, 280));
        RunMainUntil(g, FrameClockLineTime(g, 3420));
        RunZ80Until(g, FrameClockLineTime(g, 3420));
      }
      FrameClockEndFrame(g);
    }
  };
  auto turns68k = [this] { return Main().data_regs[0]; };
  auto turnsZ80 = [&g] { return z80_read_reg(g.z80, kZ80RegHL); };
  FrameClockStartRun(genesis);
  frames(10);
  EXPECT_NEAR(turns68k(), 10 * 896040.0 / 7 / 18, 1.5);
  EXPECT_NEAR(turnsZ80(), 10 * 896040.0 / 15 / 18, 1.5);

  // Held by its bus or by its reset, the Z80 stands still and its time
  // passes: let go, it goes on at its pace without making up for it.
  genesis.z80BusGranted = 1;
  frames(2);
  EXPECT_NEAR(turnsZ80(), 10 * 896040.0 / 15 / 18, 1.5);
  genesis.z80BusGranted = 0;
  IoWriteByte(genesis, 0xA11200, 0x00);
  EXPECT_EQ(turnsZ80(), 0u);
  frames(2);
  EXPECT_EQ(turnsZ80(), 0u);
  IoWriteByte(genesis, 0xA11200, 0x01);
  frames(1);
  EXPECT_NEAR(turnsZ80(), 896040.0 / 15 / 18, 1.5);
  EXPECT_NEAR(turns68k(), 15 * 896040.0 / 7 / 18, 1.5);
}

TEST_F(FrameLoopTest, TheZ80StaysHeldWhileThe68000HoldsItsBus) {
  RunFrames(3);  // the cartridge never releases the Z80
  EXPECT_EQ(Console().z80BusGranted, 1);
  EXPECT_EQ(z80_read_reg(Console().z80, kZ80RegPC), 0u);
}

}  // namespace
