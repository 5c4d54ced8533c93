// A YM2612 set up the Genesis way, driven through its ports, for the FM tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "sound/sound.h"
#include "sound/ym2612_chip.h"

struct Stereo {
  std::vector<std::int16_t> left, right;
  int PeakLeft() const { return Peak(left); }
  int PeakRight() const { return Peak(right); }
  static int Peak(const std::vector<std::int16_t>& v) {
    int peak = 0;
    for (int s : v) peak = std::max(peak, std::abs(s));
    return peak;
  }
};

// The numbers these tests expect are worked out for a chip clocked at
// 7.52 MHz (rate factor 2.368355 at 22050 Hz).
constexpr int kFmTestClock = 7520000;

class FmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    chip_ = std::make_unique<fm::Ym2612State>();
    Ym2612Init(*chip_, kFmTestClock, 22050);
  }

  fm::Ym2612State& chip() { return *chip_; }
  // Channel 1..6 as the manuals count them.
  fm::FmChannel& channel(int number) { return chip().channels[number - 1]; }

  // A register of bank 0 (reg < 0x100) or bank 1.
  void Reg(int reg, int value) {
    const int port = reg >= 0x100 ? 2 : 0;
    Ym2612Write(chip(), port, reg & 0xFF);
    Ym2612Write(chip(), port + 1, value);
  }
  // A per-channel register for channel 1..6 (base 0xA0, 0xB0, ...).
  void ChannelReg(int number, int base, int value) {
    const int c = number - 1;
    Reg((c >= 3 ? 0x100 : 0) | (base + c % 3), value);
  }
  // A per-operator register; op is 1..4 as the manuals count them.
  void OperatorReg(int number, int op, int base, int value) {
    static constexpr int kOffset[4] = {0, 8, 4, 12};
    const int c = number - 1;
    Reg((c >= 3 ? 0x100 : 0) | (base + kOffset[op - 1] + c % 3), value);
  }
  void KeyOn(int number, int operatorBits = 0xF) {
    const int c = number - 1;
    Reg(0x28, (operatorBits << 4) | (c >= 3 ? 4 + c - 3 : c));
  }
  void KeyOff(int number) { KeyOn(number, 0); }

  // A plain sine on one channel: algorithm 7 with only operator 4 sounding,
  // instant attack, no decay.
  void SineVoice(int number, int block, int fnumber) {
    ChannelReg(number, 0xB0, 0x07);
    for (int op = 1; op <= 4; ++op) {
      OperatorReg(number, op, 0x30, 0x01);               // multiple 1, no detune
      OperatorReg(number, op, 0x40, op == 4 ? 0 : 0x7F);
      OperatorReg(number, op, 0x50, 0x1F);               // attack rate 31
      OperatorReg(number, op, 0x60, 0);
      OperatorReg(number, op, 0x70, 0);
      OperatorReg(number, op, 0x80, 0x0F);
    }
    ChannelReg(number, 0xA4, (block << 3) | (fnumber >> 8));
    ChannelReg(number, 0xA0, fnumber & 0xFF);
  }

  Stereo Render(int length) {
    Stereo out;
    out.left.assign(static_cast<std::size_t>(length), 0x5555);
    out.right.assign(static_cast<std::size_t>(length), 0x5555);
    std::int16_t* const buffers[2] = {out.left.data(), out.right.data()};
    Ym2612Update(chip(), buffers, length);
    return out;
  }

 private:
  std::unique_ptr<fm::Ym2612State> chip_;
};
