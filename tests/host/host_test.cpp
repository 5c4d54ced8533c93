// The shared host layer and the headless back end's scripting.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "support/headless_fixture.h"

namespace {

namespace fs = std::filesystem;
using host::headless::KeyRange;
using host::headless::ParseKeyScript;

class HostTest : public HeadlessTest {};

TEST_F(HostTest, KeyScriptsParseIntoRanges) {
  std::vector<KeyRange> ranges;
  std::string error;
  ASSERT_TRUE(ParseKeyScript("60-70:Enter,100-160:Right+A,5:num1+f4", ranges, error)) << error;
  ASSERT_EQ(ranges.size(), 3u);
  EXPECT_EQ(ranges[0].first, 60);
  EXPECT_EQ(ranges[0].last, 70);
  EXPECT_EQ(ranges[0].keys, std::vector<int>{host::VK_RETURN});
  EXPECT_EQ(ranges[1].keys, (std::vector<int>{host::VK_RIGHT, 'A'}));
  EXPECT_EQ(ranges[2].first, 5);
  EXPECT_EQ(ranges[2].last, 5);
  EXPECT_EQ(ranges[2].keys, (std::vector<int>{0x61, 0x73}));

  for (const char* bad : {"", "60-70", "70-60:A", "x:A", "1-2:Banana", "1-2:A+", "-3:A", "1-2:F13"}) {
    EXPECT_FALSE(ParseKeyScript(bad, ranges, error)) << bad;
    EXPECT_FALSE(error.empty());
  }
}

TEST_F(HostTest, ScriptedKeysAreHeldOverTheirFrames) {
  std::string error;
  ASSERT_TRUE(ParseKeyScript("2-3:Enter", backend.keyScript, error));
  backend.frameLimit.reset();
  std::vector<bool> held;
  for (int frame = 0; frame < 5; ++frame) {
    held.push_back(host::IsKeyDown(host::VK_RETURN));
    host::FrameCompleted();
  }
  EXPECT_EQ(held, (std::vector<bool>{false, false, true, true, false}));
}

TEST_F(HostTest, PathsResolveWithoutRegardToCase) {
  fs::create_directories("Roms/Genesis");
  WriteFile("Roms/Genesis/sonic.bin", {1});
  const std::string base = Dir().string();
  EXPECT_EQ(host::ResolvePath(base + "/ROMS/GENESIS/SONIC.BIN"), base + "/Roms/Genesis/sonic.bin");
  EXPECT_EQ(host::ResolvePath("ROMS/GENESIS/SONIC.BIN"), "Roms/Genesis/sonic.bin");
  // A new name keeps its case; only the existing directories are matched.
  EXPECT_EQ(host::ResolvePath("ROMS/GENESIS/SONIC.gs0"), "Roms/Genesis/SONIC.gs0");
  // An exact match wins over a case-blind one.
  WriteFile("Roms/Genesis/SONIC.BIN", {2});
  EXPECT_EQ(host::ResolvePath("ROMS/GENESIS/SONIC.BIN"), "Roms/Genesis/SONIC.BIN");
  // Reading refuses what is not a regular file.
  EXPECT_EQ(host::OpenFile("ROMS", "rb"), nullptr);
}

TEST_F(HostTest, QuitIsTakenAfterTheMessagesBeforeIt) {
  host::PostMessage(1, host::WM_COMMAND, 7, 0);
  host::PostQuitMessage(3);
  host::PostMessage(1, host::WM_CHAR, '+', 0);
  host::Message m;
  ASSERT_TRUE(host::PeekMessage(m));
  EXPECT_EQ(m.message, host::WM_COMMAND);
  ASSERT_TRUE(host::PeekMessage(m));
  EXPECT_EQ(m.message, host::WM_QUIT);
  EXPECT_EQ(m.wParam, 3u);
  ASSERT_TRUE(host::PeekMessage(m));
  EXPECT_FALSE(host::PeekMessage(m));
}

TEST_F(HostTest, SoundLocksWrapAndWritesAreRecordedInOrder) {
  host::AudioDevice* device = host::AudioCreateDevice();
  ASSERT_TRUE(host::AudioCreatePrimary(device));
  host::AudioBuffer* buffer = host::AudioCreateBuffer(device, 22050, 8);
  ASSERT_NE(buffer, nullptr);
  void *first, *second;
  std::uint32_t firstBytes, secondBytes;
  ASSERT_TRUE(host::AudioLock(buffer, 6, 4, first, firstBytes, second, secondBytes));
  EXPECT_EQ(firstBytes, 2u);
  EXPECT_EQ(secondBytes, 2u);
  std::memcpy(first, "ab", 2);
  std::memcpy(second, "cd", 2);
  host::AudioUnlock(buffer, first, firstBytes, second, secondBytes);
  EXPECT_EQ(backend.RecordedSound(), (std::vector<std::uint8_t>{'a', 'b', 'c', 'd'}));
  EXPECT_FALSE(host::AudioLock(buffer, 8, 4, first, firstBytes, second, secondBytes));
  host::AudioReleaseBuffer(buffer);
  host::AudioReleasePrimary(device);
  host::AudioReleaseDevice(device);
  EXPECT_EQ(backend.SoundBuffersAlive(), 0);
}

TEST_F(HostTest, SoundIsKeptOnlyWhenAskedAndHandedToTheRecorderAsItIsWritten) {
  host::headless::WavRecorder recorder;
  std::string error;
  ASSERT_TRUE(recorder.Open("run.wav", error)) << error;
  backend.keepSound = false;  // what a batch run does
  backend.soundRecorder = &recorder;
  host::AudioDevice* device = host::AudioCreateDevice();
  ASSERT_TRUE(host::AudioCreatePrimary(device));
  host::AudioBuffer* buffer = host::AudioCreateBuffer(device, 11025, 8);
  void *first, *second;
  std::uint32_t firstBytes, secondBytes;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(host::AudioLock(buffer, 0, 8, first, firstBytes, second, secondBytes));
    std::memset(first, 'a' + i, firstBytes);
    host::AudioUnlock(buffer, first, firstBytes, second, secondBytes);
  }
  EXPECT_TRUE(backend.RecordedSound().empty());
  ASSERT_TRUE(recorder.Finish(22050, error)) << error;
  EXPECT_EQ(fs::file_size("run.wav"), host::headless::kWavHeaderBytes + 24);
  host::AudioReleaseBuffer(buffer);
  host::AudioReleasePrimary(device);
  host::AudioReleaseDevice(device);
}

TEST_F(HostTest, ConsoleInputEndsInQuitForEver) {
  backend.SetConsoleInput("t\n");
  std::string keys;
  for (int i = 0; i < 6; ++i) keys += static_cast<char>(host::ConsoleReadKey());
  EXPECT_EQ(keys, "t\nq\rq\r");
}

TEST_F(HostTest, PresentedPictureConvertsFromEachDepth) {
  struct Case {
    int depth;
    std::vector<std::uint8_t> pixel;  // little-endian host pixel
    std::vector<std::uint8_t> rgb;
  };
  const Case cases[] = {
      {15, {0x9C, 0x73}, {0xE0, 0xE0, 0xE0}},
      {16, {0x1C, 0xE7}, {0xE0, 0xE0, 0xE0}},
      {24, {0xE0, 0xC0, 0xA0}, {0xA0, 0xC0, 0xE0}},
      {32, {0xE0, 0xC0, 0xA0, 0x00}, {0xA0, 0xC0, 0xE0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    host::headless::Picture picture;
    picture.width = picture.height = 1;
    picture.format.bitsPerPixel = c.depth;
    picture.pixels = c.pixel;
    EXPECT_EQ(picture.ToRgb(), c.rgb);
  }
}

}  // namespace
