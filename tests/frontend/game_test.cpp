// A running game's files: save-state slots beside the image (and where
// earlier versions put them), battery-backed cartridge RAM written soon after
// a change and at the end, and the SegaCD unit's BIOS and backup memory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include "support/fake_machine.h"
#include "support/file_size_limit.h"
#include "support/test_files.h"
#include "support/zip_builder.h"

namespace {

namespace fs = std::filesystem;
using quillon::Console;
using quillon::frontend::Game;
using quillon::frontend::GameSettings;
using quillon::frontend::Image;

// Each case gives an image path, an archive member (empty for a plain file), the current companion
// name and the name earlier versions used. The current name swaps only the last extension of the
// file's own name, so a dot in a directory ("v1.2", "/my.games") or a leading dot (".hidden") is
// kept and the suffix is appended. The legacy name is the path uppercased and cut at its first dot
// after any leading "./" or "../", so "a.bin" and "b.bin" under "/games/v1.2" both map to
// "/GAMES/V1.gs3"; for an archive it is the member's file name alone, so "roms/Game.bin" gives
// "GAME.gs3".
TEST(CompanionFiles, BesideTheImageNamedLikeItAndWhereEarlierVersionsPutThem) {
  struct Case {
    const char* path;
    const char* member;
    const char* name;
    const char* legacy;
  };
  const Case cases[] = {
      {"/games/Sonic.bin", "", "/games/Sonic.gs3", "/GAMES/SONIC.gs3"},
      {"/games/v1.2/a.bin", "", "/games/v1.2/a.gs3", "/GAMES/V1.gs3"},
      {"/games/v1.2/b.bin", "", "/games/v1.2/b.gs3", "/GAMES/V1.gs3"},
      {"/x/.roms/hello.bin", "", "/x/.roms/hello.gs3", "/X/.gs3"},
      {"./Sonic.Remix.bin", "", "./Sonic.Remix.gs3", "./SONIC.gs3"},
      {"../roms/sonic.smd", "", "../roms/sonic.gs3", "../ROMS/SONIC.gs3"},
      {"game", "", "game.gs3", "GAME.gs3"},
      {"roms/.hidden", "", "roms/.hidden.gs3", "ROMS/.gs3"},
      {"saves/pack.v2.zip", "roms/Game.bin", "saves/pack.v2.gs3", "GAME.gs3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(quillon::frontend::CompanionFilePath(c.path, ".gs3"), c.name);
    EXPECT_EQ(quillon::frontend::LegacyCompanionFilePath(c.path, c.member, ".gs3"), c.legacy);
  }
  EXPECT_EQ(quillon::frontend::CompanionFilePath("/my.games/sonic", ".srm"), "/my.games/sonic.srm");
}

class GameTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // The user's data folder lies in the test's directory.
    const char* before = std::getenv("XDG_DATA_HOME");
    // An unset variable leaves dataHomeBefore_ empty, and TearDown then unsets it rather than
    // setting it to an empty string.
    if (before) dataHomeBefore_ = before;
    ::setenv("XDG_DATA_HOME", (Dir() / "data").c_str(), 1);
    // Routes the program's console notes into console.output, where the tests look for text that
    // is not shown to the user.
    DbgSetConsole(&console);
    // ramSize is static on FakeMachine, so it is reset here and in TearDown; otherwise one test's
    // battery-backed RAM size would carry over into the next.
    FakeMachine::ramSize = 0;
  }
  void TearDown() override {
    // Detached so that no later note reaches a console object that goes away with the fixture.
    DbgSetConsole(nullptr);
    FakeMachine::ramSize = 0;
    if (dataHomeBefore_) {
      ::setenv("XDG_DATA_HOME", dataHomeBefore_->c_str(), 1);
    } else {
      ::unsetenv("XDG_DATA_HOME");
    }
    TempDirTest::TearDown();
  }

  // Builds the Image from bytes alone and writes nothing to disk, so the path only decides where
  // companion files go. Each call makes a fresh machine through the factory, which the tests then
  // reach as factory.last. The result is null when the image cannot start.
  std::unique_ptr<Game> Start(const std::string& path, Console kind = Console::kGenesis,
                              std::vector<std::uint8_t> bytes = TinyCartridge(1024)) {
    Image image;
    image.console = kind;
    image.path = path;
    image.bytes = std::move(bytes);
    return Game::Start(std::move(image), settings, factory.Make(), reporter);
  }
  std::vector<std::string> Messages() const { return reporter.Texts(); }
  // The backup's place under the redirected XDG_DATA_HOME; the tests check that it is never
  // written in the current directory.
  std::string BackupPath() const { return (Dir() / "data/quillon/scd_backup.ram").string(); }

  FakeFactory factory;
  RecordingReporter reporter;
  CapturingConsole console;
  GameSettings settings;

 private:
  std::optional<std::string> dataHomeBefore_;
};

TEST_F(GameTest, TheMachineIsMadeFromTheImageAndTheSettings) {
  // Each setting must arrive unchanged in the options the factory receives; the values are only
  // compared back.
  settings.sampleRate = 8192;
  settings.sixButtonPads = true;
  settings.region = 0xE0;
  auto game = Start("game.bin", Console::kGenesis, Pattern(600));
  ASSERT_TRUE(game);
  EXPECT_EQ(factory.last->image, Pattern(600));
  EXPECT_EQ(factory.last->options.sampleRate, 8192);
  EXPECT_TRUE(factory.last->options.sixButtonPads);
  EXPECT_EQ(factory.last->options.region, 0xE0);
  EXPECT_TRUE(Messages().empty());

  // What the machine has to say when it starts is told; later, it is noted
  // on the console.
  factory.setUp = [](FakeMachine& machine) { machine.messages = {"the FM chip is missing"}; };
  // factory.setUp gives the next machine its start messages, so they exist when Game::Start
  // collects them and are shown through the reporter.
  game = Start("game.bin");
  EXPECT_EQ(Messages(), std::vector<std::string>{"the FM chip is missing"});
  factory.last->messages = {"SegaCD: register ff8003"};
  game->machine().run_frame();
  // Messages that appear after the start are collected by FrameDone and written to the console
  // with a newline; the user is not shown them.
  game->FrameDone();
  EXPECT_NE(console.output.find("SegaCD: register ff8003\n"), std::string::npos);

  // An image that cannot run is told, and no game starts.
  reporter.shown.clear();
  // These bytes are ones the machine will not start; Start returns null and shows exactly one
  // message.
  EXPECT_FALSE(Start("bad.bin", Console::kGenesis, {0xEE, 1, 2}));
  EXPECT_EQ(Messages(), std::vector<std::string>{"this image cannot start"});
}

TEST_F(GameTest, StatesAreSavedBesideTheImageAndLoadedBack) {
  // SaveState writes beside the image, so the image's directory must exist even though the image
  // file itself never does.
  fs::create_directories("games/v1.2");
  auto game = Start("games/v1.2/a.bin");
  game->machine().run_frame();
  // After one frame, slot 0's file holds exactly the bytes of save_state().
  ASSERT_TRUE(game->SaveState());
  EXPECT_EQ(ReadAll("games/v1.2/a.gs0"), game->machine().save_state());
  // Slots wrap modulo ten: 13 selects 3 and -1 selects 9.
  game->SelectSlot(13);
  EXPECT_EQ(game->slot(), 3);
  EXPECT_EQ(game->SlotPath(), "games/v1.2/a.gs3");
  game->SelectSlot(-1);
  EXPECT_EQ(game->slot(), 9);

  game->SelectSlot(0);
  game->machine().run_frame();
  game->machine().run_frame();
  // Two more frames bring the count to 3; loading slot 0 returns it to 1, the count at the save.
  ASSERT_TRUE(game->LoadState(true));
  EXPECT_EQ(game->machine().frame_count(), 1u);
  EXPECT_TRUE(Messages().empty());

  // A slot without a file: a key press says nothing, the command line's
  // request says what it looked for.
  game->SelectSlot(7);
  // false marks a key press, for which a missing file is skipped silently; true, the command
  // line's request, reports the path it looked for.
  EXPECT_FALSE(game->LoadState(false));
  EXPECT_TRUE(Messages().empty());
  EXPECT_FALSE(game->LoadState(true));
  EXPECT_EQ(Messages(), std::vector<std::string>{"No save state to load: games/v1.2/a.gs7"});
}

TEST_F(GameTest, FilesThatAreNoStateAreRefusedAndChangeNothing) {
  auto game = Start("game.bin");
  game->machine().run_frame();
  const auto before = game->machine().save_state();
  // Slot 4 gets a five-byte file that is not a valid state and slot 5 a directory that cannot be
  // written.
  WriteFile("game.gs4", {'F', 'A', 'K', 'E', 1});
  fs::create_directory("game.gs5");
  game->SelectSlot(4);
  EXPECT_FALSE(game->LoadState(false));
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], "Not a save state (not a state of this machine), nothing was loaded: game.gs4");
  // The refused file left the machine's state as it was.
  EXPECT_EQ(game->machine().save_state(), before);

  // A slot that cannot be written keeps what was there.
  reporter.shown.clear();
  game->SelectSlot(5);
  EXPECT_FALSE(game->SaveState());
  ASSERT_EQ(Messages().size(), 1u);
  // rfind at position 0 checks only that the message starts with this text; the reason in
  // parentheses comes from the system.
  EXPECT_EQ(Messages()[0].rfind("Unable to write the save state game.gs5 (", 0), 0u) << Messages()[0];
  EXPECT_TRUE(fs::is_directory("game.gs5"));
}

TEST_F(GameTest, StatesUnderTheOldNameLoadUntilOneUnderTheNewNameExists) {
  auto game = Start("game.bin");
  game->machine().run_frame();
  ASSERT_TRUE(game->SaveState());
  // The state saved at frame 1 is moved to the uppercased legacy name, leaving nothing under
  // game.gs0.
  fs::rename("game.gs0", "GAME.gs0");  // where earlier versions put it
  game->machine().run_frame();
  // With no game.gs0, LoadState falls back to GAME.gs0 and restores frame 1.
  ASSERT_TRUE(game->LoadState(true));
  EXPECT_EQ(game->machine().frame_count(), 1u);

  // A state under the new name is the one loaded; the old file is left alone.
  game->machine().run_frame();
  game->machine().run_frame();
  // Saved at frame 3; the run reaches 4 and the load returns to 3, so game.gs0 was chosen over
  // GAME.gs0.
  ASSERT_TRUE(game->SaveState());
  game->machine().run_frame();
  ASSERT_TRUE(game->LoadState(true));
  EXPECT_EQ(game->machine().frame_count(), 3u);
  EXPECT_TRUE(fs::exists("GAME.gs0"));

  // An archive's earlier files were named after its member, extracted here.
  ASSERT_TRUE(WriteZip("pack.zip", {{"roms/SONIC.BIN", TinyCartridge(1024)}}));
  Image image;
  image.path = "pack.zip";
  image.memberName = "roms/SONIC.BIN";
  image.bytes = TinyCartridge(1024);
  game = Game::Start(std::move(image), settings, factory.Make(), reporter);
  // The current name would be pack.gs0, which does not exist; the legacy name is the member's file
  // name uppercased without its directory, so SONIC.gs0 is found and its frame-1 state loads.
  fs::rename("GAME.gs0", "SONIC.gs0");
  ASSERT_TRUE(game->LoadState(true));
  EXPECT_EQ(game->machine().frame_count(), 1u);
}

TEST_F(GameTest, StateKeysSaveLoadAndPickSlots) {
  using quillon::frontend::StateRequest;
  auto game = Start("game.bin");
  // The slot starts at 0; kNextSlot moves to 1 before the first save.
  game->Serve(StateRequest::kNextSlot);
  game->Serve(StateRequest::kSave);
  game->Serve(StateRequest::kPreviousSlot);
  // Two steps back from 1 pass 0 and wrap to 9.
  game->Serve(StateRequest::kPreviousSlot);
  EXPECT_EQ(game->slot(), 9);
  game->Serve(StateRequest::kSave);
  EXPECT_EQ(Files(), (std::set<std::string>{"game.gs1", "game.gs9"}));
  game->machine().run_frame();
  game->Serve(StateRequest::kLoad);
  // Slot 9 was saved before any frame ran, so loading returns the count to 0.
  EXPECT_EQ(game->machine().frame_count(), 0u);
}

TEST_F(GameTest, CartridgeRamIsReadAtTheStartWrittenSoonAfterAChangeAndAtTheEnd) {
  // 512 bytes of battery-backed RAM while the file holds only three.
  FakeMachine::ramSize = 512;
  WriteFile("game.srm", {1, 2, 3});
  auto game = Start("game.bin");
  FakeMachine& machine = *factory.last;
  // options.cartridgeRam gets the file's bytes exactly as read, without padding; only the
  // machine's RAM is filled out past them.
  EXPECT_EQ(machine.options.cartridgeRam, (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(machine.ram[2], 3);
  EXPECT_EQ(machine.ram[3], 0xFF) << "past a short file the RAM is erased";

  // Every frame is followed by FrameDone, the only Game call made while playing, so RAM changes
  // are noticed and written there.
  auto frames = [&](int count) {
    for (int i = 0; i < count; ++i) {
      game->machine().run_frame();
      game->FrameDone();
    }
  };
  frames(10);
  machine.WriteRam(0, 0x44);
  frames(10);
  // The second change does not restart the wait: the first is seen at frame 11, so the file is due
  // at frame 131 (11 + 120), not at 141 after the second change.
  machine.WriteRam(1, 0x55);
  frames(110);
  EXPECT_EQ(ReadAll("game.srm").size(), 3u) << "not yet";
  frames(1);  // 120 frames (two seconds) after the frame of the first change
  std::vector<std::uint8_t> expected(512, 0xFF);
  expected[0] = 0x44;
  expected[1] = 0x55;
  expected[2] = 3;
  // All 512 bytes are written: the two changes, the third byte from the file and 0xFF elsewhere.
  EXPECT_EQ(ReadAll("game.srm"), expected);

  // With the file gone, any later write would show up as a new file.
  fs::remove("game.srm");
  frames(200);
  EXPECT_FALSE(fs::exists("game.srm")) << "nothing changed since";
  machine.WriteRam(1, 0x55);
  frames(200);
  EXPECT_FALSE(fs::exists("game.srm")) << "the same value is no change";
  // A change made less than 120 frames before the end is still written when the Game is destroyed.
  factory.last->WriteRam(1, 0x66);
  game.reset();  // the game ends
  EXPECT_EQ(ReadAll("game.srm").at(1), 0x66);
  EXPECT_TRUE(Messages().empty());

  // A cartridge without battery-backed RAM keeps no file.
  FakeMachine::ramSize = 0;
  game = Start("other.bin");
  frames(200);
  game.reset();
  EXPECT_FALSE(fs::exists("other.srm"));
}

TEST_F(GameTest, CartridgeRamThatCannotBeWrittenIsToldOnceAndPlayGoesOn) {
  FakeMachine::ramSize = 512;
  // A directory under the RAM file's name makes every write fail.
  fs::create_directory("game.srm");
  auto game = Start("game.bin");
  // Three changes, each followed by 130 frames (more than the 120-frame wait), make writing due
  // three times during play and once more at the end; one message covers them all.
  for (int i = 0; i < 3; ++i) {
    factory.last->WriteRam(0, static_cast<std::uint8_t>(i + 1));
    for (int f = 0; f < 130; ++f) {
      game->machine().run_frame();
      game->FrameDone();
    }
  }
  game.reset();
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("game.srm"), std::string::npos) << Messages()[0];
  EXPECT_NE(Messages()[0].find("the game goes on without saving"), std::string::npos) << Messages()[0];
}

TEST_F(GameTest, ArchivesKeepTheirGamesFilesBesideThem) {
  // A small RAM is enough to make a .srm due.
  FakeMachine::ramSize = 16;
  fs::create_directory("saves");
  Image image;
  image.path = "saves/Pack.zip";
  image.memberName = "GAME.BIN";
  image.bytes = TinyCartridge(1024);
  auto game = Game::Start(std::move(image), settings, factory.Make(), reporter);
  factory.last->WriteRam(0, 1);
  ASSERT_TRUE(game->SaveState());
  game.reset();
  // Both files are named after the archive, saves/Pack, not after its member GAME.BIN; the archive
  // itself was never created on disk.
  EXPECT_EQ(Files(), (std::set<std::string>{"saves/Pack.gs0", "saves/Pack.srm"}));
}

// ------------------------------------------------------------- SegaCD files

TEST_F(GameTest, TheBiosIsReadOnlyWhenNamedAndAMissingOneIsTold) {
  // 0x30000 bytes (192 KB) are present but not named in the settings, so they must be ignored.
  WriteFile("bios.bin", Pattern(0x30000));
  auto game = Start("game.bin");
  EXPECT_TRUE(factory.last->options.segaCdBios.empty());
  EXPECT_EQ(console.output.find("SegaCD"), std::string::npos) << "nothing said of a BIOS nobody asked for";

  settings.segaCdBiosPath = "bios.bin";
  game = Start("game.bin");
  EXPECT_EQ(factory.last->options.segaCdBios, Pattern(0x20000)) << "its first 128 KB";
  EXPECT_TRUE(Messages().empty());

  settings.segaCdBiosPath = "none.bin";
  game = Start("game.bin");
  EXPECT_TRUE(factory.last->options.segaCdBios.empty());
  // The user gets the short message; the console note adds the path in parentheses.
  EXPECT_EQ(Messages(), std::vector<std::string>{"Error loading SegaCD Bios Image"});
  EXPECT_NE(console.output.find("SegaCD: Error loading SegaCD Bios Image (none.bin)\n"), std::string::npos);

  // The 8-bit consoles have no SegaCD unit.
  console.output.clear();
  // settings still names none.bin, yet a Master System image gets no BIOS and no error note.
  game = Start("game.sms", Console::kMasterSystem, Pattern(1024));
  EXPECT_TRUE(factory.last->options.segaCdBios.empty());
  EXPECT_EQ(console.output, "");
}

TEST_F(GameTest, BackupIsWrittenOnlyWithABiosAndWhenTheRunChangedIt) {
  WriteFile("bios.bin", Pattern(0x20000));
  struct Case {
    const char* what;
    bool bios;
    bool change;
    bool written;
  };
  const Case cases[] = {
      {"no BIOS named", false, true, false},
      {"a BIOS, memory unchanged", true, false, false},
      {"a BIOS, memory changed", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts without a data folder, so a backup found afterwards was written by that
    // run.
    fs::remove_all(Dir() / "data");
    settings.segaCdBiosPath = c.bios ? std::optional<std::string>("bios.bin") : std::nullopt;
    auto game = Start("game.bin");
    if (c.bios) {
      // With a BIOS and no stored file, the machine receives 0x10000 (64 KB) zero bytes.
      EXPECT_EQ(factory.last->options.segaCdBackup, std::vector<std::uint8_t>(0x10000, 0)) << "a fresh memory";
    }
    if (c.change && !factory.last->backup.empty()) factory.last->backup[1] = 0x12;
    // In the no-BIOS case the machine's backup is empty, so it is filled instead; that is still a
    // change, yet nothing is written, which shows the BIOS is the condition.
    if (c.change && factory.last->backup.empty()) factory.last->backup.assign(0x10000, 0x12);
    game.reset();
    EXPECT_EQ(fs::exists(BackupPath()), c.written);
    EXPECT_FALSE(fs::exists("scd_backup.ram")) << "never in the current directory";
  }
  // Only the third case wrote, so the file holds that case's change at byte 1.
  EXPECT_EQ(ReadAll(BackupPath())[1], 0x12);
}

TEST_F(GameTest, BackupLeftInTheCurrentDirectoryIsReadOnceAndMovedToTheDataFolder) {
  WriteFile("bios.bin", Pattern(0x20000));
  settings.segaCdBiosPath = "bios.bin";
  const std::vector<std::uint8_t> old(0x10000, 0x5A);
  WriteFile("scd_backup.ram", old);
  auto game = Start("game.bin");
  // The old file is read, handed to the machine and moved at the start, before any change: the
  // current directory's copy is gone and the data folder holds the same bytes.
  EXPECT_EQ(factory.last->options.segaCdBackup, old);
  EXPECT_FALSE(fs::exists("scd_backup.ram"));
  EXPECT_EQ(ReadAll(BackupPath()), old);
  EXPECT_NE(console.output.find("moved from the current directory to"), std::string::npos);

  // Once there, the data folder's file is the one used; another one in the
  // current directory is left alone.
  WriteFile("scd_backup.ram", std::vector<std::uint8_t>(0x10000, 0x33));
  // The new 0x33 file in the current directory is neither read nor moved.
  game = Start("game.bin");
  EXPECT_EQ(factory.last->options.segaCdBackup, old);
  EXPECT_EQ(ReadAll("scd_backup.ram")[0], 0x33);

  // Nothing moves when the image cannot start.
  fs::remove(BackupPath());
  // With the data folder's file removed, a starting game would move the current directory's file
  // again; the bad image stops that, so the move follows a successful start.
  EXPECT_FALSE(Start("bad.bin", Console::kGenesis, {0xEE}));
  EXPECT_TRUE(fs::exists("scd_backup.ram"));
}

TEST_F(GameTest, ShortBackupFileIsReadAsFarAsItGoesAndStoredWhole) {
  WriteFile("bios.bin", Pattern(0x20000));
  settings.segaCdBiosPath = "bios.bin";
  fs::create_directories(Dir() / "data/quillon");
  // Three bytes where 64 KB are expected.
  WriteFile(BackupPath(), {0x11, 0x22, 0x33});
  auto game = Start("game.bin");
  std::vector<std::uint8_t> expected(0x10000, 0);
  expected[0] = 0x11;
  expected[1] = 0x22;
  expected[2] = 0x33;
  // The rest of the memory is zero, unlike cartridge RAM, which is filled with 0xFF.
  EXPECT_EQ(factory.last->options.segaCdBackup, expected);
  // A change at the last byte, 0xFFFF, makes the end write happen.
  factory.last->backup[0xFFFF] = 0x44;
  game.reset();
  expected[0xFFFF] = 0x44;
  // The stored file is the whole 64 KB, not only the three bytes that were read.
  EXPECT_EQ(ReadAll(BackupPath()), expected);
}

TEST_F(GameTest, BackupThatIsNotOursToReplaceIsNeverWrittenOver) {
  WriteFile("bios.bin", Pattern(0x20000));
  settings.segaCdBiosPath = "bios.bin";
  // Something holds the name that the unit cannot read, may not write, or
  // that holds more than a backup memory: it is left as it is at the end.
  const std::vector<std::uint8_t> big(1024 * 1024, 0x77);
  const std::vector<std::uint8_t> readOnly(0x10000, 0x66);
  // make builds the obstacle at the backup's path; said is text that the console note must
  // contain.
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
    const char* said;
  };
  const Case cases[] = {
      {"directory",
       [](const std::string& p) {
         fs::create_directory(p);
         std::ofstream(p + "/keep") << "x";
       },
       "could not be read; it will not be written over"},
      {"link to nowhere", [](const std::string& p) { fs::create_symlink("unmounted/scd_backup.ram", p); },
       "could not be read; it will not be written over"},
      {"1 MB file", [&](const std::string& p) { WriteFile(p, big); }, "is larger than a backup memory"},
      {"read-only file",
       [&](const std::string& p) {
         WriteFile(p, readOnly);
         fs::permissions(p, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       },
       "could not be written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Dir() / "data");
    fs::create_directories(Dir() / "data/quillon");
    c.make(BackupPath());
    // symlink_status does not follow links, so the dangling link is compared as a link rather than
    // as a missing file.
    const auto before = fs::symlink_status(BackupPath()).type();
    // Contents are compared only for regular files; the directory and the link are checked by type
    // alone.
    const auto bytes = fs::is_regular_file(BackupPath()) ? ReadAll(BackupPath()) : std::vector<std::uint8_t>{};
    console.output.clear();
    auto game = Start("game.bin");
    ASSERT_TRUE(game);
    // Every case changes the memory, so the end of the game would write if the file allowed it.
    factory.last->backup.assign(0x10000, 0x12);
    game.reset();
    EXPECT_EQ(fs::symlink_status(BackupPath()).type(), before);
    if (!bytes.empty()) {
      EXPECT_EQ(ReadAll(BackupPath()), bytes);
    }
    EXPECT_NE(console.output.find(c.said), std::string::npos) << console.output;
  }
}

TEST_F(GameTest, FailedStoreKeepsTheOldBackup) {
  WriteFile("bios.bin", Pattern(0x20000));
  settings.segaCdBiosPath = "bios.bin";
  const std::vector<std::uint8_t> old(0x10000, 0x5A);
  fs::create_directories(Dir() / "data/quillon");
  WriteFile(BackupPath(), old);
  auto game = Start("game.bin");
  factory.last->backup[1] = 0x12;
  {
    // No room for the new file (a file size limit stands in for a full disk).
    FileSizeLimit limit(1000);
    // The destructor stores the backup while the limit is in force; 1000 bytes cannot hold 64 KB.
    game.reset();
  }
  // The old 0x5A contents survive the failed store.
  EXPECT_EQ(ReadAll(BackupPath()), old);
  EXPECT_NE(console.output.find("scd_backup.ram could not be written"), std::string::npos);
  // Exactly these two files remain, so nothing written during the failed store is left behind.
  EXPECT_EQ(Files(), (std::set<std::string>{"bios.bin", "data/quillon/scd_backup.ram"})) << "no temporary left";
}

}  // namespace
