// Outputs written so that no file of the user's is lost, written through or
// mixed with another run's: what lies at the output's name decides how.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/host.h"
#include "support/file_size_limit.h"

namespace {

namespace fs = std::filesystem;

class OutputFileTest : public ::testing::Test {
 public:
  void SetUp() override {
    char pattern[] = "/tmp/quillon-output-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  // remove_all deletes links without following them, so it also clears the links, FIFOs and
  // read-only files the cases leave behind.
  void TearDown() override { fs::remove_all(dir); }

  std::string At(const std::string& name) const { return (dir / name).string(); }

  // Reads the whole file as bytes. A path that cannot be opened gives an empty string.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

  // Passes the text's bytes as one span, without copying them, and returns what ReplaceFile
  // answers; on failure `error` receives its message.
  static bool Replace(const std::string& path, const std::string& text, std::string& error) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    return host::ReplaceFile(path, {std::span<const std::uint8_t>(bytes, text.size())}, error);
  }

  // Holds names only, not paths, so it compares directly with the cases' sets. directory_iterator
  // never lists . or .., and it lists a link and its target each under its own name.
  std::set<std::string> Listing() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
  }

  fs::path dir;
};

// Each case prepares what lies at the output's name and writes "new" there. It then checks the
// listing, every entry's type, the untouched contents, the file that now holds "new", and the
// error of a refused write.
TEST_F(OutputFileTest, WhatLiesAtTheNameDecidesHowTheOutputIsWritten) {
  struct Case {
    const char* what;
    std::function<void(OutputFileTest&)> make;  // prepares the directory
    const char* output;                         // the name written
    bool written;
    const char* where;                          // the file that holds "new" afterwards
    std::set<std::string> listing;              // everything in the directory afterwards
  };
  const Case cases[] = {
      {"nothing yet", [](OutputFileTest&) {}, "out.png", true, "out.png", {"out.png"}},
      {"a file", [](OutputFileTest& t) { Write(t.At("out.png"), "old contents"); }, "out.png", true, "out.png",
       {"out.png"}},
      {"a file differing only in case",
       [](OutputFileTest& t) { Write(t.At("rec.wav"), "old"); }, "REC.WAV", true, "REC.WAV", {"REC.WAV", "rec.wav"}},
      {"a link: its destination is written, the link stays",
       [](OutputFileTest& t) {
         Write(t.At("target.wav"), "old");
         // A relative link target is resolved from the link's own directory, so link.wav points at
         // target.wav beside it.
         fs::create_symlink("target.wav", t.At("link.wav"));
       },
       "link.wav", true, "target.wav", {"link.wav", "target.wav"}},
      {"a link to a name not yet taken",
       [](OutputFileTest& t) { fs::create_symlink("new.wav", t.At("link.wav")); }, "link.wav", true, "new.wav",
       {"link.wav", "new.wav"}},
      {"a link planted at the old temporary's name",
       [](OutputFileTest& t) {
         Write(t.At("victim"), "precious");
         // out.png.part is a name a temporary could take. Writing out.png must go neither through
         // this link into victim nor onto the link itself, and the link must stay.
         fs::create_symlink("victim", t.At("out.png.part"));
       },
       "out.png", true, "out.png", {"out.png", "out.png.part", "victim"}},
      {"a read-only file",
       [](OutputFileTest& t) {
         Write(t.At("scd_backup.ram"), "old");
         // Only read bits are left, so the replacement is expected to be refused, with the file's
         // name in the error and its old contents kept.
         fs::permissions(t.At("scd_backup.ram"), fs::perms::owner_read | fs::perms::group_read);
       },
       "scd_backup.ram", false, nullptr, {"scd_backup.ram"}},
      {"a folder", [](OutputFileTest& t) { fs::create_directory(t.At("out.png")); }, "out.png", false, nullptr,
       {"out.png"}},
      {"a link to a device", [](OutputFileTest& t) { fs::create_symlink("/dev/null", t.At("null.wav")); },
       "null.wav", true, nullptr, {"null.wav"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from an empty directory, so nothing one case leaves can change the next.
    fs::remove_all(dir);
    fs::create_directory(dir);
    c.make(*this);
    const std::set<std::string> before = Listing();
    std::map<std::string, std::string> contents;
    std::map<std::string, fs::file_type> types;
    for (const std::string& name : before) {
      // symlink_status looks at the entry itself. A link is therefore recorded as a link, and only
      // regular files, never a link's target through the link, have their contents kept.
      types[name] = fs::symlink_status(At(name)).type();
      if (fs::symlink_status(At(name)).type() == fs::file_type::regular) contents[name] = Read(At(name));
    }

    std::string error;
    EXPECT_EQ(Replace(At(c.output), "new", error), c.written) << error;
    EXPECT_EQ(Listing(), c.listing);  // no temporary is left
    for (const auto& [name, type] : types) {
      EXPECT_EQ(fs::symlink_status(At(name)).type(), type) << name << ": links stay links, FIFOs FIFOs";
    }
    for (const auto& [name, text] : contents) {
      // The file meant to hold "new" is checked below instead. In the link cases that file is the
      // target, which is in `contents` because it is a regular file.
      if (c.where && name == c.where) continue;
      EXPECT_EQ(Read(At(name)), text) << name << " must not change";
    }
    // In the device case `where` is null: the bytes went to /dev/null and no file in the directory
    // holds them.
    if (c.where) {
      EXPECT_EQ(Read(At(c.where)), "new");
    }
    if (!c.written) {
      // The message must name the output. c.output is part of the full path passed to Replace.
      EXPECT_NE(error.find(c.output), std::string::npos) << error;
    }
  }
  // Confirms that the device case's link really pointed at a character device.
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// A FIFO is written in place, not swapped for a new file. The reader runs on its own thread
// because opening a FIFO blocks until both of its ends are open.
TEST_F(OutputFileTest, FifoIsWrittenDirectly) {
  ASSERT_EQ(::mkfifo(At("pipe.wav").c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] { received = Read(At("pipe.wav")); });
  std::string error;
  EXPECT_TRUE(Replace(At("pipe.wav"), "streamed", error)) << error;
  reader.join();
  EXPECT_EQ(received, "streamed");
  struct stat info;
  // lstat examines the entry itself, so this proves the name is still a FIFO and not a regular
  // file or a link.
  ASSERT_EQ(::lstat(At("pipe.wav").c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// Two OutputFiles are open on one name, and their writes alternate in 1000-byte pieces. Each
// commit puts one writer's whole 100000 bytes at the name, the later commit wins, and neither
// leaves a temporary behind.
TEST_F(OutputFileTest, TwoWritersAtOnceNeverMixTheirBytes) {
  const std::string first(100000, 'a'), second(100000, 'b');
  host::OutputFile one, two;
  std::string error;
  ASSERT_TRUE(one.Open(At("shot.png"), error)) << error;
  ASSERT_TRUE(two.Open(At("shot.png"), error)) << error;
  for (std::size_t i = 0; i < first.size(); i += 1000) {
    std::fwrite(first.data() + i, 1, 1000, one.Stream());
    std::fwrite(second.data() + i, 1, 1000, two.Stream());
  }
  EXPECT_TRUE(one.Commit(error)) << error;
  EXPECT_EQ(Read(At("shot.png")), first);
  EXPECT_TRUE(two.Commit(error)) << error;
  EXPECT_EQ(Read(At("shot.png")), second);
  EXPECT_EQ(Listing(), std::set<std::string>{"shot.png"});
}

TEST_F(OutputFileTest, FailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
  Write(At("state.gs0"), "old state");
  std::string error;
  {
    // The limit is scoped so that it is lifted before the checks below read and list the files.
    FileSizeLimit limit(1000);  // no room, as on a full disk
    EXPECT_FALSE(Replace(At("state.gs0"), std::string(100000, 'x'), error));
  }
  EXPECT_NE(error.find("state.gs0"), std::string::npos) << error;
  EXPECT_EQ(Read(At("state.gs0")), "old state");
  EXPECT_EQ(Listing(), std::set<std::string>{"state.gs0"});
  // A folder that does not exist refuses the output as well.
  EXPECT_FALSE(Replace(At("no/such/folder/x.wav"), "new", error));
}

TEST_F(OutputFileTest, NewFilesGetTheUsualModeAndReplacedOnesKeepTheirs) {
  // Under umask 022 a new file is expected to be 0644. kept.png is given 0604 beforehand, so a
  // replacement that took the umask instead of the old mode would show. The old mask is restored
  // before the checks.
  const mode_t mask = ::umask(022);
  std::string error;
  ASSERT_TRUE(Replace(At("new.png"), "x", error)) << error;
  Write(At("kept.png"), "old");
  fs::permissions(At("kept.png"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  ASSERT_TRUE(Replace(At("kept.png"), "x", error)) << error;
  ::umask(mask);
  EXPECT_EQ(fs::status(At("new.png")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(fs::status(At("kept.png")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
}

}  // namespace
