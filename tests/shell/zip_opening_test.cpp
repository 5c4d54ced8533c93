// Images inside ZIP archives.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "genesis/genesis_driver.h"
#include "sms/sms_driver.h"
#include "support/headless_fixture.h"
#include "support/zip_builder.h"

namespace {

namespace fs = std::filesystem;

// The fixture opens the main window before each test and sets batch mode. Each test opens an
// archive the way the user would: it answers the file dialog first and then runs the opener.
// Afterwards it checks the shell's current driver, the message boxes and the test directory's
// listing.
class ZipOpeningTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    OpenMainWindow();
    shell.batch = true;  // a failed load does not start its console
  }

  // Opens the archive through the dialog, as the user would.
  int Open(const std::string& path) {
    // The answer is queued before OpenRomFile shows its dialog. The opener's return code, 0 or -1
    // in these tests, is passed straight back.
    backend.AnswerDialog(path);
    return OpenRomFile(shell.mainWindow);
  }

  // The names in the test directory (reading a member must add none).
  static std::set<std::string> Listing() {
    std::set<std::string> names;
    // Only the current directory is listed, without descending into folders, and only file names
    // are kept, so a set comparison shows any file added or removed.
    for (const auto& entry : fs::directory_iterator(".")) names.insert(entry.path().filename().string());
    return names;
  }
};

// Sets a 32-bit field of every ZIP header with this signature (local file
// headers 0x04034b50, central directory entries 0x02014b50) at offset `at`.
void PatchZipHeaders(const std::string& path, std::uint32_t signature, std::size_t at, std::uint32_t value) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // Every byte offset is tried as a header start, and the bound keeps the whole 4-byte field at
  // offset `at` inside the file.
  for (std::size_t i = 0; i + at + 4 <= bytes.size(); ++i) {
    std::uint32_t here = 0;
    // The bytes are assembled little-endian, as ZIP stores them: 50 4B 03 04 at i gives
    // 0x04034b50.
    for (int b = 3; b >= 0; --b) here = here << 8 | static_cast<std::uint8_t>(bytes[i + b]);
    if (here != signature) continue;
    file.seekp(static_cast<std::streamoff>(i + at));
    // The new value is written low byte first, matching the order read above.
    for (int b = 0; b < 4; ++b) file.put(static_cast<char>(value >> (8 * b)));
  }
}

TEST_F(ZipOpeningTest, FirstKnownMemberIsLoadedFromMemoryAndNothingIsWritten) {
  const auto image = TinyCartridge(4096, 7);
  ASSERT_TRUE(WriteZip("x.zip", {{"README.TXT", Pattern(100)}, {"game.bin", image}}));
  EXPECT_EQ(Open("x.zip"), 0);

  auto* driver = dynamic_cast<GenesisDriver*>(shell.currentDriver);
  ASSERT_NE(driver, nullptr);
  EXPECT_STREQ(driver->path, "x.zip");  // what belongs to the image lies beside the archive
  // The save-state name comes from the archive's name, not from the member, so x.zip gives x.gs0.
  EXPECT_EQ(SaveStateFileName(driver->path), "x.gs0");
  EXPECT_TRUE(shell.lastLoadSucceeded);
  EXPECT_EQ(backend.FramesCompleted(), 1);  // the console ran
  ASSERT_NE(driver->machine(), nullptr);
  // The 68000 reads words big-endian, so the high byte of the word at 0x100 is image byte 0x100.
  // This shows the member's bytes reached the machine.
  EXPECT_EQ(driver->machine()->debug_cpu(0)->peek_word(0x100) >> 8, image[0x100]);
  EXPECT_EQ(Listing(), std::set<std::string>{"x.zip"});
  EXPECT_TRUE(Messages().empty());
}

// Both archives hold a member of the same name, yet each state file is named after its archive, so
// neither state overwrites the other.
TEST_F(ZipOpeningTest, ArchivesHoldingTheSameMemberKeepStatesOfTheirOwn) {
  ASSERT_TRUE(WriteZip("a.zip", {{"GAME.BIN", TinyCartridge(2048, 1)}}));
  ASSERT_TRUE(WriteZip("b.zip", {{"GAME.BIN", TinyCartridge(2048, 2)}}));
  for (const char* archive : {"a.zip", "b.zip"}) {
    ASSERT_EQ(Open(archive), 0);
    auto* driver = dynamic_cast<GenesisDriver*>(shell.currentDriver);
    ASSERT_NE(driver, nullptr);
    ASSERT_NE(driver->machine(), nullptr);
    ASSERT_TRUE(SaveState(*driver->machine(), driver->path));
  }
  EXPECT_EQ(Listing(), (std::set<std::string>{"a.gs0", "a.zip", "b.gs0", "b.zip"}));
}

// A.GG comes first in the archive's directory, so the Master System driver takes it, even though
// B.SMD would also be accepted.
TEST_F(ZipOpeningTest, FirstMatchInDirectoryOrderWins) {
  ASSERT_TRUE(WriteZip("x.zip", {{"A.GG", Pattern(1024)}, {"B.SMD", Pattern(17000)}}));
  EXPECT_EQ(Open("x.zip"), 0);
  EXPECT_NE(dynamic_cast<MasterSystemDriver*>(shell.currentDriver), nullptr);
  EXPECT_EQ(Listing(), std::set<std::string>{"x.zip"});
}

TEST_F(ZipOpeningTest, ArchiveFailuresShowTheirMessages) {
  const std::string noImages = "Zip Error: file contains no known images.";
  struct Case {
    const char* what;
    std::vector<ZipMember> members;
    int result;
    std::string message;
  };
  // None of these archives holds an openable member, yet the opener still returns 0. The only sign
  // of failure is the single message, shown under the program's caption.
  const Case cases[] = {
      {"only .SC (not accepted inside an archive)", {{"GAME.SC", Pattern(100)}}, 0, noImages},
      {"only .ZIP", {{"INNER.ZIP", Pattern(100)}}, 0, noImages},
      {"no extension", {{"GAMEBIN", Pattern(100)}}, 0, noImages},
      {"an extension only in a folder's name", {{"ROMS.BIN/README", Pattern(100)}}, 0, noImages},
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
    // Removing the archive lets the next case write its own from scratch.
    fs::remove("x.zip");
  }
}

// A known extension still selects its driver, but an empty member leaves the load marked as
// failed.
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
  // The ZIP central directory lies at the end of the file, so keeping only the first half loses
  // it.
  fs::resize_file("cut.zip", whole / 2);

  for (const char* name : {"notzip.zip", "cut.zip", "missing.zip"}) {
    SCOPED_TRACE(name);
    backend.ClearMessageBoxes();
    // Unreadable or absent archives return -1, unlike archives that merely hold no known image,
    // which return 0.
    EXPECT_EQ(Open(name), -1);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], std::string("Error Opening zip: ") + name);
  }
  // A member is never extracted to disk, even when the archive fails.
  EXPECT_FALSE(fs::exists("GAME.BIN"));
}

TEST_F(ZipOpeningTest, CrcErrorIsReportedAndNothingIsExtracted) {
  auto data = Pattern(3000);
  ASSERT_TRUE(WriteZip("x.zip", {{"GAME.BIN", data, /*stored=*/true}}));
  // Stored data follows the 30-byte local header and the name: flip one of its bytes.
  std::fstream file("x.zip", std::ios::in | std::ios::out | std::ios::binary);
  // The offset adds 30 for the local header, 8 for the name "GAME.BIN" and 100 into the stored
  // data. This lands on data[100], which is written back inverted.
  file.seekp(30 + 8 + 100);
  file.put(static_cast<char>(data[100] ^ 0xFF));
  file.close();

  EXPECT_EQ(Open("x.zip"), -1);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], "Zip Error: CRC failure on zip file.");
  EXPECT_FALSE(fs::exists("GAME.BIN"));
  EXPECT_FALSE(shell.lastLoadSucceeded);
}

TEST_F(ZipOpeningTest, MemberNamesAndFilesOfTheSameNameDoNotMatter) {
  // A member named to climb out of the folder, and a file named like a
  // member: nothing is written, replaced or deleted.
  WriteFile("GAME.BIN", {1, 2, 3});
  // Both member names must load from memory, leaving the listing, the parent folder and the
  // existing 3-byte GAME.BIN untouched.
  for (const char* member : {"../../ESCAPE.BIN", "GAME.BIN"}) {
    SCOPED_TRACE(member);
    ASSERT_TRUE(WriteZip("x.zip", {{member, TinyCartridge(2048)}}));
    const auto before = Listing();
    EXPECT_EQ(Open("x.zip"), 0);
    EXPECT_TRUE(shell.lastLoadSucceeded);
    EXPECT_EQ(Listing(), before);
    EXPECT_FALSE(fs::exists("../ESCAPE.BIN"));
    EXPECT_EQ(fs::file_size("GAME.BIN"), 3u);
    fs::remove("x.zip");
  }
}

TEST_F(ZipOpeningTest, MembersThatCannotBeReadWholeAreReported) {
  // Encrypted data without its password, and data shorter than the size
  // the archive declares for it.
  ASSERT_TRUE(WriteZip("secret.zip", {{"GAME.BIN", TinyCartridge(4096), false, "password"}}));
  ASSERT_TRUE(WriteZip("short.zip", {{"GAME.BIN", TinyCartridge(4096)}}));
  // Offset 22 of a local header and offset 24 of a central entry hold the uncompressed size.
  // Setting both to 8192 declares more bytes than the member holds.
  PatchZipHeaders("short.zip", 0x04034b50, 22, 8192);
  PatchZipHeaders("short.zip", 0x02014b50, 24, 8192);
  struct Case {
    const char* archive;
    const char* message;
  };
  const Case cases[] = {
      {"secret.zip", "Zip Error: GAME.BIN is encrypted, and encrypted archives cannot be opened."},
      {"short.zip", "Zip Error: Unexpected EOF."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive);
    backend.ClearMessageBoxes();
    EXPECT_EQ(Open(c.archive), -1);
    EXPECT_FALSE(shell.lastLoadSucceeded);
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
  }
}

TEST_F(ZipOpeningTest, OverlongMemberNamesAreSkipped) {
  // The name is 134 characters long. That member is passed over and the next one, SHORT.SMS, loads
  // with the Master System driver.
  const std::string longName = std::string(130, 'A') + ".BIN";
  ASSERT_TRUE(WriteZip("x.zip", {{longName, Pattern(100)}, {"SHORT.SMS", Pattern(1024)}}));
  EXPECT_EQ(Open("x.zip"), 0);
  EXPECT_NE(dynamic_cast<MasterSystemDriver*>(shell.currentDriver), nullptr);
}

TEST_F(ZipOpeningTest, FailedLoadOfAMemberIsReportedAndLeavesNothing) {
  // An .SMD member whose header marks it, without one whole block.
  std::vector<std::uint8_t> smd(600, 0);
  // Bytes 8 and 9 set to 0xAA and 0xBB form the mark that makes the member read as an .SMD file.
  // 600 bytes fall short of one whole block.
  smd[8] = 0xAA;
  smd[9] = 0xBB;
  ASSERT_TRUE(WriteZip("x.zip", {{"GAME.SMD", smd}}));
  // A member that fails to load still returns 0. The failure shows only in lastLoadSucceeded and
  // the single "Error Reading File" message.
  EXPECT_EQ(Open("x.zip"), 0);
  EXPECT_FALSE(shell.lastLoadSucceeded);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Error Reading File"});
  EXPECT_EQ(Listing(), std::set<std::string>{"x.zip"});
}

TEST_F(ZipOpeningTest, NewExtensionsOpenInsideArchives) {
  // The lowercase "game.gen" is accepted as well, so the extension check in archives ignores case.
  for (const char* member : {"GAME.MD", "game.gen"}) {
    SCOPED_TRACE(member);
    ASSERT_TRUE(WriteZip("x.zip", {{member, TinyCartridge(2048)}}));
    EXPECT_EQ(Open("x.zip"), 0);
    EXPECT_NE(dynamic_cast<GenesisDriver*>(shell.currentDriver), nullptr);
    EXPECT_TRUE(shell.lastLoadSucceeded);
    fs::remove("x.zip");
  }
}

}  // namespace
