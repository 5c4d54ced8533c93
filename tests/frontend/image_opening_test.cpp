// Opening the image the user chose: the console its extension picks, the
// file found, and images inside ZIP archives, with the messages of each
// failure.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "resources/resources.h"
#include "support/fake_machine.h"
#include "support/test_files.h"
#include "support/zip_builder.h"

namespace {

namespace fs = std::filesystem;
using quillon::Console;
using quillon::frontend::Image;

// Opens against the temporary directory; reporter collects each message shown, with its caption.
class ImageOpeningTest : public TempDirTest {
 protected:
  // Opens as the user's choice; false when nothing could be read.
  bool Open(const std::string& chosen) {
    // English resources, so the messages compared are the English ones.
    return quillon::frontend::OpenImage(chosen, image, reporter, resources::kEnglish);
  }
  std::vector<std::string> Messages() const { return reporter.Texts(); }

  Image image;
  RecordingReporter reporter;
};

// Sets a 32-bit field of every ZIP header with this signature (local file
// headers 0x04034b50, central directory entries 0x02014b50) at offset `at`.
void PatchZipHeaders(const std::string& path, std::uint32_t signature, std::size_t at, std::uint32_t value) {
  // One stream both reads and writes, so the file is patched in place.
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  // The whole file is read once; the scan runs over this copy while the writes go to the file.
  std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // i + at + 4 <= size keeps the patched field inside the file.
  for (std::size_t i = 0; i + at + 4 <= bytes.size(); ++i) {
    std::uint32_t here = 0;
    // Assembles the four bytes at i as a little-endian value, the byte order ZIP uses for its
    // fields.
    for (int b = 3; b >= 0; --b) here = here << 8 | static_cast<std::uint8_t>(bytes[i + b]);
    if (here != signature) continue;
    file.seekp(static_cast<std::streamoff>(i + at));
    // Writes value low byte first, in the same order.
    for (int b = 0; b < 4; ++b) file.put(static_cast<char>(value >> (8 * b)));
  }
}

TEST_F(ImageOpeningTest, ExtensionChoosesTheConsole) {
  struct Case {
    const char* name;
    std::optional<Console> console;
  };
  // Extensions match regardless of case and only as the last extension of the file's name:
  // game.bin.txt is refused, so is a name whose directory ends in .bin, and ".bin" alone has no
  // extension.
  const Case cases[] = {
      {"game.bin", Console::kGenesis},      {"GAME.SMD", Console::kGenesis},  {"game.sms", Console::kMasterSystem},
      {"game.gg", Console::kGameGear},      {"game.sg", Console::kSg1000},    {"game.sc", Console::kSg1000},
      {"game.md", Console::kGenesis},       {"GAME.GEN", Console::kGenesis},  {"game.Md", Console::kGenesis},
      {"game.txt", std::nullopt},           {"game", std::nullopt},           {"game.bin.txt", std::nullopt},
      {"dir.bin/game", std::nullopt},       {"x.smd/game", std::nullopt},     {".bin", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Creates the parent for names like dir.bin/game; a bare name has no parent, so "." is used.
    fs::create_directories(fs::path(c.name).parent_path().empty() ? "." : fs::path(c.name).parent_path());
    WriteFile(c.name, Pattern(1024));
    reporter.shown.clear();
    EXPECT_EQ(Open(c.name), c.console.has_value());
    if (c.console) {
      EXPECT_EQ(image.console, *c.console);
      EXPECT_EQ(image.bytes, Pattern(1024));
      EXPECT_EQ(image.path, c.name);
      EXPECT_TRUE(Messages().empty());
    } else {
      // The user learns which files would have opened.
      ASSERT_EQ(Messages().size(), 1u);
      EXPECT_EQ(reporter.shown[0].caption, quillon::frontend::kProgramCaption);
      EXPECT_NE(Messages()[0].find(c.name), std::string::npos);
      // The message lists each accepted extension, .ZIP included.
      for (const char* accepted : {".BIN", ".MD", ".GEN", ".SMD", ".SMS", ".GG", ".SG", ".SC", ".ZIP"}) {
        EXPECT_NE(Messages()[0].find(accepted), std::string::npos) << accepted;
      }
    }
    fs::remove(c.name);
  }
}

TEST_F(ImageOpeningTest, TheFileNamedIsOpenedAndOnlyAMissingOneIsMatchedWithoutCase) {
  fs::create_directories("case");
  WriteFile("case/game.bin", Pattern(100, 1));
  WriteFile("case/Game.bin", Pattern(100, 2));
  // The seed given to Pattern tells which file was read.
  WriteFile("case/Other.bin", Pattern(100, 3));
  struct Case {
    const char* asked;
    const char* opened;
    std::uint8_t seed;
  };
  // An exact name is opened even when another file differs from it only in case; only
  // CASE/other.BIN, which exists under no exact name, is matched without case, in the directory
  // and the file name alike.
  const Case cases[] = {
      {"case/game.bin", "case/game.bin", 1},
      {"case/Game.bin", "case/Game.bin", 2},
      {"CASE/other.BIN", "case/Other.bin", 3},  // nothing under that name: the one that differs in case
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    ASSERT_TRUE(Open(c.asked));
    EXPECT_EQ(image.path, c.opened);  // its files are named after the file found
    EXPECT_EQ(image.bytes, Pattern(100, c.seed));
  }
}

TEST_F(ImageOpeningTest, FilesThatCannotBeReadAreToldAndOverlongPathsRefused) {
  fs::create_directory("folder.bin");
  for (const char* empty : {"empty.bin", "empty.sms", "empty.gg", "empty.sg"}) WriteFile(empty, {});
  struct Case {
    std::string chosen;
    const char* message;
  };
  // Each message carries the path exactly as typed (./Missing.BIN keeps its case) and the system's
  // reason.
  const Case cases[] = {
      // The file as the user named it, and the reason.
      {"missing.bin", "Error Opening File: missing.bin (No such file or directory)"},
      {"./Missing.BIN", "Error Opening File: ./Missing.BIN (No such file or directory)"},
      {"folder.bin", "Error Opening File: folder.bin (Is a directory)"},
      {"empty.bin", "Error Reading File: empty.bin (the file is empty)"},
      {"empty.sms", "Error Reading File: empty.sms (the file is empty)"},
      {"empty.gg", "Error Reading File: empty.gg (the file is empty)"},
      {"empty.sg", "Error Reading File: empty.sg (the file is empty)"},
      {std::string(252, 'a') + ".bin", "The path is longer than 255 characters and cannot be opened:\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    reporter.shown.clear();
    EXPECT_FALSE(Open(c.chosen));
    ASSERT_EQ(Messages().size(), 1u);
    // Only the start is compared, so the overlong case need not spell out the path after the
    // newline.
    EXPECT_EQ(Messages()[0].substr(0, std::string(c.message).size()), c.message);
  }
}

TEST_F(ImageOpeningTest, FirstKnownMemberIsReadIntoMemoryAndNamesItsFilesAfterTheArchive) {
  const auto image1 = TinyCartridge(4096, 7);
  // README.TXT comes first but has no known extension and is skipped.
  ASSERT_TRUE(WriteZip("x.zip", {{"README.TXT", Pattern(100)}, {"game.bin", image1}}));
  ASSERT_TRUE(Open("x.zip"));
  EXPECT_EQ(image.console, Console::kGenesis);
  EXPECT_EQ(image.bytes, image1);
  EXPECT_EQ(image.path, "x.zip");  // what belongs to the image lies beside the archive
  EXPECT_EQ(image.memberName, "game.bin");
  // The member is read into memory and no file is extracted.
  EXPECT_EQ(Files(), std::set<std::string>{"x.zip"});
  EXPECT_TRUE(Messages().empty());

  // The first match in directory order wins; overlong member names are skipped.
  ASSERT_TRUE(WriteZip("y.zip", {{std::string(130, 'A') + ".BIN", Pattern(100)}, {"A.GG", Pattern(1024)},
                                 {"B.SMD", Pattern(17000)}}));
  ASSERT_TRUE(Open("y.zip"));
  // The 134-character name is skipped although .BIN is known, so A.GG, the next member, decides
  // the console before B.SMD is reached.
  EXPECT_EQ(image.console, Console::kGameGear);
  // Members ending in .MD and .gen are taken as Genesis too.
  for (const char* member : {"GAME.MD", "game.gen"}) {
    ASSERT_TRUE(WriteZip("z.zip", {{member, TinyCartridge(2048)}}));
    ASSERT_TRUE(Open("z.zip")) << member;
    EXPECT_EQ(image.console, Console::kGenesis) << member;
    fs::remove("z.zip");
  }
}

TEST_F(ImageOpeningTest, ArchiveFailuresShowTheirMessages) {
  const std::string noImages = "Zip Error: file contains no known images.";
  // 5000 bytes of pattern have no ZIP structure.
  WriteFile("notzip.zip", Pattern(5000));
  ASSERT_TRUE(WriteZip("whole.zip", {{"GAME.BIN", Pattern(20000)}}));
  fs::copy_file("whole.zip", "cut.zip");
  fs::resize_file("cut.zip", fs::file_size("whole.zip") / 2);  // its directory is lost
  ASSERT_TRUE(WriteZip("sc.zip", {{"GAME.SC", Pattern(100)}}));  // .SC is not taken inside an archive
  // A ZIP inside the archive is not opened in turn.
  ASSERT_TRUE(WriteZip("inner.zip", {{"INNER.ZIP", Pattern(100)}}));
  // A name without a dot has no extension.
  ASSERT_TRUE(WriteZip("bare.zip", {{"GAMEBIN", Pattern(100)}}));
  // A directory named like an image does not count; the member's own name, README, has no known
  // extension.
  ASSERT_TRUE(WriteZip("folder.zip", {{"ROMS.BIN/README", Pattern(100)}}));
  // An empty member counts as no known image rather than as an empty file.
  ASSERT_TRUE(WriteZip("empty.zip", {{"GAME.BIN", {}}}));
  // The fourth field gives a password, so the member is encrypted.
  ASSERT_TRUE(WriteZip("secret.zip", {{"GAME.BIN", TinyCartridge(4096), false, "password"}}));
  ASSERT_TRUE(WriteZip("short.zip", {{"GAME.BIN", TinyCartridge(4096)}}));
  // Data shorter than the size the archive declares for it.
  PatchZipHeaders("short.zip", 0x04034b50, 22, 8192);
  PatchZipHeaders("short.zip", 0x02014b50, 24, 8192);
  auto data = Pattern(3000);
  ASSERT_TRUE(WriteZip("crc.zip", {{"GAME.BIN", data, /*stored=*/true}}));
  {
    // Stored data follows the 30-byte local header and the name: flip one of its bytes.
    std::fstream file("crc.zip", std::ios::in | std::ios::out | std::ios::binary);
    // 30 + 8 (the length of "GAME.BIN") + 100 reaches data[100], which is flipped so the stored
    // CRC no longer matches.
    file.seekp(30 + 8 + 100);
    file.put(static_cast<char>(data[100] ^ 0xFF));
  }
  struct Case {
    const char* archive;
    std::string message;
  };
  // A file that does not exist gives the same open error as a damaged archive.
  const Case cases[] = {
      {"notzip.zip", "Error Opening zip: notzip.zip"},
      {"cut.zip", "Error Opening zip: cut.zip"},
      {"missing.zip", "Error Opening zip: missing.zip"},
      {"sc.zip", noImages},
      {"inner.zip", noImages},
      {"bare.zip", noImages},
      {"folder.zip", noImages},
      {"empty.zip", noImages},
      {"secret.zip", "Zip Error: GAME.BIN is encrypted, and encrypted archives cannot be opened."},
      {"short.zip", "Zip Error: Unexpected EOF."},
      {"crc.zip", "Zip Error: CRC failure on zip file."},
  };
  // The file list taken before the loop shows that no case extracted anything.
  const auto before = Files();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive);
    reporter.shown.clear();
    EXPECT_FALSE(Open(c.archive));
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    EXPECT_EQ(reporter.shown[0].caption, quillon::frontend::kProgramCaption);
  }
  EXPECT_EQ(Files(), before) << "nothing is extracted";
}

TEST_F(ImageOpeningTest, MemberNamesAndFilesOfTheSameNameDoNotMatter) {
  // A member named to climb out of the folder, and a file named like a
  // member: nothing is written, replaced or deleted.
  WriteFile("GAME.BIN", {1, 2, 3});
  // Member names are not used as paths: a name climbing with ../../ creates nothing outside, and a
  // member sharing a file's name leaves that three-byte file as it was.
  for (const char* member : {"../../ESCAPE.BIN", "GAME.BIN"}) {
    SCOPED_TRACE(member);
    ASSERT_TRUE(WriteZip("x.zip", {{member, TinyCartridge(2048)}}));
    const auto before = Files();
    EXPECT_TRUE(Open("x.zip"));
    EXPECT_EQ(image.bytes, TinyCartridge(2048));
    EXPECT_EQ(Files(), before);
    EXPECT_FALSE(fs::exists("../ESCAPE.BIN"));
    EXPECT_EQ(fs::file_size("GAME.BIN"), 3u);
    fs::remove("x.zip");
  }
}

TEST_F(ImageOpeningTest, ArchiveMessagesComeInEnglishWhateverTheLanguage) {
  ASSERT_TRUE(WriteZip("none.zip", {{"README.TXT", Pattern(50)}}));
  // The German resources are passed, yet the archive message stays in English.
  EXPECT_FALSE(quillon::frontend::OpenImage("none.zip", image, reporter, resources::kGerman));
  EXPECT_EQ(Messages(), std::vector<std::string>{"Zip Error: file contains no known images."});
}

}  // namespace
