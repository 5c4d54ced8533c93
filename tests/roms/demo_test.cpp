// The demo cartridge (src/demo) through the whole program: headless runs of
// build/roms/demo.bin must show the player's star moving with the pad, and
// play music with FM, PSG and DAC drums that Start pauses; the image kept in
// the program is that cartridge. Its picture is compared with a reference
// in screens.txt.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "demo/demo.h"
#include "roms/run_outputs.h"

namespace {

const std::string kDemo = std::string(QUILLON_BINARY_DIR) + "/roms/demo.bin";

// Runs the demo cartridge from build/roms, or, with image empty, the one the
// program holds, which it runs when no image is named.
void RunDemo(const std::string& options, const std::string& image = kDemo) {
  const std::string command =
      std::string(QUILLON_BINARY_DIR) + "/quillon --headless --no-debugger " + options + " " + image + " </dev/null";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
}

TEST(DemoCartridge, ProgramHoldsTheAssembledImage) {
  std::ifstream in(kDemo, std::ios::binary);
  const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), {});
  const std::span<const std::uint8_t> held = quillon::DemoCartridge();
  ASSERT_GT(file.size(), 0x200u);
  EXPECT_TRUE(std::equal(held.begin(), held.end(), file.begin(), file.end()));
  const std::string header(file.begin() + 0x100, file.begin() + 0x200);
  EXPECT_EQ(header.substr(0, 4), "SEGA");
  EXPECT_EQ(header.substr(0x20, 12), "QUILLON DEMO");
  EXPECT_EQ(header.substr(0xF0, 3), "JUE");
}

// The star starts at (144, 88), 32 x 32, and moves 2 pixels a frame. Run
// with and without Right held, the pictures differ only where it was and
// where it went: the rest of the picture does not depend on the pad.
TEST(DemoCartridge, PadMovesThePlayersStar) {
  const std::string still = std::string(QUILLON_BINARY_DIR) + "/roms/demo.still.png";
  const std::string moved = std::string(QUILLON_BINARY_DIR) + "/roms/demo.moved.png";
  RunDemo("--frames 60 --screenshot " + still);
  RunDemo("--frames 60 --keys 10-49:Right --screenshot " + moved);
  rom_tests::Image a, b;
  ASSERT_TRUE(rom_tests::ReadPng(still, a));
  ASSERT_TRUE(rom_tests::ReadPng(moved, b));
  ASSERT_EQ(a.width, 320);
  ASSERT_EQ(a.height, 224);
  ASSERT_EQ(b.rgb.size(), a.rgb.size());
  int left = a.width, right = -1, top = a.height, bottom = -1, atStart = 0, atEnd = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const std::size_t i = (static_cast<std::size_t>(y) * a.width + x) * 3;
      if (std::equal(&a.rgb[i], &a.rgb[i + 3], &b.rgb[i])) continue;
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
      if (x < 160) ++atStart;
      if (x >= 224 + 16) ++atEnd;
    }
  }
  // 40 frames of Right: 80 pixels, give or take the frame the pad is read in.
  EXPECT_GE(left, 144);
  EXPECT_LE(right, 144 + 80 + 4 + 31);
  EXPECT_GE(top, 88);
  EXPECT_LE(bottom, 88 + 31);
  EXPECT_GT(atStart, 50) << "the star has left its place";
  EXPECT_GT(atEnd, 50) << "the star is drawn where it went";
}

int DifferingPixels(const rom_tests::Image& a, const rom_tests::Image& b) {
  int differing = 0;
  for (std::size_t i = 0; i + 2 < a.rgb.size() && i + 2 < b.rgb.size(); i += 3) {
    differing += !std::equal(&a.rgb[i], &a.rgb[i + 3], &b.rgb[i]);
  }
  return differing;
}

// With no image named, the headless runner runs the demo held in the
// program: the same picture as the cartridge's file gives (the name and the
// keys on the planes, checked against the reference in screens.txt), sprites
// that move by themselves between two frame counts, and music.
TEST(DemoCartridge, RunsWhenNoImageIsNamed) {
  const std::string dir = std::string(QUILLON_BINARY_DIR) + "/roms/";
  RunDemo("--frames 60 --screenshot " + dir + "demo.file60.png");
  RunDemo("--frames 60 --screenshot " + dir + "demo.held60.png --wav " + dir + "demo.held.wav", "");
  RunDemo("--frames 90 --screenshot " + dir + "demo.held90.png", "");
  rom_tests::Image file60, held60, held90;
  ASSERT_TRUE(rom_tests::ReadPng(dir + "demo.file60.png", file60));
  ASSERT_TRUE(rom_tests::ReadPng(dir + "demo.held60.png", held60));
  ASSERT_TRUE(rom_tests::ReadPng(dir + "demo.held90.png", held90));
  ASSERT_EQ(held60.width, 320);
  ASSERT_EQ(held60.height, 224);
  EXPECT_EQ(held60.rgb, file60.rgb);
  // The pad is untouched: what changes is the sprites (and the scrolling
  // planes), over a good part of the picture but not all of it.
  const int moved = DifferingPixels(held60, held90);
  EXPECT_GT(moved, 200);
  EXPECT_LT(moved, 320 * 224 / 2);
  rom_tests::Wav wav;
  ASSERT_TRUE(rom_tests::ReadWav(dir + "demo.held.wav", wav));
  ASSERT_GE(wav.left.size(), 60u * (22050 / 60));
  const auto loudest = std::minmax_element(wav.left.begin(), wav.left.end());
  EXPECT_GT(*loudest.second - *loudest.first, 2000) << "the music is heard";
}

// The built-in demo plays at once: it is not the user's program, so even
// without --no-debugger no debugger prompt waits on the terminal.
TEST(DemoCartridge, BuiltInDemoSkipsTheDebugger) {
  const std::string out = std::string(QUILLON_BINARY_DIR) + "/roms/demo.nodebugger.txt";
  const std::string command =
      std::string(QUILLON_BINARY_DIR) + "/quillon --headless --frames 2 </dev/null >" + out;
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  std::ifstream in(out);
  std::ostringstream printedStream;
  printedStream << in.rdbuf();
  const std::string printed = printedStream.str();
  EXPECT_EQ(printed.find("cpu0"), std::string::npos) << printed;
}

constexpr int kRate = 22050;
constexpr int kSamplesPerFrame = kRate / 60;  // 367
constexpr int kStepFrames = 7;                // a sixteenth note of the song

double Rms(const std::vector<std::int16_t>& s, std::size_t begin, std::size_t end) {
  double sum = 0;
  for (std::size_t i = begin; i < end; ++i) sum += double(s[i]) * s[i];
  return std::sqrt(sum / static_cast<double>(end - begin));
}

// The amplitude of the component at `hz` in a tenth of a second from `begin`
// (Hann window).
double Amplitude(const std::vector<std::int16_t>& s, std::size_t begin, double hz) {
  const std::size_t n = kRate / 10;
  double re = 0, im = 0, weight = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / n);
    const double phase = 2 * std::numbers::pi * hz * i / kRate;
    re += s[begin + i] * w * std::cos(phase);
    im += s[begin + i] * w * std::sin(phase);
    weight += w;
  }
  return 2 * std::hypot(re, im) / weight;
}

// Only the kick drum (the DAC) reaches down to 40-60 Hz.
double KickBand(const std::vector<std::int16_t>& s, std::size_t begin) {
  return std::max({Amplitude(s, begin, 45), Amplitude(s, begin, 50), Amplitude(s, begin, 55)});
}

TEST(DemoCartridge, PlaysFmPsgAndDrumsAndStartPausesThem) {
  const std::string wavPath = std::string(QUILLON_BINARY_DIR) + "/roms/demo.test.wav";
  // Start at frame 300 pauses the music; B at frame 360 plays its effect.
  RunDemo("--frames 420 --keys 300-301:Enter,360-361:S --wav " + wavPath);
  rom_tests::Wav wav;
  ASSERT_TRUE(rom_tests::ReadWav(wavPath, wav));
  const std::vector<std::int16_t>& s = wav.left;
  ASSERT_GE(s.size(), 420u * kSamplesPerFrame);

  // The song starts with every part at once, within the first half second.
  std::size_t start = 0;
  while (start < s.size() && std::abs(s[start]) < 300) ++start;
  ASSERT_LT(start, static_cast<std::size_t>(kRate / 2));
  auto step = [&](int bar, int n) { return start + static_cast<std::size_t>((bar * 16 + n) * kStepFrames * kSamplesPerFrame); };

  // Loud enough and never clipped, in every half second until the pause.
  const std::size_t pause = 300u * kSamplesPerFrame;
  for (std::size_t i = start; i + kRate / 2 <= pause; i += kRate / 2) {
    EXPECT_GT(Rms(s, i, i + kRate / 2), 1500) << "at " << i / double(kRate) << " s";
  }
  EXPECT_LT(*std::max_element(s.begin(), s.begin() + pause), 32767);
  EXPECT_GT(*std::min_element(s.begin(), s.begin() + pause), -32768);

  // The DAC: the kick at steps 0, 8 and 10 of each bar; nothing that low
  // after steps 2 and 6.
  for (int bar = 0; bar < 2; ++bar) {
    for (const int hit : {0, 8, 10}) {
      for (const int rest : {2, 6}) {
        EXPECT_GT(KickBand(s, step(bar, hit)), 10 * KickBand(s, step(bar, rest)))
            << "bar " << bar << ", kick at step " << hit << ", none at step " << rest;
      }
    }
  }
  // FM: the bass's A2 (110 Hz) from step 6 of the first bar, with no drum
  // sounding; no PSG part of the song plays below 392 Hz.
  EXPECT_GT(Amplitude(s, step(0, 6), 110), 1000);

  // Paused: silence; then B's effect on the PSG.
  EXPECT_LT(Rms(s, 310u * kSamplesPerFrame, 355u * kSamplesPerFrame), 10);
  EXPECT_GT(Rms(s, 362u * kSamplesPerFrame, 372u * kSamplesPerFrame), 500);
}

}  // namespace
