// The SG-1000: power-on, the Z80's memory map and ports, the pads, the frame
// with its interrupt, the machine's picture in colours, its frames of sound,
// and the front ends' keys standing in for the pad.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "cpu/z80/z80.h"
#include "frontend/frontend.h"
#include "sg1000/sg1000.h"

namespace {

class Sg1000Test : public ::testing::Test {
 protected:
  void SetUp() override { SgPowerOn(console(), 22050); }

  // Places Z80 code in the block and restarts the Z80 on it.
  void Program(std::initializer_list<std::uint8_t> code, std::uint16_t at = 0) {
    std::copy(code.begin(), code.end(), console().block.begin() + at);
    SgSetUpZ80(console());
  }
  std::uint32_t Reg(int index) { return z80_read_reg(console().z80, index); }
  Sg1000Console& console() { return *console_; }

  std::unique_ptr<Sg1000Console> console_ = std::make_unique<Sg1000Console>();
};

TEST_F(Sg1000Test, PowerOnSetsUpTheChipToDrawTheConsolesPicture) {
  const Tms9918& vdp = console().vdp;
  EXPECT_EQ(vdp.frameBuffer, console().picture.data());
  EXPECT_EQ(vdp.width, 256);
  EXPECT_EQ(vdp.height, 192);
  EXPECT_EQ(vdp.mode, kTmsModeText);
  EXPECT_EQ(vdp.frameSkip, 2);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(vdp.colourMap[i], i);
  console().vdp.registers[7] = 0x44;
  console().block[kSgRamStart] = 0x55;
  SgPowerOn(console(), 22050);
  EXPECT_EQ(vdp.registers[7], 0);
  EXPECT_EQ(console().block[kSgRamStart], 0);
}

TEST_F(Sg1000Test, TheMachineShowsTheConsolesSixteenColours) {
  // A halting cartridge; the backdrop (register 7) fills the picture while
  // the display is off, and frames the picture line by line.
  const std::vector<std::uint8_t> image = {0xF3, 0x76};
  const std::uint32_t colours[16] = {0x000000, 0x000000, 0x20C020, 0x60E060, 0x2020E0, 0x4060E0,
                                     0xA02020, 0x40C0E0, 0xE02020, 0xE06060, 0xC0C020, 0xC0C080,
                                     0x208020, 0xC040A0, 0xA0A0A0, 0xE0E0E0};
  Sg1000Machine machine(image, {});
  for (int c = 1; c < 16; ++c) {
    SCOPED_TRACE(c);
    TmsWriteRegister(machine.hardware().vdp, 7, static_cast<std::uint8_t>(c));
    machine.run_frame();
    machine.run_frame();  // one of the two is drawn
    const quillon::Picture picture = machine.picture();
    ASSERT_EQ(picture.width, 256);
    ASSERT_EQ(picture.height, 192);
    EXPECT_EQ(picture.pixels[0], colours[c]);
    EXPECT_EQ(picture.pixels[191 * 256 + 255], colours[c]);
    EXPECT_EQ(picture.border, colours[c]);
    ASSERT_NE(picture.rowBorders, nullptr);
    EXPECT_EQ(picture.rowBorders[0], colours[c]);
    EXPECT_EQ(picture.rowBorders[191], colours[c]);
  }
}

TEST_F(Sg1000Test, RamAppearsTwiceAndTheCartridgeIsReadOnly) {
  console().block[0x9000] = 0x11;
  console().block[0xBFFF] = 0x22;  // a 48 KB cartridge reaches up to here
  Program({
      0x3E, 0x5A,        // ld a, 0x5A
      0x32, 0x23, 0xC1,  // ld (0xC123), a
      0x3A, 0x23, 0xE1,  // ld a, (0xE123)
      0x47,              // ld b, a
      0x3A, 0x00, 0x90,  // ld a, (0x9000)
      0x4F,              // ld c, a
      0x3A, 0xFF, 0xBF,  // ld a, (0xBFFF)
      0x57,              // ld d, a
      0x3E, 0x99,        // ld a, 0x99
      0x32, 0x00, 0x00,  // ld (0x0000), a
      0x32, 0x00, 0x90,  // ld (0x9000), a
      0x32, 0xFF, 0xBF,  // ld (0xBFFF), a
      0x3E, 0x76,        // ld a, 0x76 (halt)
      0x32, 0x00, 0xE2,  // ld (0xE200), a
      0xC3, 0x00, 0xC2,  // jp 0xC200: the halt just stored, through the other copy
  });
  z80_run(console().z80, 1000);
  EXPECT_EQ(Reg(kZ80RegBC), 0x5A11u);
  EXPECT_EQ(Reg(kZ80RegDE) >> 8, 0x22u);
  EXPECT_EQ(console().block[0xC123], 0x5A);
  EXPECT_EQ(console().block[0x0000], 0x3E);
  EXPECT_EQ(console().block[0x9000], 0x11);
  EXPECT_EQ(console().block[0xBFFF], 0x22);
  EXPECT_EQ(console().block[0xC200], 0x76);
  EXPECT_EQ(Reg(kZ80RegPC), 0xC200u);
}

TEST_F(Sg1000Test, PastTheImageEndCodeReadsAsRst38) {
  std::vector<std::uint8_t> image(32 * 1024, 0);
  image[0] = 0xC3;  // jp 0x8000
  image[2] = 0x80;
  image[0x38] = 0x76;  // halt
  Sg1000Machine machine(image, {});
  Sg1000Console& hardware = machine.hardware();
  z80_run(hardware.z80, 100);
  EXPECT_EQ(z80_read_reg(hardware.z80, kZ80RegPC), 0x0038u);
  EXPECT_EQ(z80_read_reg(hardware.z80, kZ80RegSP), 0xFFFEu);
  // The return address went to the top of RAM through the 0xE000 mirror.
  EXPECT_EQ(hardware.block[0xDFFE], 0x01);
  EXPECT_EQ(hardware.block[0xDFFF], 0x80);
}

TEST_F(Sg1000Test, PadPortsAnswerFromTheInput) {
  Program({
      0xDB, 0xDC, 0x47,  // in a, (0xDC); ld b, a
      0xDB, 0xDD, 0x4F,  // in a, (0xDD); ld c, a
      0xDB, 0xC0, 0x57,  // in a, (0xC0); ld d, a
      0xDB, 0xC1, 0x5F,  // in a, (0xC1); ld e, a
      0xDB, 0x42,        // in a, (0x42)
      0x76,
  });
  using namespace quillon;
  struct Case {
    std::uint32_t pad1, pad2;
    bool reset;
    std::uint8_t a, b;
  };
  const Case cases[] = {
      {0, 0, false, 0xFF, 0xFF},
      {kButtonLeft | kButtonA, 0, false, 0xEB, 0xFF},
      {0, 0, true, 0xFF, 0xEF},
      {kButtonUp | kButtonDown | kButtonRight | kButtonB, 0, false, 0xD4, 0xFF},
      {kButtonC | kButtonStart, 0, false, 0xFF, 0xFF},  // nothing on this pad
      // Player 2: up and down in port 0xDC, the rest in 0xDD.
      {0, kButtonUp | kButtonDown, false, 0x3F, 0xFF},
      {0, kButtonLeft | kButtonRight | kButtonA | kButtonB, false, 0xFF, 0xF0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pad1 << " " << c.pad2 << " " << c.reset);
    Input input;
    input.pads[0] = c.pad1;
    input.pads[1] = c.pad2;
    input.reset = c.reset;
    SgSetInput(console(), input);
    SgSetUpZ80(console());
    z80_run(console().z80, 200);
    EXPECT_EQ(Reg(kZ80RegBC), static_cast<std::uint32_t>(c.a << 8 | c.b));
    EXPECT_EQ(Reg(kZ80RegDE), static_cast<std::uint32_t>(c.a << 8 | c.b));
    EXPECT_EQ(Reg(kZ80RegAF) >> 8, 0xFFu);
  }
}

TEST_F(Sg1000Test, VideoAndSoundPorts) {
  Program({
      0x3E, 0x34, 0xD3, 0xBF,  // write set-up at 0x1234
      0x3E, 0x52, 0xD3, 0xBF,  //
      0x3E, 0xAA, 0xD3, 0xBE,  // data 0xAA
      0x3E, 0x34, 0xD3, 0xBF,  // read set-up at 0x1234
      0x3E, 0x12, 0xD3, 0xBF,  //
      0xDB, 0xBE, 0x47,        // in a, (0xBE); ld b, a
      0xDB, 0xBF, 0x4F,        // in a, (0xBF); ld c, a
      0x3E, 0x85, 0xD3, 0x7F,  // PSG: tone 0, low bits 5
      0x3E, 0x92, 0xD3, 0x7E,  // PSG: channel 0 attenuation 2
      0x76,
  });
  console().vdp.status = 0x80;
  z80_run(console().z80, 1000);
  EXPECT_EQ(console().vdp.memory[0x1234], 0xAA);
  EXPECT_EQ(Reg(kZ80RegBC), 0xAA80u);
  EXPECT_EQ(console().vdp.status, 0);
  EXPECT_EQ(console().psg.registers[0] & 15, 5);
  EXPECT_EQ(console().psg.registers[1], 2);
}

TEST_F(Sg1000Test, TheFrameEndsWithAnInterruptTakenOnlyWhenEnabled) {
  console().block[0x38] = 0x76;
  for (bool enabled : {true, false}) {
    SCOPED_TRACE(enabled);
    Program({0xED, 0x56, static_cast<std::uint8_t>(enabled ? 0xFB : 0xF3), 0x76});  // im 1; ei or di; halt
    SgRunFrame(console());
    EXPECT_EQ(console().vdp.line, 0);
    EXPECT_TRUE(TmsReadStatus(console().vdp) & kTmsStatusFrame);
    EXPECT_EQ(Reg(kZ80RegIrqLine), 0u);
    if (enabled) {
      EXPECT_EQ(Reg(kZ80RegPC), 0x0038u);
      EXPECT_EQ(Reg(kZ80RegSP), 0xFFFEu);
      EXPECT_EQ(console().block[0xDFFE], 0x04);  // past the halt
    } else {
      EXPECT_EQ(Reg(kZ80RegPC), 0x0003u);
    }
  }
}

TEST_F(Sg1000Test, EachFrameHandsOverOneFrameOfSound) {
  const std::vector<std::uint8_t> image = {
      0x3E, 0x8E, 0xD3, 0x7F,  // tone 0, period 254
      0x3E, 0x0F, 0xD3, 0x7F,  //
      0x3E, 0x90, 0xD3, 0x7F,  // full volume
      0x76,
  };
  Sg1000Machine machine(image, {});
  int loud = 0;
  for (int frame = 0; frame < 4; ++frame) {
    machine.run_frame();
    const quillon::Sound sound = machine.sound();
    ASSERT_EQ(sound.frames, 367);
    for (int i = 0; i < sound.frames; ++i) {
      ASSERT_EQ(sound.samples[2 * i], sound.samples[2 * i + 1]) << i;
      if (sound.samples[2 * i] > 5000) ++loud;
    }
  }
  EXPECT_EQ(machine.frame_count(), 4u);
  EXPECT_GT(loud, 100);
}

TEST_F(Sg1000Test, TheKeypadStandsInForThePad) {
  using quillon::frontend::Key;
  using quillon::frontend::Keypad;
  const std::vector<std::uint8_t> image = {0x76};
  Sg1000Machine machine(image, {});
  struct Case {
    std::vector<Key> keys;
    std::uint8_t a, b;
  };
  const Case cases[] = {
      {{}, 0xFF, 0xFF},
      {{Keypad(4), Keypad(7)}, 0xEB, 0xFF},
      {{Keypad(0)}, 0xFF, 0xEF},
      {{Keypad(8), Keypad(2), Keypad(6), Keypad(9)}, 0xD4, 0xFF},
      {{Key::kLeft, Key::kA}, 0xEB, 0xFF},
      {{Key::kUp, Key::kDown, Key::kRight, Key::kS}, 0xD4, 0xFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case of " << c.keys.size() << " keys, " << int{c.a});
    quillon::frontend::KeyState held;
    for (Key key : c.keys) held.Set(key, true);
    machine.set_input(quillon::frontend::InputFromKeys(quillon::Console::kSg1000, held));
    machine.run_frame();
    EXPECT_EQ(SgPadByteA(machine.hardware()), c.a);
    EXPECT_EQ(SgPadByteB(machine.hardware()), c.b);
  }
}

}  // namespace
