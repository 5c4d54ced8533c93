// Recorded sound as a WAV file: the header, the data, safe replacement, and
// the --wav and --rate options of the program.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/headless/headless.h"
#include "support/file_size_limit.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> ReadAll(const fs::path& path) {
  std::vector<std::uint8_t> bytes;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return bytes;
  std::uint8_t chunk[4096];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.insert(bytes.end(), chunk, chunk + got);
  std::fclose(file);
  return bytes;
}

std::uint32_t Get32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

class WavOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("quillon_wav_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(WavOutputTest, HeaderDescribes16BitStereoPcm) {
  const auto h = host::headless::WavHeader(22050, 1000);
  const std::vector<std::uint8_t> expected = {
      'R', 'I', 'F', 'F', 0x0C, 0x04, 0, 0,  'W', 'A', 'V', 'E',  // RIFF size 36 + 1000
      'f', 'm', 't', ' ', 16, 0, 0, 0,  1, 0,  2, 0,             // PCM, 2 channels
      0x22, 0x56, 0, 0,                                          // 22050 Hz
      0x88, 0x58, 0x01, 0,                                       // 88200 bytes per second
      4, 0, 16, 0,                                               // block align 4, 16 bits
      'd', 'a', 't', 'a', 0xE8, 0x03, 0, 0,                      // 1000 bytes of data
  };
  EXPECT_EQ(std::vector<std::uint8_t>(h.begin(), h.end()), expected);
}

TEST_F(WavOutputTest, WritesTheSamplesAfterTheHeader) {
  const std::vector<std::uint8_t> samples = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};  // a partial pair at the end
  std::string error;
  const fs::path path = dir / "out.wav";
  ASSERT_TRUE(host::headless::WriteWav(path.string(), 8192, samples, error)) << error;
  const auto bytes = ReadAll(path);
  ASSERT_EQ(bytes.size(), 44u + 8);
  EXPECT_EQ(Get32(bytes, 4), 36u + 8);
  EXPECT_EQ(Get32(bytes, 24), 8192u);
  EXPECT_EQ(Get32(bytes, 40), 8u);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 44, bytes.end()),
            std::vector<std::uint8_t>(samples.begin(), samples.begin() + 8));
  EXPECT_FALSE(fs::exists(dir / "out.wav.part"));
}

TEST_F(WavOutputTest, FailedWriteLeavesTheOldFileAlone) {
  const fs::path path = dir / "keep.wav";
  { std::ofstream(path) << "precious"; }
  std::string error;
  {
    FileSizeLimit limit(100);  // no room for the new file, as on a full disk
    EXPECT_FALSE(host::headless::WriteWav(path.string(), 22050, std::vector<std::uint8_t>(4000), error));
  }
  EXPECT_NE(error.find("keep.wav"), std::string::npos) << error;
  EXPECT_EQ(ReadAll(path), (std::vector<std::uint8_t>{'p', 'r', 'e', 'c', 'i', 'o', 'u', 's'}));

  EXPECT_FALSE(host::headless::WriteWav((dir / "no/such/dir.wav").string(), 22050, {}, error));
  EXPECT_FALSE(host::headless::WriteWav((dir / "rate.wav").string(), 0, {}, error));
  EXPECT_FALSE(fs::exists(dir / "rate.wav"));
}

// ---- the program's options

int RunProgram(const std::string& arguments, std::string& errors, const fs::path& dir) {
  const fs::path errorFile = dir / "stderr.txt";
  const std::string command = std::string(QUILLON_BINARY_DIR) + "/quillon " + arguments + " >/dev/null 2>" +
                              errorFile.string();
  const int status = std::system(command.c_str());
  const auto text = ReadAll(errorFile);
  errors.assign(text.begin(), text.end());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(WavOutputTest, RateOptionTakesOnlyTheMenuRates) {
  std::string errors;
  for (const char* bad : {"44000", "0", "-8192", "fast", "8192x"}) {
    EXPECT_EQ(RunProgram(std::string("--headless --rate ") + bad, errors, dir), 2) << bad;
    EXPECT_NE(errors.find("--rate takes 8192, 11025, 22050, 44100 or 48000"), std::string::npos) << errors;
  }
  EXPECT_EQ(RunProgram("--headless --rate", errors, dir), 2);
  EXPECT_EQ(RunProgram("--headless --wav", errors, dir), 2);
}

TEST_F(WavOutputTest, WavOptionWritesTheRecordingAtTheChosenRate) {
  std::string errors;
  const fs::path path = dir / "run.wav";
  ASSERT_EQ(RunProgram("--headless --no-debugger --frames 2 --rate 11025 --wav " + path.string(), errors, dir), 0) << errors;
  const auto bytes = ReadAll(path);
  ASSERT_GE(bytes.size(), 44u);
  EXPECT_EQ(Get32(bytes, 24), 11025u);
  EXPECT_EQ(Get32(bytes, 40), bytes.size() - 44);

  EXPECT_EQ(RunProgram("--headless --no-debugger --frames 2 --wav " + (dir / "missing/x.wav").string(), errors, dir), 1);
  EXPECT_NE(errors.find("could not write the sound"), std::string::npos) << errors;
}

}  // namespace
