// The whole program in batch use: build/quillon --headless on files in a
// temporary directory, checking exit status, messages and files left behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "support/test_files.h"
#include "support/zip_builder.h"

namespace {

namespace fs = std::filesystem;

// The program's exit status, or -1 when it did not exit normally, such as a crash; and everything
// it wrote to standard error.
struct RunResult {
  int status = -1;
  std::string err;
};

// Each test works in its own temporary directory from TempDirTest; Run and Output read and write
// in.txt, out.txt and err.txt relative to the current directory.
class CommandLineTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // The user's data folder lies in the test's directory.
    const char* before = std::getenv("XDG_DATA_HOME");
    // An unset variable and an empty one are both remembered as empty, so TearDown unsets it in
    // either case.
    if (before) dataHomeBefore_ = before;
    ::setenv("XDG_DATA_HOME", (Dir() / "data").c_str(), 1);
  }
  void TearDown() override {
    if (dataHomeBefore_.empty()) {
      ::unsetenv("XDG_DATA_HOME");
    } else {
      ::setenv("XDG_DATA_HOME", dataHomeBefore_.c_str(), 1);
    }
    TempDirTest::TearDown();
  }

  // Runs the program with this text as its input (the debugger's console).
  RunResult Run(const std::string& arguments, const std::string& input = {}) {
    // Written anew on every run, so a run given no input sees standard input end at once.
    WriteFile("in.txt", std::vector<std::uint8_t>(input.begin(), input.end()));
    // The arguments pass through the shell unquoted, so shell quoting inside them still applies:
    // "--screenshot ''" hands the program an empty argument.
    const std::string command = std::string(QUILLON_BINARY_DIR) + "/quillon " + arguments +
                                " <in.txt >out.txt 2>err.txt";
    RunResult result;
    const int raw = std::system(command.c_str());
    // std::system returns a wait status; a program killed by a signal therefore reads as -1, never
    // as the 0, 1 or 2 the tests expect.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in("err.txt");
    std::stringstream text;
    text << in.rdbuf();
    result.err = text.str();
    return result;
  }

  static std::string Output() {
    std::ifstream in("out.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Names of the files in the test directory (its folders' files included),
  // but for the run's own input and output.
  std::set<std::string> Files() const {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(Dir())) {
      const std::string name = fs::relative(entry.path(), Dir()).string();
      const std::string own = entry.path().filename().string();
      // Only files are listed, so folders the tests create, such as blocked.gs0 or the emptied ro,
      // never show; the run's own three files are skipped at any depth by their name.
      if (!entry.is_directory() && own != "in.txt" && own != "out.txt" && own != "err.txt") names.insert(name);
    }
    return names;
  }

 private:
  std::string dataHomeBefore_;
};

// owner_read plus owner_exec leaves the folder listable but not writable, so the image must come
// out of the archive without being extracted, and Files() must show nothing else was written, not
// even a save state.
TEST_F(CommandLineTest, ZippedImageIsLoadedFromMemoryEvenInAReadOnlyFolder) {
  fs::create_directory("ro");
  ASSERT_TRUE(WriteZip("ro/X.zip", {{"README.TXT", Pattern(50)}, {"GAME.BIN", TinyCartridge(8192)}}));
  fs::permissions("ro", fs::perms::owner_read | fs::perms::owner_exec);
  fs::current_path("ro");
  const RunResult run = Run("--headless --frames 1 X.zip");
  // Working directory and permissions are put back straight after the run, before any expectation
  // is checked.
  fs::current_path("..");
  fs::permissions("ro", fs::perms::owner_all);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(Files(), std::set<std::string>{"ro/X.zip"});
}
TEST_F(CommandLineTest, ImagesThatCannotBeLoadedEndWithTheirMessageAndStatusOne) {
  WriteFile("empty.bin", {});
  WriteFile("bad.zip", Pattern(100));
  ASSERT_TRUE(WriteZip("none.zip", {{"README.TXT", Pattern(50)}}));
  ASSERT_TRUE(WriteZip("secret.zip", {{"GAME.BIN", TinyCartridge(4096), false, "password"}}));
  auto odd = TinyCartridge(4096);
  // Bytes 4 to 7 hold the 68000's initial program counter, big-endian, so setting the last one
  // gives the odd start address the expected message names.
  odd[7] = 0x01;  // starts at 0x201
  WriteFile("odd.bin", odd);
  WriteFile("readme.txt", Pattern(10));
  struct Case {
    const char* file;
    const char* message;
  };
  const Case cases[] = {
      {"missing.bin", "Quillon .51a: Error Opening File: missing.bin (No such file or directory)\n"},
      {"empty.bin", "Quillon .51a: Error Reading File: empty.bin (the file is empty)\n"},
      {"bad.zip", "Quillon .51a: Error Opening zip: bad.zip\n"},
      {"none.zip", "Quillon .51a: Zip Error: file contains no known images.\n"},
      {"secret.zip", "Quillon .51a: Zip Error: GAME.BIN is encrypted, and encrypted archives cannot be opened.\n"},
      {"odd.bin",
       "Quillon .51a: 68000 core failed to initialize: the image's start address (reset vector) 00000201 is odd\n"},
      {"readme.txt", "Quillon .51a: Not an image this program opens: readme.txt\nAccepted: .BIN, .MD, .GEN, .SMD "
                     "(Genesis/MegaDrive), .SMS, .GG (Master System, Game Gear), .SG, .SC (SG-1000) and .ZIP (an "
                     "archive holding such an image).\n"},
  };
  // Each image must fail on its own with status 1, and standard error must be exactly its message
  // with nothing more.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const RunResult run = Run(std::string("--headless --frames 1 ") + c.file);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.message);
  }
}

TEST_F(CommandLineTest, BadCommandLinesEndWithStatusTwo) {
  // Covers a missing value, a non-number, a negative count, 2^31 and far larger, an empty name,
  // two images and unknown rate or region values; "US" in capitals is refused like "uk".
  for (const char* arguments :
       {"--bogus", "--headless --frames", "--frames ten a.bin", "--frames -1 a.bin", "--frames 2147483648 a.bin",
        "--frames 99999999999999999999 a.bin", "--save-state-at 2147483648 a.bin", "--screenshot '' a.bin",
        "a.bin b.bin", "--rate 44000 a.bin", "--region uk a.bin", "--region US a.bin", "--headless --region"}) {
    SCOPED_TRACE(arguments);
    const RunResult run = Run(arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("quillon: "), std::string::npos);
  }
  // 300 letters plus ".bin" make a 304-character path, over the 255 the message names.
  const RunResult longPath = Run("--headless " + std::string(300, 'a') + ".bin");
  EXPECT_EQ(longPath.status, 2);
  EXPECT_NE(longPath.err.find("longer than 255"), std::string::npos);
}

TEST_F(CommandLineTest, HelpListsTheOptionsAndVersionNamesTheProgram) {
  EXPECT_EQ(Run("--help").status, 0);
  std::ifstream in("out.txt");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("--headless"), std::string::npos);
  EXPECT_NE(text.str().find("--frames N"), std::string::npos);
  EXPECT_NE(text.str().find("--version"), std::string::npos);
  EXPECT_EQ(Run("--version").status, 0);
  EXPECT_EQ(Output(), "quillon " QUILLON_VERSION "\n");
}

// Without an image the demo cartridge runs; it has no file beside which to
// keep its states, so they go to the user's data folder.
TEST_F(CommandLineTest, TheDemoRunsWithoutAnImageAndKeepsItsStatesInTheDataFolder) {
  // Two frames with a state saved at frame 1; without an image the state is named demo.gs0 and
  // lands under the XDG_DATA_HOME that SetUp set.
  const RunResult run = Run("--headless --no-debugger --frames 2 --save-state-at 1");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Files(), (std::set<std::string>{"data/quillon/demo.gs0"}));
  EXPECT_EQ(Run("--headless --no-debugger --frames 1 --load-state").status, 0);
}

TEST_F(CommandLineTest, SaveStatesLieBesideTheirImagesNamedAfterThem) {
  // The dots in "v1.2" and ".roms" lie in folder names, so the expected names show that only the
  // image's own extension is replaced; pack.zip gives pack.gs0, named after the archive, not the
  // GAME.BIN inside it.
  fs::create_directories("games/v1.2");
  fs::create_directories("x/.roms");
  WriteFile("games/v1.2/a.bin", TinyCartridge(4096, 1));
  WriteFile("games/v1.2/b.bin", TinyCartridge(4096, 2));
  WriteFile("x/.roms/Hello.bin", TinyCartridge(4096, 3));
  ASSERT_TRUE(WriteZip("games/pack.zip", {{"GAME.BIN", TinyCartridge(4096, 4)}}));
  for (const char* image : {"games/v1.2/a.bin", "games/v1.2/b.bin", "x/.roms/Hello.bin", "games/pack.zip"}) {
    SCOPED_TRACE(image);
    const RunResult run = Run(std::string("--headless --no-debugger --frames 2 --save-state-at 1 ") + image);
    EXPECT_EQ(run.status, 0) << run.err;
  }
  EXPECT_EQ(Files(), (std::set<std::string>{"games/v1.2/a.bin", "games/v1.2/a.gs0", "games/v1.2/b.bin",
                                            "games/v1.2/b.gs0", "x/.roms/Hello.bin", "x/.roms/Hello.gs0",
                                            "games/pack.zip", "games/pack.gs0"}));
  // Each loads its own.
  EXPECT_EQ(Run("--headless --no-debugger --frames 1 --load-state games/v1.2/a.bin").status, 0);
}

TEST_F(CommandLineTest, RequestsThatFailAreReportedWithStatusOne) {
  WriteFile("game.bin", TinyCartridge(4096));
  fs::create_directory("blocked.gs0");  // the state cannot be written there
  fs::copy_file("game.bin", "blocked.bin");
  struct Case {
    const char* arguments;
    std::vector<const char*> messages;
  };
  // In the last case both the screenshot and the sound failure must be reported from one run, so
  // the first failure does not hide the second.
  const Case cases[] = {
      {"--save-state-at 0 blocked.bin", {"Unable to write the save state blocked.gs0"}},
      {"--save-state-at 5 game.bin", {"--save-state-at 5: the run ended before that frame"}},
      {"--load-state game.bin", {"No save state to load: game.gs0"}},
      {"--screenshot no/such/shot.png --wav no/such/sound.wav game.bin",
       {"screenshot: no/such/shot.png", "could not write the sound: no/such/sound.wav"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const RunResult run = Run(std::string("--headless --no-debugger --frames 2 ") + c.arguments);
    EXPECT_EQ(run.status, 1);
    for (const char* message : c.messages) EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
  }
}

TEST_F(CommandLineTest, ZeroFramesRunNone) {
  WriteFile("game.bin", TinyCartridge(4096));
  // Zero frames still create the sound file; the size check shows it holds only a header.
  const RunResult run = Run("--headless --no-debugger --frames 0 --wav none.wav game.bin");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(fs::file_size("none.wav"), 44u);  // a header, no sound
}

TEST_F(CommandLineTest, OutputsGoExactlyWhereNamedAndNeverThroughOrOverWhatLiesThere) {
  WriteFile("game.bin", TinyCartridge(4096));
  // rec.wav differs from REC.WAV only in case; its three bytes must survive the run that writes
  // REC.WAV, so names must be taken case-sensitively.
  WriteFile("rec.wav", {'o', 'l', 'd'});
  WriteFile("victim", {'k', 'e', 'e', 'p'});
  fs::create_symlink("victim", "shot.png.part");  // planted at the name temporaries used to have
  fs::create_symlink("target.wav", "link.wav");
  ASSERT_EQ(::mkfifo("pipe.wav", 0600), 0);
  std::string piped;
  // The reader must already be waiting: opening a FIFO blocks until both ends are open, so this
  // thread's open returns only once the third run opens the pipe.
  std::thread reader([&] {
    std::ifstream in("pipe.wav", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    piped = text.str();
  });
  const RunResult first = Run("--headless --no-debugger --frames 3 --wav REC.WAV --screenshot shot.png game.bin");
  // link.wav must stay a link while its target, missing until now, receives the recording.
  const RunResult second = Run("--headless --no-debugger --frames 3 --wav link.wav game.bin");
  const RunResult third = Run("--headless --no-debugger --frames 3 --wav pipe.wav game.bin");
  reader.join();
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(third.status, 0) << third.err;
  EXPECT_EQ(fs::file_size("rec.wav"), 3u);
  EXPECT_GT(fs::file_size("REC.WAV"), 44u);
  EXPECT_EQ(fs::file_size("victim"), 4u);
  EXPECT_TRUE(fs::is_symlink("shot.png.part"));
  EXPECT_TRUE(fs::is_regular_file("shot.png"));
  EXPECT_TRUE(fs::is_symlink("link.wav"));
  // All three runs play the same three frames of the same image, so every recording must be as
  // long as REC.WAV.
  EXPECT_EQ(fs::file_size("target.wav"), fs::file_size("REC.WAV"));
  EXPECT_EQ(fs::status("pipe.wav").type(), fs::file_type::fifo);
  EXPECT_EQ(piped.size(), fs::file_size("REC.WAV"));
}

TEST_F(CommandLineTest, NoBackupMemoryIsWrittenWithoutASegaCdBios) {
  WriteFile("game.bin", TinyCartridge(4096));
  EXPECT_EQ(Run("--headless --no-debugger --frames 2 game.bin").status, 0);
  // Without --scd-bios nothing but the image remains afterwards.
  EXPECT_EQ(Files(), std::set<std::string>{"game.bin"});
}

TEST_F(CommandLineTest, PollingSegaCdBiosIsToldOncePerRegister) {
  // A BIOS reading one gate-array register for ever: tst.b $FF8003; beq.s back.
  std::vector<std::uint8_t> bios(0x20000);
  const std::uint8_t start[] = {0x00, 0x07, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00};
  std::copy(start, start + 8, bios.begin());
  const std::uint8_t loop[] = {0x4A, 0x39, 0x00, 0xFF, 0x80, 0x03, 0x67, 0xF8};
  std::copy(loop, loop + 8, bios.begin() + 0x200);
  WriteFile("bios.bin", bios);
  WriteFile("game.bin", TinyCartridge(0x30000));
  // Sixty frames of the BIOS polling without end.
  const RunResult run = Run("--headless --no-debugger --frames 60 --scd-bios bios.bin game.bin");
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string out = Output();
  // Under 1000 characters of output over sixty frames of polling means the read is not reported on
  // every access; the register's address must still appear.
  EXPECT_LT(out.size(), 1000u) << out.substr(0, 1000);
  EXPECT_NE(out.find("ff8003"), std::string::npos) << out;
}

TEST_F(CommandLineTest, DebuggerInputCannotCrashOrHangTheProgram) {
  WriteFile("game.bin", TinyCartridge(4096));
  struct Case {
    const char* what;
    const char* input;
    const char* said;
  };
  // Each case feeds debugger commands on standard input; the input then ends, and the program must
  // still exit with status 0 and print the expected reply.
  const Case cases[] = {
      {"CPU answer of 2^32 - 1", "s\n4294967295\nr\n", "Invalid CPU number"},
      {"CPU answer of -1", "s\n-1\nr\n", "Invalid CPU number"},
      {"run to an address never reached", "b 123457\n", "Stopped"},
      {"sub-CPU at the end of word memory", "s 1\nj BFFFE\nt\n", "PC set to 000BFFFE"},
      {"a number above 32 bits", "d 100000000\n", "Number too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RunResult run = Run("--headless --frames 1 game.bin", c.input);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(Output().find(c.said), std::string::npos) << Output().substr(0, 2000);
  }
}

}  // namespace
