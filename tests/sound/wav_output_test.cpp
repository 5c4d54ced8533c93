// Recorded sound through the program: its --wav and --rate options. (The
// WAV file itself: frontend/outputs_test.cpp.)
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>


namespace {

namespace fs = std::filesystem;

// Reads the file in 4096-byte chunks until fread returns 0; a file that cannot be opened gives an
// empty vector, so the size checks below fail instead of reading past the end.
std::vector<std::uint8_t> ReadAll(const fs::path& path) {
  std::vector<std::uint8_t> bytes;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return bytes;
  std::uint8_t chunk[4096];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.insert(bytes.end(), chunk, chunk + got);
  std::fclose(file);
  return bytes;
}

// Little-endian 32-bit value at `at`; the caller must have at least at + 4 bytes. The top byte is
// widened to uint32_t before its 24-bit shift so the result stays unsigned. Example: bytes 0x11
// 0x2B 0x00 0x00 give 0x2B11 = 11025.
std::uint32_t Get32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

class WavOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id plus test name keeps concurrent runs and separate tests out of each other's
    // files; TearDown removes the directory and all in it.
    dir = fs::temp_directory_path() /
          ("quillon_wav_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

// ---- the program's options

int RunProgram(const std::string& arguments, std::string& errors, const fs::path& dir) {
  // The program's standard output is discarded and its standard error goes to this file, which is
  // read back into `errors` after the run.
  const fs::path errorFile = dir / "stderr.txt";
  const std::string command = std::string(QUILLON_BINARY_DIR) + "/quillon " + arguments + " >/dev/null 2>" +
                              errorFile.string();
  const int status = std::system(command.c_str());
  const auto text = ReadAll(errorFile);
  errors.assign(text.begin(), text.end());
  // -1 when the command did not end by exiting, for example when a signal killed it.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(WavOutputTest, RateOptionTakesOnlyTheMenuRates) {
  std::string errors;
  // A wrong rate, zero, a negative number, a word and trailing characters must each exit with 2
  // and list the accepted rates.
  for (const char* bad : {"44000", "0", "-8192", "fast", "8192x"}) {
    EXPECT_EQ(RunProgram(std::string("--headless --rate ") + bad, errors, dir), 2) << bad;
    EXPECT_NE(errors.find("--rate takes 8192, 11025, 22050, 44100 or 48000"), std::string::npos) << errors;
  }
  // An option given without its value also exits with 2.
  EXPECT_EQ(RunProgram("--headless --rate", errors, dir), 2);
  EXPECT_EQ(RunProgram("--headless --wav", errors, dir), 2);
}

TEST_F(WavOutputTest, WavOptionWritesTheRecordingAtTheChosenRate) {
  std::string errors;
  const fs::path path = dir / "run.wav";
  ASSERT_EQ(RunProgram("--headless --no-debugger --frames 2 --rate 11025 --wav " + path.string(), errors, dir), 0) << errors;
  const auto bytes = ReadAll(path);
  ASSERT_GE(bytes.size(), 44u);
  // In the 44-byte WAV header, offset 24 holds the sample rate and offset 40 the data size, which
  // must equal every byte after the header.
  EXPECT_EQ(Get32(bytes, 24), 11025u);
  EXPECT_EQ(Get32(bytes, 40), bytes.size() - 44);

  // The directory "missing" does not exist, so the write fails, with exit code 1 and the message.
  EXPECT_EQ(RunProgram("--headless --no-debugger --frames 2 --wav " + (dir / "missing/x.wav").string(), errors, dir), 1);
  EXPECT_NE(errors.find("could not write the sound"), std::string::npos) << errors;
}

}  // namespace
