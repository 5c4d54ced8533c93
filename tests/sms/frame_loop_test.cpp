// The Master System / Game Gear frame loop: the frame interrupt as the chip
// raises it, the picture framed in its border or the Game Gear's screen
// scaled from its field, one frame of PSG sound, the pause button, the
// title, and nothing run without an image.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "sms/sms.h"
#include "sound/sound.h"
#include "support/headless_fixture.h"

namespace {

// Counts frame interrupts in work RAM at 0xC000 while halting in a loop; a
// PSG tone plays. The Z80 takes interrupts unless withInterrupts is false;
// register 1 (display on) enables the chip's frame interrupt unless
// chipEnables is false. The handler reads the status, which acknowledges.
std::vector<std::uint8_t> CountingCartridge(bool withInterrupts = true, bool chipEnables = true) {
  std::vector<std::uint8_t> image(16 * 1024, 0);
  const std::uint8_t start[] = {
      0xF3, 0xED, 0x56,                           // di; im 1 (the stack is where the firmware left it)
      0xAF, 0x32, 0x00, 0xC0,                     // xor a; ld (0xC000),a
      0x3E, 0x8E, 0xD3, 0x7F, 0x3E, 0x0F, 0xD3,   // tone 0: period 0xFE
      0x7F, 0x3E, 0x90, 0xD3, 0x7F,               //         loudest
      0x3E, static_cast<std::uint8_t>(chipEnables ? 0x60 : 0x40), 0xD3, 0xBF,  // register 1
      0x3E, 0x81, 0xD3, 0xBF,
      static_cast<std::uint8_t>(withInterrupts ? 0xFB : 0x00),  // ei
      0x76, 0x18, 0xFD,                                         // loop: halt; jr loop
  };
  const std::uint8_t handler[] = {0xF5, 0xDB, 0xBF, 0x3A, 0x00, 0xC0, 0x3C, 0x32, 0x00, 0xC0, 0xF1, 0xFB, 0xED, 0x4D};
  std::memcpy(image.data(), start, sizeof start);
  std::memcpy(image.data() + 0x38, handler, sizeof handler);
  // Pause: counts at 0xC001.
  const std::uint8_t nmi[] = {0xF5, 0x3A, 0x01, 0xC0, 0x3C, 0x32, 0x01, 0xC0, 0xF1, 0xED, 0x45};
  std::memcpy(image.data() + 0x66, nmi, sizeof nmi);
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
    backend.frameLimit = backend.FramesCompleted() + frames;  // counted over the whole test
    driver.Run();
  }
  MasterSystemDriver driver;
};

TEST_F(SmsFrameLoopTest, OneInterruptPerFrameWhenEnabled) {
  RunFrames(3, CountingCartridge());
  // Raised at line 193 of each frame and served at once.
  EXPECT_EQ(sms.ram[0], 3);
  EXPECT_EQ(sms.ram[0x1FEF], 0x00) << "the stack starts where the firmware leaves it";
  EXPECT_EQ(sms.ram[0x1FEE], 0x1D) << "a return address into the loop";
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
  RunFrames(3, CountingCartridge(true, false));  // the chip's enable bit is clear
  EXPECT_EQ(sms.ram[0], 0);
}

TEST_F(SmsFrameLoopTest, AnInterruptRaisedWhileTheZ80HasThemDisabledIsTakenLater) {
  // di; set register 1 (frame interrupt); wait until the V counter reads
  // 0xD0 (the flag is up since 0xC1); ei; halt in a loop. The handler
  // counts as before: the held interrupt must be taken at the ei.
  std::vector<std::uint8_t> image = CountingCartridge();
  const std::uint8_t wait[] = {0xDB, 0x7E, 0xFE, 0xD0, 0x20, 0xFA, 0xFB, 0x76, 0x18, 0xFD};
  std::memcpy(image.data() + 27, wait, sizeof wait);
  RunFrames(1, image);
  EXPECT_EQ(sms.ram[0], 1);
}

TEST_F(SmsFrameLoopTest, ThePauseKeyRaisesOneNmiPerPress) {
  WriteFile("game.sms", CountingCartridge());
  ASSERT_TRUE(driver.LoadRom("game.sms"));
  std::string error;
  ASSERT_TRUE(host::headless::ParseKeyScript("1-3:Enter,6:Enter", backend.keyScript, error)) << error;
  backend.frameLimit = 8;
  driver.Run();
  EXPECT_EQ(sms.ram[1], 2);
}

TEST_F(SmsFrameLoopTest, TheFrameIsPresentedWithItsPalette) {
  // The backdrop (colour 16, also the display-off colour and the border
  // around the picture) becomes pure red.
  std::vector<std::uint8_t> image = CountingCartridge();
  const std::uint8_t palette[] = {0x3E, 0x10, 0xD3, 0xBF, 0x3E, 0xC0, 0xD3, 0xBF,  // colour memory 16
                                  0x3E, 0x03, 0xD3, 0xBE, 0x76};                    // red; halt
  std::memcpy(image.data(), palette, sizeof palette);
  RunFrames(1, image);
  ASSERT_TRUE(backend.LastPicture().has_value());
  const std::vector<std::uint8_t> rgb = backend.LastPicture()->ToRgb();
  EXPECT_EQ(rgb[0], 248);
  EXPECT_EQ(rgb[1], 0);
  EXPECT_EQ(rgb[2], 0);
}

// Line y of the field in colour 1 + (y % 7), so where a line and column end
// up is visible in the frame buffer.
void FillField() {
  for (int y = 0; y < kSmsLines; ++y) {
    for (int x = 0; x < kSmsLineWidth; ++x) {
      sms.field[static_cast<std::size_t>(y * kSmsLineWidth + x)] = static_cast<std::uint8_t>(x == 0 ? 31 : 1 + y % 7);
    }
  }
}

TEST_F(SmsFrameLoopTest, TheMasterSystemPictureIsFramedByTheBackdropAndTheGameGearScreenScaled) {
  // Master System: the backdrop colour 16 + 5 all around the 256 x 192 picture.
  SmsVdpWrite(kSmsVdpControlPort, 0x05);
  SmsVdpWrite(kSmsVdpControlPort, 0x87);
  RunFrames(1, CountingCartridge());
  for (int y : {0, 15, 208, 239}) {
    for (int x : {0, 100, 319}) EXPECT_EQ(FrameBuffer[y * kFrameWidth + x], 21) << x << "," << y;
  }
  for (int y : {16, 100, 207}) {
    for (int x : {0, 31, 288, 319}) EXPECT_EQ(FrameBuffer[y * kFrameWidth + x], 21) << x << "," << y;
    // The left column is blanked (the firmware's register 0); line 0 was
    // drawn before the cartridge turned the display on.
    for (int x : {32, 39}) EXPECT_EQ(FrameBuffer[y * kFrameWidth + x], 21) << x << "," << y;
    if (y > 16) {
      for (int x : {40, 287}) EXPECT_EQ(FrameBuffer[y * kFrameWidth + x], 0) << x << "," << y;  // tile 0
    }
  }

  // Game Gear: columns 48-207 and lines 24-167 of the field, one and a half
  // times as large in the middle, black around.
  MasterSystemDriver gameGear(MasterSystemDriver::Console::GameGear);
  WriteFile("game.gg", CountingCartridge());
  ASSERT_TRUE(gameGear.LoadRom("game.gg"));
  backend.frameLimit = backend.FramesCompleted() + 1;
  gameGear.Run();
  FillField();
  sms.field[24 * kSmsLineWidth + 47] = 30;  // just outside the screen
  sms.field[24 * kSmsLineWidth + 48] = 29;  // its first pixel
  sms.field[167 * kSmsLineWidth + 207] = 28;  // its last
  SmsFinishPicture();
  auto at = [](int x, int y) { return FrameBuffer[y * kFrameWidth + x]; };
  EXPECT_EQ(at(40, 4), 29);
  EXPECT_EQ(at(41, 4), 29);
  EXPECT_EQ(at(40, 5), 29);
  EXPECT_EQ(at(42, 4), 1 + 24 % 7);
  EXPECT_EQ(at(279, 219), 28);
  EXPECT_EQ(at(278, 219), 1 + 167 % 7);  // odd source columns and lines show once
  EXPECT_EQ(at(279, 218), 1 + 166 % 7);
  EXPECT_EQ(at(40, 7), 1 + 26 % 7);  // output rows 4, 5 show line 24, 6 line 25, 7 and 8 line 26
  for (int x : {0, 39, 280, 319}) EXPECT_EQ(at(x, 100), kSmsBlackEntry) << x;
  for (int y : {0, 3, 220, 239}) EXPECT_EQ(at(100, y), kSmsBlackEntry) << y;
  for (int y = 4; y < 220; ++y) {
    for (int x = 40; x < 280; ++x) ASSERT_NE(at(x, y), 30) << x << "," << y;
  }
  EXPECT_EQ(host::GetWindowTitle(shell.mainWindow), "Quillon .51a (GG) - 0 FPS");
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
