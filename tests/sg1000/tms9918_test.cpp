// The TMS9918's ports, registers, modes and frame steps.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sg1000/sg1000.h"

namespace {

constexpr int kWidth = 320, kHeight = 240;

class TmsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(TmsInit(*chip, buffer.data(), kWidth, kHeight), buffer.data());
    for (int i = 0; i < 16; ++i) chip->colourMap[i] = i;
  }

  void Control(std::uint8_t first, std::uint8_t second) {
    TmsWriteControl(*chip, first);
    TmsWriteControl(*chip, second);
  }
  void Register(int r, std::uint8_t value) { Control(value, static_cast<std::uint8_t>(0x80 | r)); }
  // Steps through one whole frame; true when only its last step ended it.
  bool Frame() {
    for (int line = 0; line < kTmsPictureLines; ++line) {
      if (TmsLine(*chip)) return false;
    }
    return TmsLine(*chip);
  }

  std::unique_ptr<Tms9918> chip = std::make_unique<Tms9918>();
  std::vector<std::uint8_t> buffer = std::vector<std::uint8_t>(kWidth * kHeight, 0xEE);
};

TEST_F(TmsTest, DataPortWritesAndReadsThroughTheAddress) {
  Control(0x34, 0x52);  // write set-up at 0x1234
  TmsWriteData(*chip, 0xAA);
  TmsWriteData(*chip, 0xBB);
  EXPECT_EQ(chip->memory[0x1234], 0xAA);
  EXPECT_EQ(chip->memory[0x1235], 0xBB);
  EXPECT_EQ(chip->dataLatch, 0xBB);

  Control(0x34, 0x12);  // read set-up: no read ahead
  EXPECT_EQ(chip->address, 0x1234);
  EXPECT_EQ(TmsReadData(*chip), 0xAA);
  EXPECT_EQ(TmsReadData(*chip), 0xBB);
  EXPECT_EQ(chip->address, 0x1236);

  // A write after a read set-up lands one past the set-up address.
  Control(0x34, 0x12);
  TmsWriteData(*chip, 0x55);
  EXPECT_EQ(chip->memory[0x1234], 0xAA);
  EXPECT_EQ(chip->memory[0x1235], 0x55);
  EXPECT_EQ(chip->dataLatch, 0xAA);
  EXPECT_EQ(chip->address, 0x1235);

  // Addresses are 14 bits and wrap.
  Control(0xFF, 0x7F);
  EXPECT_EQ(chip->address, 0x3FFF);
  TmsWriteData(*chip, 1);
  TmsWriteData(*chip, 2);
  EXPECT_EQ(chip->memory[0x3FFF], 1);
  EXPECT_EQ(chip->memory[0x0000], 2);
}

TEST_F(TmsTest, ControlPairsSetRegistersAndIgnoreTheTopQuarter) {
  Control(0x12, 0x8A);  // register numbers are taken modulo 16
  EXPECT_EQ(chip->registers[10], 0x12);
  Control(0x21, 0x90);
  EXPECT_EQ(chip->registers[0], 0x21);

  const std::uint16_t address = chip->address;
  Control(0x55, 0xC3);  // nothing happens, but the pair is complete
  EXPECT_EQ(chip->address, address);
  EXPECT_EQ(chip->controlLatch, 1);
  for (int r = 0; r < 16; ++r) EXPECT_NE(chip->registers[r], 0x55) << r;
}

TEST_F(TmsTest, StatusReadClearsTheFlagsAndRestartsTheControlPair) {
  chip->status = 0xE5;
  EXPECT_EQ(TmsReadStatus(*chip), 0xE5);
  EXPECT_EQ(TmsReadStatus(*chip), 0x45);

  TmsWriteControl(*chip, 0x99);  // a first byte left alone ...
  TmsReadStatus(*chip);
  Control(0x0E, 0x87);  // ... is forgotten: this pair is whole
  EXPECT_EQ(chip->registers[7], 0x0E);

  EXPECT_TRUE(Frame());
  EXPECT_EQ(TmsReadStatus(*chip) & kTmsStatusFrame, kTmsStatusFrame);
  EXPECT_EQ(TmsReadStatus(*chip) & kTmsStatusFrame, 0);
}

TEST_F(TmsTest, R7SetsTheTextColourAndTheBackdrop) {
  struct Case {
    std::uint8_t r7;
    int foreground, background;
  };
  const Case cases[] = {{0x0E, 0, 14}, {0x00, 0, 1}, {0xF4, 15, 4}, {0x31, 3, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.r7));
    chip->colourMap[0] = 0;
    Register(7, c.r7);
    EXPECT_EQ(chip->foreground, c.foreground);
    EXPECT_EQ(chip->background, c.background);
    EXPECT_EQ(chip->colourMap[0], c.background);
    EXPECT_EQ(chip->colourMap[1], 1);
  }
}

TEST_F(TmsTest, ModesFollowR0AndR1) {
  struct Case {
    int reg;
    std::uint8_t value;
    int mode;
  };
  const Case steps[] = {
      {1, 0x40, kTmsModeGraphics1}, {1, 0x50, kTmsModeText},        {1, 0x40, kTmsModeGraphics1},
      {0, 0x02, kTmsModeGraphics2}, {0, 0x00, kTmsModeGraphics1},   {1, 0x48, kTmsModeMulticolour},
      {1, 0x58, kTmsModeMulticolour},  // M1 and M2 together: the mode stays
      {0, 0x02, kTmsModeMulticolour},  // M2 and M3 together
      {1, 0xE0, kTmsModeGraphics2},
  };
  for (const Case& c : steps) {
    Register(c.reg, c.value);
    EXPECT_EQ(chip->mode, c.mode) << "R" << c.reg << " = " << static_cast<int>(c.value);
  }
}

TEST_F(TmsTest, TablePositionsFollowTheModesMasks) {
  Register(1, 0x40);  // graphics I
  for (int r = 2; r <= 6; ++r) Register(r, 0xFF);
  // Positions beyond 16 KB are taken modulo 16 KB.
  EXPECT_EQ(chip->nameTable, 0x3C00u);
  EXPECT_EQ(chip->colourTable, 0x3FC0u);
  EXPECT_EQ(chip->patternTable, 0x3800u);
  EXPECT_EQ(chip->spriteAttributeTable, 0x3F80u);
  EXPECT_EQ(chip->spritePatternTable, 0x3800u);

  Register(0, 0x02);  // graphics II: every table is placed again
  EXPECT_EQ(chip->colourTable, 0x2000u);
  EXPECT_EQ(chip->patternTable, 0x2000u);
  EXPECT_EQ(chip->spriteAttributeTable, 0x3F80u);

  Register(0, 0x00);
  Register(1, 0x50);  // text: no colour or sprite attribute table
  EXPECT_EQ(chip->colourTable, 0u);
  EXPECT_EQ(chip->spriteAttributeTable, 0u);
  EXPECT_EQ(chip->patternTable, 0x3800u);

  Register(4, 0x01);  // a table register alone, with the current mode's mask
  EXPECT_EQ(chip->patternTable, 0x0800u);
}

TEST_F(TmsTest, ResetAttachesBuffersAndKeepsRegistersAndColours) {
  Register(1, 0x40);
  Register(2, 0x06);
  Control(0x00, 0x40);
  TmsWriteControl(*chip, 0x12);
  chip->status = 0xA0;
  chip->colourMap[5] = 99;

  std::vector<std::uint8_t> other(256 * 192);
  TmsReset(*chip, other.data(), 256, 192);
  EXPECT_EQ(chip->frameBuffer, other.data());
  EXPECT_EQ(chip->width, 256);
  EXPECT_EQ(chip->height, 192);
  EXPECT_EQ(chip->mode, kTmsModeText);
  EXPECT_EQ(chip->nameTable, 0u);
  EXPECT_EQ(chip->address, 0);
  EXPECT_EQ(chip->status, 0);
  EXPECT_EQ(chip->controlLatch, 1);
  EXPECT_EQ(chip->writeFlag, 1);
  EXPECT_EQ(chip->registers[1], 0x40);
  EXPECT_EQ(chip->registers[2], 0x06);
  EXPECT_EQ(chip->colourMap[5], 99);

  TmsReset(*chip, nullptr, 0, 0);  // no new buffer: the attached one stays
  EXPECT_EQ(chip->frameBuffer, other.data());
  EXPECT_EQ(chip->width, 256);

  // Without a buffer the chip makes its own; a given one replaces it.
  Tms9918 own{};
  ASSERT_NE(TmsInit(own, nullptr, 300, 200), nullptr);
  EXPECT_EQ(own.ownedBuffer.size(), 300u * 200u);
  EXPECT_EQ(own.frameBuffer, own.ownedBuffer.data());
  EXPECT_EQ(own.frameSkip, 2);
  EXPECT_EQ(own.spritesPerLine, 4);
  TmsReset(own, buffer.data(), kWidth, kHeight);
  EXPECT_TRUE(own.ownedBuffer.empty());
  EXPECT_EQ(own.frameBuffer, buffer.data());
}

TEST_F(TmsTest, OneFrameInTwoIsDrawnInTheMiddleOfTheBuffer) {
  Register(1, 0x40);  // graphics I, display on; every name 0, pattern 0 row 0 = 0x80
  Register(2, 0x06);  // names at 0x1800
  Register(3, 0x10);  // colour table at 0x400: pattern 0 in colours 8 on 6
  Register(7, 0x04);  // backdrop 4
  chip->memory[0] = 0x80;
  chip->memory[0x400] = 0x86;

  EXPECT_TRUE(Frame());
  EXPECT_EQ(buffer, std::vector<std::uint8_t>(kWidth * kHeight, 0xEE)) << "the first frame is not drawn";
  EXPECT_TRUE(Frame());
  const int origin = 24 * kWidth + 32;
  EXPECT_EQ(origin, 7712);
  EXPECT_EQ(buffer[origin], 8);
  EXPECT_EQ(buffer[origin + 1], 6);
  EXPECT_EQ(buffer[origin + 8], 8);
  EXPECT_EQ(buffer[origin + kWidth], 6);  // line 1: pattern row 1 is clear
  EXPECT_EQ(buffer[origin + 191 * kWidth + 255], 6);
  // The border in the backdrop colour: 24 rows above and below, 32 columns each side.
  for (int row = 0; row < kHeight; ++row) {
    for (int column = 0; column < kWidth; ++column) {
      const bool picture = row >= 24 && row < 216 && column >= 32 && column < 288;
      if (!picture) {
        ASSERT_EQ(buffer[row * kWidth + column], 4) << row << ", " << column;
      }
    }
  }
  std::fill(buffer.begin(), buffer.end(), 0xEE);
  EXPECT_TRUE(Frame());
  EXPECT_EQ(buffer[origin], 0xEE) << "the third frame is not drawn";
}

TEST_F(TmsTest, TextModeHasWiderSides) {
  Register(1, 0x50);
  Register(7, 0xF4);
  Frame();
  Frame();
  for (int row = 24; row < 216; ++row) {
    for (int column = 0; column < 40; ++column) {
      ASSERT_EQ(buffer[row * kWidth + column], 4);
      ASSERT_EQ(buffer[row * kWidth + kWidth - 1 - column], 4);
    }
  }
}

}  // namespace
