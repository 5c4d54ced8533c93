// The whole program in batch use: build/quillon --headless on files in a
// temporary directory, checking exit status, messages and files left behind.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/headless_fixture.h"
#include "support/zip_builder.h"

namespace {

namespace fs = std::filesystem;

struct RunResult {
  int status = -1;
  std::string err;
};

class CommandLineTest : public HeadlessTest {
 protected:
  RunResult Run(const std::string& arguments) {
    const std::string command = std::string(QUILLON_BINARY_DIR) + "/quillon " + arguments +
                                " </dev/null >out.txt 2>err.txt";
    RunResult result;
    const int raw = std::system(command.c_str());
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in("err.txt");
    std::stringstream text;
    text << in.rdbuf();
    result.err = text.str();
    return result;
  }
};

TEST_F(CommandLineTest, ZippedImageIsExtractedLoadedAndDeleted) {
  ASSERT_TRUE(WriteZip("X.zip", {{"README.TXT", Pattern(50)}, {"GAME.BIN", TinyCartridge(8192)}}));
  const RunResult run = Run("--headless --frames 1 X.zip");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_FALSE(fs::exists("GAME.BIN"));
  EXPECT_TRUE(fs::exists("X.zip"));
}

TEST_F(CommandLineTest, ImagesThatCannotBeLoadedEndWithTheirMessageAndStatusOne) {
  WriteFile("empty.bin", {});
  WriteFile("bad.zip", Pattern(100));
  ASSERT_TRUE(WriteZip("none.zip", {{"README.TXT", Pattern(50)}}));
  struct Case {
    const char* file;
    const char* message;
  };
  const Case cases[] = {
      {"missing.bin", "Quillon .51a: Error Opening File\n"},
      {"empty.bin", "Quillon .51a: Error Reading File\n"},
      {"bad.zip", "Quillon .51a: Error Opening zip: BAD.ZIP\n"},
      {"none.zip", "Quillon .51a: Zip Error: file contains no known images.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const RunResult run = Run(std::string("--headless --frames 1 ") + c.file);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.message);
  }
}

TEST_F(CommandLineTest, BadCommandLinesEndWithStatusTwo) {
  for (const char* arguments : {"--bogus", "--headless --frames", "--frames ten a.bin", "--frames -1 a.bin",
                                "a.bin b.bin", "--region uk a.bin", "--region US a.bin", "--headless --region"}) {
    SCOPED_TRACE(arguments);
    const RunResult run = Run(arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("quillon: "), std::string::npos);
  }
  const RunResult longPath = Run("--headless " + std::string(300, 'a') + ".bin");
  EXPECT_EQ(longPath.status, 2);
  EXPECT_NE(longPath.err.find("longer than 255"), std::string::npos);
}

TEST_F(CommandLineTest, HelpListsTheOptions) {
  EXPECT_EQ(Run("--help").status, 0);
  std::ifstream in("out.txt");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("--headless"), std::string::npos);
  EXPECT_NE(text.str().find("--frames N"), std::string::npos);
}

}  // namespace
