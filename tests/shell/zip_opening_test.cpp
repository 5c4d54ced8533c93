// Images inside ZIP archives.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "genesis/genesis.h"
#include "sms/sms.h"
#include "support/headless_fixture.h"
#include "support/zip_builder.h"

namespace {

namespace fs = std::filesystem;

class ZipOpeningTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    OpenMainWindow();
    shell.batch = true;  // a failed load does not start its console
  }

  // Opens the archive through the dialog, as the user would.
  int Open(const std::string& path) {
    backend.AnswerDialog(path);
    return OpenRomFile(shell.mainWindow);
  }
};

TEST_F(ZipOpeningTest, FirstKnownMemberIsExtractedLoadedAndDeleted) {
  const auto image = TinyCartridge(4096, 7);
  ASSERT_TRUE(WriteZip("x.zip", {{"README.TXT", Pattern(100)}, {"game.bin", image}}));
  EXPECT_EQ(Open("x.zip"), 0);

  auto* driver = dynamic_cast<GenesisDriver*>(shell.currentDriver);
  ASSERT_NE(driver, nullptr);
  EXPECT_STREQ(driver->path, "GAME.BIN");  // the bare member name, upper case
  EXPECT_TRUE(shell.lastLoadSucceeded);
  EXPECT_EQ(backend.FramesCompleted(), 1);  // the console ran
  EXPECT_FALSE(fs::exists("GAME.BIN"));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(ZipOpeningTest, FirstMatchInDirectoryOrderWins) {
  ASSERT_TRUE(WriteZip("x.zip", {{"A.GG", Pattern(1024)}, {"B.SMD", Pattern(17000)}}));
  EXPECT_EQ(Open("x.zip"), 0);
  EXPECT_NE(dynamic_cast<MasterSystemDriver*>(shell.currentDriver), nullptr);
  EXPECT_FALSE(fs::exists("A.GG"));
}

TEST_F(ZipOpeningTest, ArchiveFailuresShowTheirMessages) {
  const std::string noImages = "Zip Error: file contains no known images.";
  struct Case {
    const char* what;
    std::vector<ZipMember> members;
    int result;
    std::string message;
  };
  const Case cases[] = {
      {"only .SC (not accepted inside an archive)", {{"GAME.SC", Pattern(100)}}, 0, noImages},
      {"only .ZIP", {{"INNER.ZIP", Pattern(100)}}, 0, noImages},
      {"no extension", {{"GAMEBIN", Pattern(100)}}, 0, noImages},
      {"member of size 0", {{"GAME.BIN", {}}}, 0, noImages},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    backend.ClearMessageBoxes();
    ASSERT_TRUE(WriteZip("x.zip", c.members));
    EXPECT_EQ(Open("x.zip"), c.result);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], c.message);
    EXPECT_EQ(backend.MessageBoxes()[0].caption, kProgramCaption);
    fs::remove("x.zip");
  }
}

TEST_F(ZipOpeningTest, ZeroSizeMemberLeavesItsDriverCurrentWithoutRunning) {
  ASSERT_TRUE(WriteZip("x.zip", {{"GAME.BIN", {}}}));
  EXPECT_EQ(Open("x.zip"), 0);
  EXPECT_NE(dynamic_cast<GenesisDriver*>(shell.currentDriver), nullptr);
  EXPECT_FALSE(shell.lastLoadSucceeded);
}

TEST_F(ZipOpeningTest, BrokenArchivesAreReportedAndNothingIsLeftBehind) {
  // Not an archive at all, and an archive cut in half (its directory is lost).
  WriteFile("notzip.zip", Pattern(5000));
  ASSERT_TRUE(WriteZip("whole.zip", {{"GAME.BIN", Pattern(20000)}}));
  const auto whole = fs::file_size("whole.zip");
  fs::copy_file("whole.zip", "cut.zip");
  fs::resize_file("cut.zip", whole / 2);

  for (const char* name : {"notzip.zip", "cut.zip", "missing.zip"}) {
    SCOPED_TRACE(name);
    backend.ClearMessageBoxes();
    EXPECT_EQ(Open(name), -1);
    ASSERT_EQ(Messages().size(), 1u);
    std::string upper = name;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(Messages()[0], "Error Opening zip: " + upper);
  }
  EXPECT_FALSE(fs::exists("GAME.BIN"));
}

TEST_F(ZipOpeningTest, CrcErrorIsReportedAndNothingIsExtracted) {
  auto data = Pattern(3000);
  ASSERT_TRUE(WriteZip("x.zip", {{"GAME.BIN", data, /*stored=*/true}}));
  // Stored data follows the 30-byte local header and the name: flip one of its bytes.
  std::fstream file("x.zip", std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(30 + 8 + 100);
  file.put(static_cast<char>(data[100] ^ 0xFF));
  file.close();

  EXPECT_EQ(Open("x.zip"), -1);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], "Zip Error: CRC failure on zip file.");
  EXPECT_FALSE(fs::exists("GAME.BIN"));
  EXPECT_FALSE(shell.lastLoadSucceeded);
}

TEST_F(ZipOpeningTest, MemberNamesCannotWriteOutsideTheCurrentDirectory) {
  fs::create_directory("work");
  fs::current_path("work");
  ASSERT_TRUE(WriteZip("x.zip", {{"../../ESCAPE.BIN", TinyCartridge(2048)}}));
  EXPECT_EQ(Open("x.zip"), 0);
  EXPECT_TRUE(shell.lastLoadSucceeded);
  EXPECT_FALSE(fs::exists("../ESCAPE.BIN"));
  EXPECT_FALSE(fs::exists("../../ESCAPE.BIN"));
  EXPECT_FALSE(fs::exists("ESCAPE.BIN"));  // extracted here, then deleted
  auto* driver = dynamic_cast<GenesisDriver*>(shell.currentDriver);
  ASSERT_NE(driver, nullptr);
  EXPECT_STREQ(driver->path, "ESCAPE.BIN");
}

TEST_F(ZipOpeningTest, AnExistingFileIsNeverReplacedOrDeleted) {
  WriteFile("GAME.BIN", {1, 2, 3});
  ASSERT_TRUE(WriteZip("x.zip", {{"GAME.BIN", Pattern(2048)}}));
  EXPECT_EQ(Open("x.zip"), -1);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("already exists"), std::string::npos);
  EXPECT_EQ(fs::file_size("GAME.BIN"), 3u);
}

TEST_F(ZipOpeningTest, OverlongMemberNamesAreSkipped) {
  const std::string longName = std::string(130, 'A') + ".BIN";
  ASSERT_TRUE(WriteZip("x.zip", {{longName, Pattern(100)}, {"SHORT.SMS", Pattern(1024)}}));
  EXPECT_EQ(Open("x.zip"), 0);
  EXPECT_NE(dynamic_cast<MasterSystemDriver*>(shell.currentDriver), nullptr);
}

TEST_F(ZipOpeningTest, FailedLoadStillDeletesTheExtractedFile) {
  // An .SMD member without one whole block loads nothing.
  ASSERT_TRUE(WriteZip("x.zip", {{"GAME.SMD", Pattern(600)}}));
  EXPECT_EQ(Open("x.zip"), 0);
  EXPECT_FALSE(shell.lastLoadSucceeded);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Error Reading File"});
  EXPECT_FALSE(fs::exists("GAME.SMD"));
}

}  // namespace
