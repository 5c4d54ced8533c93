// Headless runs of the test cartridges, compared pixel for pixel with the
// reference pictures in tests/roms/references (regenerate them deliberately
// with tools/update_rom_references.sh).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "roms/run_outputs.h"

namespace {

using rom_tests::Image;
using rom_tests::ReadPng;

// Each entry is one line of screens.txt. The frame count is kept as text because it is pasted
// straight into the command line.
struct Screen {
  std::string name, rom, frames, options;
};

std::vector<Screen> ReadScreens() {
  std::vector<Screen> screens;
  std::ifstream in(std::string(QUILLON_SOURCE_DIR) + "/tests/roms/screens.txt");
  std::string line;
  while (std::getline(in, line)) {
    // Blank lines and lines starting with # are skipped. Any other line becomes an entry, even one
    // with missing fields, which are left empty.
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Screen s;
    fields >> s.name >> s.rom >> s.frames;
    // The options are the rest of the line after the frame count, leading space included. They may
    // be empty.
    std::getline(fields, s.options);
    screens.push_back(s);
  }
  return screens;
}

// A cartridge named without an extension is a Genesis .bin.
std::string RomFile(const std::string& rom) { return rom.find('.') == std::string::npos ? rom + ".bin" : rom; }

class ScreensTest : public ::testing::TestWithParam<Screen> {};

TEST_P(ScreensTest, MatchesReference) {
  const Screen& s = GetParam();
  const std::string out = std::string(QUILLON_BINARY_DIR) + "/roms/" + s.name + ".screen.png";
  // The old screenshot is removed so that a run which writes none fails ReadPng here, instead of
  // comparing a picture left from an earlier run.
  std::remove(out.c_str());
  const std::string command = std::string(QUILLON_BINARY_DIR) + "/quillon --headless --no-debugger --frames " +
                              s.frames + " --screenshot " + out + " " + s.options + " " + QUILLON_BINARY_DIR +
                              "/roms/" + RomFile(s.rom) + " </dev/null";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;

  Image got, want;
  ASSERT_TRUE(ReadPng(out, got)) << out;
  const std::string reference = std::string(QUILLON_SOURCE_DIR) + "/tests/roms/references/" + s.name + ".png";
  ASSERT_TRUE(ReadPng(reference, want)) << "no reference " << reference
                                        << " (tools/update_rom_references.sh makes it)";
  ASSERT_EQ(got.width, want.width);
  ASSERT_EQ(got.height, want.height);
  std::size_t differing = 0, first = 0;
  for (std::size_t i = 0; i < got.rgb.size(); i += 3) {
    if (got.rgb[i] != want.rgb[i] || got.rgb[i + 1] != want.rgb[i + 1] || got.rgb[i + 2] != want.rgb[i + 2]) {
      // The post-increment means first is set only when the count was still zero, so it is the
      // earliest difference.
      if (!differing++) first = i / 3;
    }
  }
  EXPECT_EQ(differing, 0u) << "first differing pixel at (" << first % got.width << ", " << first / got.width << ")";
}

// Each case is named by its screen name, so every name in screens.txt must be a valid gtest name
// and must appear only once.
INSTANTIATE_TEST_SUITE_P(Cartridges, ScreensTest, ::testing::ValuesIn(ReadScreens()),
                         [](const auto& p) { return p.param.name; });

}  // namespace
