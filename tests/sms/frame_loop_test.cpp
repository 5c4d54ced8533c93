// The Master System / Game Gear machine a frame at a time: the frame
// interrupt as the chip raises it, the picture as presented framed in its
// border, one frame of PSG sound, the front ends' keys standing in for the
// pads and buttons, and a state carried to a machine of another sound rate.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "frontend/frontend.h"
#include "machine/machine.h"
#include "sms/sms.h"
#include "video/video.h"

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

using quillon::frontend::Key;
using quillon::frontend::KeyState;

class SmsFrameLoopTest : public ::testing::Test {
 protected:
  void Load(const std::vector<std::uint8_t>& image, quillon::Console kind = quillon::Console::kMasterSystem,
            int rate = 22050) {
    quillon::MachineOptions options;
    options.sampleRate = rate;
    std::string error;
    machine = quillon::CreateMachine(kind, image, options, error);
    ASSERT_NE(machine, nullptr) << error;
  }
  // Runs frames with these keys held.
  void RunFrames(long frames, const KeyState& keys = {}) {
    for (long i = 0; i < frames; ++i) {
      machine->set_input(quillon::frontend::InputFromKeys(machine->console(), keys));
      machine->run_frame();
    }
  }
  void RunFrames(long frames, const std::vector<std::uint8_t>& image) {
    Load(image);
    RunFrames(frames);
  }
  // The last frame as the front ends present it, in 0x00RRGGBB pixels.
  quillon::video::Frame Presented() const {
    quillon::video::Frame frame;
    quillon::video::ComposeFrame(machine->console(), machine->picture(), false, frame);
    return frame;
  }
  static bool Red(std::uint32_t pixel) { return (pixel & 0xFFFFFF) == 0xF80000; }
  // The console inside the machine.
  SmsConsole& Console() { return dynamic_cast<MasterSystemMachine&>(*machine).hardware(); }
  std::unique_ptr<quillon::Machine> machine;
};

TEST_F(SmsFrameLoopTest, OneInterruptPerFrameWhenEnabled) {
  RunFrames(3, CountingCartridge());
  // Raised at line 193 of each frame and served at once.
  EXPECT_EQ(Console().ram[0], 3);
  EXPECT_EQ(Console().ram[0x1FEF], 0x00) << "the stack starts where the firmware leaves it";
  EXPECT_EQ(Console().ram[0x1FEE], 0x1D) << "a return address into the loop";
  EXPECT_EQ(machine->frame_count(), 3u);
}

TEST_F(SmsFrameLoopTest, NoInterruptWhileDisabled) {
  RunFrames(3, CountingCartridge(false));
  EXPECT_EQ(Console().ram[0], 0);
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
  std::vector<quillon::frontend::KeyRange> script;
  std::string error;
  ASSERT_TRUE(quillon::frontend::ParseKeyScript("1-3:Enter,6:Enter", script, error)) << error;
  for (long frame = 0; frame < 8; ++frame) RunFrames(1, quillon::frontend::ScriptedKeys(script, frame));
  EXPECT_EQ(Console().ram[1], 2);
}

TEST_F(SmsFrameLoopTest, KeysStandInForThePadsAndButtons) {
  struct Case {
    std::vector<Key> keys;
    std::uint8_t pad1, pad2;
    bool reset;
  };
  const Case cases[] = {
      {{}, 0xFF, 0xFF, false},
      {{Key::kUp, Key::kRight}, 0xF6, 0xFF, false},
      {{Key::kDown, Key::kLeft}, 0xF9, 0xFF, false},
      {{Key::kA, Key::kS}, 0xCF, 0xFF, false},
      {{Key::kNum1}, 0xEF, 0xFF, false},
      {{Key::kF4}, 0xDF, 0xFF, false},
      // Pad 2 on T G F H, J and K.
      {{Key::kT, Key::kF}, 0xFF, 0xFA, false},
      {{Key::kG, Key::kH, Key::kJ, Key::kK}, 0xFF, 0xC5, false},
      {{Key::kF9}, 0xFF, 0xFF, true},  // the reset button
  };
  Load(CountingCartridge());
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case of " << c.keys.size() << " keys, pad 1 " << int{c.pad1});
    KeyState held;
    for (Key key : c.keys) held.Set(key, true);
    RunFrames(1, held);
    EXPECT_EQ(Console().input.pad1, c.pad1);
    EXPECT_EQ(Console().input.pad2, c.pad2);
    EXPECT_EQ(Console().input.reset, c.reset);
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
  EXPECT_TRUE(Red(Presented().pixels.at(0))) << std::hex << Presented().pixels.at(0);
}

TEST_F(SmsFrameLoopTest, TheMasterSystemPictureIsFramedByTheBackdrop) {
  // Backdrop colour 16 + 5 red, all around the 256 x 192 picture; the
  // cartridge's tile 0 shows colour 0, black.
  Load(CountingCartridge());
  SmsConsole& console = Console();
  for (std::uint8_t byte : {0x05, 0x87, 0x15, 0xC0}) SmsVdpWrite(console, kSmsVdpControlPort, byte);
  SmsVdpWrite(console, kSmsVdpDataPort, 0x03);
  RunFrames(1);
  const quillon::video::Frame frame = Presented();
  ASSERT_EQ(frame.width, 320);
  ASSERT_EQ(frame.height, 224);
  auto red = [&frame](int x, int y) { return Red(frame.pixels[static_cast<std::size_t>(y) * 320 + x]); };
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
  Load(CountingCartridge(), quillon::Console::kGameGear);
  RunFrames(1);
  const quillon::Picture picture = machine->picture();
  EXPECT_EQ(picture.width, 160);
  EXPECT_EQ(picture.height, 144);
  EXPECT_EQ(picture.border, 0u);
}

TEST_F(SmsFrameLoopTest, EachFrameHandsOnePsgFrameOfSound) {
  RunFrames(2, CountingCartridge());
  const quillon::Sound sound = machine->sound();
  ASSERT_EQ(sound.frames, 22050 / 60);
  bool heard = false;
  for (int i = 0; i < sound.frames; ++i) {
    EXPECT_EQ(sound.samples[2 * i], sound.samples[2 * i + 1]);
    heard = heard || sound.samples[2 * i] != 0;
  }
  EXPECT_TRUE(heard);
}

// A state taken at one sound rate goes on in a machine made at another.
TEST_F(SmsFrameLoopTest, AStateGoesOnInAMachineOfAnotherSoundRate) {
  RunFrames(3, CountingCartridge());
  const std::vector<std::uint8_t> state = machine->save_state();
  Load(CountingCartridge(), quillon::Console::kMasterSystem, 11025);
  std::string error;
  ASSERT_TRUE(machine->load_state(state, error)) << error;
  RunFrames(2);
  EXPECT_EQ(machine->frame_count(), 5u);
  EXPECT_EQ(Console().ram[0], 5) << "the interrupts counted on";
  EXPECT_EQ(Console().psg.sampleRate, 11025);
  EXPECT_EQ(machine->sound().frames, 11025 / 60);
}

}  // namespace
