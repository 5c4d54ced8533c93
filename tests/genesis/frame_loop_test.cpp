// The Genesis frame loop: pad input, frame skipping, the title, the held Z80.
#include <gtest/gtest.h>

#include <filesystem>

#include "cpu/z80/z80.h"
#include "genesis/genesis.h"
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
};

TEST_F(FrameLoopTest, PadWordFromTheKeyboard) {
  struct Case {
    std::vector<int> keys;
    std::uint16_t word;
  };
  const Case cases[] = {
      {{}, 0x3F7F},
      {{'A'}, 0x2F7F},
      {{0x61}, 0x2F7F},  // numeric keypad 1 is A too
      {{host::VK_RETURN, 'S'}, 0x1F6F},
      {{0x73}, 0x3F6F},  // F4 is B
      {{'D'}, 0x3F5F},
      {{0x64}, 0x3F5F},  // numeric keypad 4 is C
      {{host::VK_UP, host::VK_LEFT}, 0x3A7A},
      {{host::VK_DOWN, host::VK_RIGHT}, 0x3575},
  };
  for (const Case& c : cases) {
    for (int key : c.keys) backend.SetKey(key, true);
    EXPECT_EQ(ReadPadKeys(), c.word);
    for (int key : c.keys) backend.SetKey(key, false);
  }
}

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

TEST_F(FrameLoopTest, TheZ80StaysHeldWhileThe68000HoldsItsBus) {
  z80_write_reg(kZ80RegPC, 0);
  RunFrames(3);  // the cartridge never releases the Z80
  EXPECT_EQ(genesis.z80BusGranted, 1);
  EXPECT_EQ(z80_read_reg(kZ80RegPC), 0u);
}

}  // namespace
