// The Master System / Game Gear driver's frame loop around its machine: the
// frame interrupt as the chip raises it, the picture framed in its border,
// one frame of PSG sound, the keys standing in for the pads and buttons, the
// title, and nothing run without an image.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "sms/sms.h"
#include "sms/sms_driver.h"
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
  void Load(const std::vector<std::uint8_t>& image) {
    WriteFile("game.sms", image);
    ASSERT_TRUE(driver.LoadRom("game.sms"));
  }
  void RunFrames(long frames) {
    backend.frameLimit = backend.FramesCompleted() + frames;  // counted over the whole test
    driver.Run();
  }
  void RunFrames(long frames, const std::vector<std::uint8_t>& image) {
    Load(image);
    RunFrames(frames);
  }
  // The console inside the driver's machine.
  SmsConsole& Console() { return dynamic_cast<MasterSystemMachine&>(*driver.machine()).hardware(); }
  MasterSystemDriver driver;
};

TEST_F(SmsFrameLoopTest, OneInterruptPerFrameWhenEnabled) {
  RunFrames(3, CountingCartridge());
  // Raised at line 193 of each frame and served at once.
  EXPECT_EQ(Console().ram[0], 3);
  EXPECT_EQ(Console().ram[0x1FEF], 0x00) << "the stack starts where the firmware leaves it";
  EXPECT_EQ(Console().ram[0x1FEE], 0x1D) << "a return address into the loop";
  EXPECT_EQ(backend.FramesCompleted(), 3);
  EXPECT_EQ(backend.PicturesShown(), 3);
  EXPECT_FALSE(shell.running);
  EXPECT_TRUE(shell.quit);
  EXPECT_EQ(host::GetWindowTitle(shell.mainWindow), "Quillon .51a (SMS) - 0 FPS");
}

TEST_F(SmsFrameLoopTest, NoInterruptWhileDisabled) {
  RunFrames(3, CountingCartridge(false));
  EXPECT_EQ(Console().ram[0], 0);
  EXPECT_EQ(backend.FramesCompleted(), 3);
  RunFrames(3, CountingCartridge(true, false));  // the chip's enable bit is clear
  EXPECT_EQ(Console().ram[0], 0);
}

TEST_F(SmsFrameLoopTest, AnInterruptRaisedWhileTheZ80HasThemDisabledIsTakenLater) {
  // di; set register 1 (frame interrupt); wait until the V counter reads
  // 0xD0 (the flag is up since 0xC1); ei; halt in a loop. The handler
  // counts as before: the held interrupt must be taken at the ei.
  std::vector<std::uint8_t> image = CountingCartridge();
  const std::uint8_t wait[] = {0xDB, 0x7E, 0xFE, 0xD0, 0x20, 0xFA, 0xFB, 0x76, 0x18, 0xFD};
  std::memcpy(image.data() + 27, wait, sizeof wait);
  RunFrames(1, image);
  EXPECT_EQ(Console().ram[0], 1);
}

TEST_F(SmsFrameLoopTest, ThePauseKeyRaisesOneNmiPerPress) {
  Load(CountingCartridge());
  std::string error;
  ASSERT_TRUE(host::headless::ParseKeyScript("1-3:Enter,6:Enter", backend.keyScript, error)) << error;
  RunFrames(8);
  EXPECT_EQ(Console().ram[1], 2);
}

TEST_F(SmsFrameLoopTest, KeysStandInForThePadsAndButtons) {
  struct Case {
    std::vector<int> keys;
    std::uint8_t pad1, pad2;
    bool reset;
  };
  const Case cases[] = {
      {{}, 0xFF, 0xFF, false},
      {{host::VK_UP, host::VK_RIGHT}, 0xF6, 0xFF, false},
      {{host::VK_DOWN, host::VK_LEFT}, 0xF9, 0xFF, false},
      {{'A', 'S'}, 0xCF, 0xFF, false},
      {{host::VK_NUMPAD0 + 1}, 0xEF, 0xFF, false},
      {{host::VK_F1 + 3}, 0xDF, 0xFF, false},
      // Pad 2 on T G F H, J and K.
      {{'T', 'F'}, 0xFF, 0xFA, false},
      {{'G', 'H', 'J', 'K'}, 0xFF, 0xC5, false},
      {{0x08}, 0xFF, 0xFF, true},  // Backspace: the reset button
  };
  Load(CountingCartridge());
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.keys));
    for (int key : c.keys) backend.SetKey(key, true);
    RunFrames(1);
    EXPECT_EQ(Console().input.pad1, c.pad1);
    EXPECT_EQ(Console().input.pad2, c.pad2);
    EXPECT_EQ(Console().input.reset, c.reset);
    for (int key : c.keys) backend.SetKey(key, false);
  }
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

TEST_F(SmsFrameLoopTest, TheMasterSystemPictureIsFramedByTheBackdrop) {
  // Backdrop colour 16 + 5 red, all around the 256 x 192 picture; the
  // cartridge's tile 0 shows colour 0, black.
  Load(CountingCartridge());
  SmsConsole& console = Console();
  for (std::uint8_t byte : {0x05, 0x87, 0x15, 0xC0}) SmsVdpWrite(console, kSmsVdpControlPort, byte);
  SmsVdpWrite(console, kSmsVdpDataPort, 0x03);
  RunFrames(1);
  ASSERT_TRUE(backend.LastPicture().has_value());
  const std::vector<std::uint8_t> rgb = backend.LastPicture()->ToRgb();
  ASSERT_EQ(rgb.size(), 320u * 224 * 3);
  auto red = [&rgb](int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * 320 + x) * 3;
    return rgb[at] == 248 && rgb[at + 1] == 0 && rgb[at + 2] == 0;
  };
  for (int y : {0, 15, 208, 223}) {
    for (int x : {0, 100, 319}) EXPECT_TRUE(red(x, y)) << x << "," << y;
  }
  for (int y : {16, 100, 207}) {
    for (int x : {0, 31, 288, 319}) EXPECT_TRUE(red(x, y)) << x << "," << y;
    // The left column is blanked (the firmware's register 0); line 0 was
    // drawn before the cartridge turned the display on.
    for (int x : {32, 39}) EXPECT_TRUE(red(x, y)) << x << "," << y;
    if (y > 16) {
      for (int x : {40, 287}) EXPECT_FALSE(red(x, y)) << x << "," << y;  // tile 0
    }
  }

  // The Game Gear's screen in its black case.
  MasterSystemDriver gameGear(MasterSystemDriver::Console::GameGear);
  WriteFile("game.gg", CountingCartridge());
  ASSERT_TRUE(gameGear.LoadRom("game.gg"));
  backend.frameLimit = backend.FramesCompleted() + 1;
  gameGear.Run();
  const quillon::Picture picture = gameGear.machine()->picture();
  EXPECT_EQ(picture.width, 160);
  EXPECT_EQ(picture.height, 144);
  EXPECT_EQ(picture.border, 0u);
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
  Load(CountingCartridge());
  WriteFile("empty.sms", {});
  MasterSystemDriver second;
  EXPECT_FALSE(second.LoadRom("empty.sms"));
  backend.frameLimit = 1;
  second.Run();
  EXPECT_EQ(backend.FramesCompleted(), 0);
  EXPECT_FALSE(shell.running);
  EXPECT_FALSE(columns256);
  // A failed load also ends the machine of the image loaded before.
  EXPECT_FALSE(driver.LoadRom("empty.sms"));
  EXPECT_EQ(driver.machine(), nullptr);
  driver.Run();
  EXPECT_EQ(backend.FramesCompleted(), 0);
}

TEST_F(SmsFrameLoopTest, AChangedSoundRateRemakesTheMachineWhereItWas) {
  ASSERT_EQ(SoundCreate(shell.mainWindow), 0);
  RunFrames(3, CountingCartridge());
  const quillon::Machine* before = driver.machine();
  SoundSetRate(11025);
  RunFrames(2);
  EXPECT_NE(driver.machine(), before);
  EXPECT_EQ(driver.machine()->frame_count(), 5u);
  EXPECT_EQ(Console().ram[0], 5) << "the interrupts counted on";
  EXPECT_EQ(Console().psg.sampleRate, 11025);
}

}  // namespace
