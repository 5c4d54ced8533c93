// The Master System frame loop: one interrupt per frame, the picture, one
// frame of PSG sound, the title, and nothing run without an image.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "sms/sms.h"
#include "sound/sound.h"
#include "support/headless_fixture.h"

namespace {

// Counts frame interrupts in work RAM at 0xC000 while halting in a loop; a
// PSG tone plays. The interrupts are enabled unless withInterrupts is false.
std::vector<std::uint8_t> CountingCartridge(bool withInterrupts = true) {
  std::vector<std::uint8_t> image(16 * 1024, 0);
  const std::uint8_t start[] = {
      0xF3, 0xED, 0x56, 0x31, 0xF0, 0xDF,         // di; im 1; ld sp,0xDFF0
      0xAF, 0x32, 0x00, 0xC0,                     // xor a; ld (0xC000),a
      0x3E, 0x8E, 0xD3, 0x7F, 0x3E, 0x0F, 0xD3,   // tone 0: period 0xFE
      0x7F, 0x3E, 0x90, 0xD3, 0x7F,               //         loudest
      static_cast<std::uint8_t>(withInterrupts ? 0xFB : 0x00),  // ei
      0x76, 0x18, 0xFD,                                         // loop: halt; jr loop
  };
  const std::uint8_t handler[] = {0xF5, 0x3A, 0x00, 0xC0, 0x3C, 0x32, 0x00, 0xC0, 0xF1, 0xFB, 0xED, 0x4D};
  std::memcpy(image.data(), start, sizeof start);
  std::memcpy(image.data() + 0x38, handler, sizeof handler);
  return image;
}

class SmsFrameLoopTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    OpenMainWindow();
  }
  void TearDown() override {
    SoundResetState();
    HeadlessTest::TearDown();
  }
  void RunFrames(long frames, const std::vector<std::uint8_t>& image) {
    WriteFile("game.gg", image);
    ASSERT_TRUE(driver.LoadRom("game.gg"));
    backend.frameLimit = frames;
    driver.Run();
  }
  MasterSystemDriver driver;
};

TEST_F(SmsFrameLoopTest, OneInterruptPerFrameWhenEnabled) {
  RunFrames(3, CountingCartridge());
  // Taken after frames 1 and 2 and served in the next; the third waits.
  EXPECT_EQ(sms.ram[0], 2);
  EXPECT_EQ(backend.FramesCompleted(), 3);
  EXPECT_EQ(backend.PicturesShown(), 3);
  EXPECT_FALSE(shell.running);
  EXPECT_TRUE(shell.quit);
  EXPECT_EQ(host::GetWindowTitle(shell.mainWindow), "Quillon .51a (SMS) - 0 FPS");
}

TEST_F(SmsFrameLoopTest, NoInterruptWhileDisabled) {
  RunFrames(3, CountingCartridge(false));
  EXPECT_EQ(sms.ram[0], 0);
  EXPECT_EQ(backend.FramesCompleted(), 3);
}

TEST_F(SmsFrameLoopTest, TheFrameIsPresentedWithItsPalette) {
  // Colour 0 of the picture (a cleared screen) becomes pure red.
  std::vector<std::uint8_t> image = CountingCartridge();
  const std::uint8_t palette[] = {0x3E, 0x00, 0xD3, 0xBF, 0x3E, 0xC0, 0xD3, 0xBF,  // colour memory 0
                                  0x3E, 0x03, 0xD3, 0xBE, 0x76};                    // red; halt
  std::memcpy(image.data(), palette, sizeof palette);
  RunFrames(1, image);
  ASSERT_TRUE(backend.LastPicture().has_value());
  const std::vector<std::uint8_t> rgb = backend.LastPicture()->ToRgb();
  EXPECT_EQ(rgb[0], 248);
  EXPECT_EQ(rgb[1], 0);
  EXPECT_EQ(rgb[2], 0);
}

TEST_F(SmsFrameLoopTest, EachFrameHandsOnePsgFrameToTheStream) {
  ASSERT_EQ(SoundCreate(shell.mainWindow), 0);
  const std::size_t before = backend.RecordedSound().size();
  RunFrames(2, CountingCartridge());
  const std::size_t frameBytes = static_cast<std::size_t>(soundSettings.samplesPerFrame) * 4;
  ASSERT_EQ(backend.RecordedSound().size() - before, 2 * frameBytes);
  bool sound = false;
  for (std::size_t i = before; i < backend.RecordedSound().size(); i += 4) {
    std::int16_t pair[2];
    std::memcpy(pair, backend.RecordedSound().data() + i, 4);
    EXPECT_EQ(pair[0], pair[1]);
    sound = sound || pair[0] != 0;
  }
  EXPECT_TRUE(sound);
}

TEST_F(SmsFrameLoopTest, NothingRunsAfterAFailedLoad) {
  WriteFile("good.sms", CountingCartridge());
  ASSERT_TRUE(driver.LoadRom("good.sms"));
  WriteFile("empty.sms", {});
  MasterSystemDriver second;
  EXPECT_FALSE(second.LoadRom("empty.sms"));
  backend.frameLimit = 1;
  second.Run();
  EXPECT_EQ(backend.FramesCompleted(), 0);
  EXPECT_FALSE(shell.running);
  EXPECT_FALSE(columns256);
}

}  // namespace
