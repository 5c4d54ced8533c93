// The Genesis frame: the picture drawn line by line or at the frame's end,
// each processor's share of the master clock, the held Z80. (Frame skipping
// and the title belong to the desktop: desktop/desktop_test.cpp.)
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "cpu/m68k/m68k.h"
#include "cpu/z80/z80.h"
#include "genesis/frame_clock.h"
#include "genesis/genesis.h"
#include "genesis_fixture.h"
#include "machine/machine.h"
#include "support/test_files.h"

namespace {

// The vdp_planes test cartridge run a frame at a time.
class FrameLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    std::ifstream in(std::string(QUILLON_BINARY_DIR) + "/roms/vdp_planes.bin", std::ios::binary);
    const std::vector<std::uint8_t> image{std::istreambuf_iterator<char>(in), {}};
    machine = quillon::CreateMachine(quillon::Console::kGenesis, image, {}, error);
    ASSERT_NE(machine, nullptr) << error;
  }

  // Runs the frames; the last one's picture.
  std::vector<std::uint32_t> RunFrames(long frames) {
    for (long i = 0; i < frames; ++i) machine->run_frame();
    const quillon::Picture picture = machine->picture();
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < picture.height; ++y) {
      pixels.insert(pixels.end(), picture.pixels + y * picture.pitch, picture.pixels + y * picture.pitch + picture.width);
    }
    return pixels;
  }

  GenesisConsole& Console() { return *GenesisConsoleOf(*machine); }

  std::unique_ptr<quillon::Machine> machine;
};

using FrameClockTest = GenesisTest;

TEST_F(FrameLoopTest, WholeFrameDrawingGivesTheSamePictureForAStillScreen) {
  const auto lineByLine = RunFrames(8);
  ASSERT_FALSE(lineByLine.empty());
  SetUp();
  machine->set_whole_frame_drawing(true);
  EXPECT_EQ(RunFrames(16), lineByLine);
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
