// Choosing a file: the dialog, its errors, and the console driver picked by
// the image's extension.
#include <gtest/gtest.h>

#include <filesystem>

#include "genesis/genesis_driver.h"
#include "sg1000/sg1000_driver.h"
#include "sms/sms_driver.h"
#include "support/headless_fixture.h"

namespace {

// Each test gets the main window as the dialog owner; every OpenRomFile call uses up one answer
// queued with AnswerDialog, and with none queued the dialog counts as cancelled.
class RomOpeningTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    OpenMainWindow();
    shell.batch = true;  // a failed load does not start its console
  }
};

enum class Kind { None, Genesis, MasterSystem, Sg1000 };

// Classifies by dynamic_cast in the order shown; a driver of none of the three classes counts as
// None, the same as having no driver.
Kind KindOf(ConsoleDriver* driver) {
  if (!driver) return Kind::None;
  if (dynamic_cast<GenesisDriver*>(driver)) return Kind::Genesis;
  if (dynamic_cast<MasterSystemDriver*>(driver)) return Kind::MasterSystem;
  if (dynamic_cast<Sg1000Driver*>(driver)) return Kind::Sg1000;
  return Kind::None;
}

// Only the final extension counts, in any case ("game.Md", "GAME.GEN"). An extension on a
// directory ("dir.bin/game") or after another one ("game.bin.txt") gives no driver, and neither
// does ".bin" alone. None of these files exist, yet OpenRomFile still returns 0 for each.
TEST_F(RomOpeningTest, ExtensionChoosesTheDriver) {
  struct Case {
    const char* name;
    Kind kind;
  };
  const Case cases[] = {
      {"game.bin", Kind::Genesis},     {"GAME.SMD", Kind::Genesis},  {"game.sms", Kind::MasterSystem},
      {"game.gg", Kind::MasterSystem}, {"game.sg", Kind::Sg1000},    {"game.sc", Kind::Sg1000},
      {"game.md", Kind::Genesis},      {"GAME.GEN", Kind::Genesis},  {"game.Md", Kind::Genesis},
      {"game.txt", Kind::None},        {"game", Kind::None},         {"game.bin.txt", Kind::None},
      {"dir.bin/game", Kind::None},    {"x.smd/game", Kind::None},   {".bin", Kind::None},
  };
  // The shell carries over between cases, so a None after a known extension also shows that an
  // unknown name ends the driver the previous case chose.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    backend.AnswerDialog(c.name);
    EXPECT_EQ(OpenRomFile(shell.mainWindow), 0);
    EXPECT_EQ(KindOf(shell.currentDriver), c.kind);
  }
  // The dialog offers the same Genesis names.
  ASSERT_TRUE(backend.LastDialogRequest());
  // The first filter names the Genesis patterns in upper case, the same set the table above maps
  // to GenesisDriver.
  EXPECT_EQ(backend.LastDialogRequest()->filters[0].patterns, "*.SMD;*.BIN;*.MD;*.GEN");
}

// The driver keeps the relative path exactly as the dialog returned it. A successful load in batch
// mode runs the console, so one frame completes.
TEST_F(RomOpeningTest, DriverGetsThePathAsGivenAndFindsTheFile) {
  WriteFile("game.bin", TinyCartridge(1024));
  backend.AnswerDialog("game.bin");
  EXPECT_EQ(OpenRomFile(shell.mainWindow), 0);
  auto* driver = dynamic_cast<GenesisDriver*>(shell.currentDriver);
  ASSERT_NE(driver, nullptr);
  EXPECT_STREQ(driver->path, "game.bin");
  EXPECT_TRUE(shell.lastLoadSucceeded);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(backend.FramesCompleted(), 1);  // the console ran
}

// Two files differ only in case: an exact name always opens its own file. Only a name with no
// exact match, such as "CASE/other.BIN", is matched without regard to case.
TEST_F(RomOpeningTest, TheFileNamedIsOpenedAndOnlyAMissingOneIsMatchedWithoutCase) {
  std::filesystem::create_directories("case");
  WriteFile("case/game.bin", TinyCartridge(1024, 1));
  WriteFile("case/Game.bin", TinyCartridge(1024, 2));
  WriteFile("case/Other.bin", TinyCartridge(1024, 3));
  struct Case {
    const char* asked;
    const char* opened;
    std::uint8_t seed;
  };
  const Case cases[] = {
      {"case/game.bin", "case/game.bin", 1},
      {"case/Game.bin", "case/Game.bin", 2},
      {"CASE/other.BIN", "case/Other.bin", 3},  // nothing under that name: the one that differs in case
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    backend.AnswerDialog(c.asked);
    ASSERT_EQ(OpenRomFile(shell.mainWindow), 0);
    auto* driver = dynamic_cast<GenesisDriver*>(shell.currentDriver);
    ASSERT_NE(driver, nullptr);
    EXPECT_STREQ(driver->path, c.opened);  // its states are named after the file found
    ASSERT_NE(driver->machine(), nullptr);
    // The 68000 is big-endian, so the high byte of the word at 0x20 is cartridge byte 0x20; the
    // seed makes that byte differ from file to file and shows which file was loaded.
    EXPECT_EQ(driver->machine()->debug_cpu(0)->peek_word(0x20) >> 8, TinyCartridge(1024, c.seed)[0x20]);
  }
}

// Byte 7 is the low byte of the big-endian reset vector in bytes 4-7. Setting it to 1 turns the
// start address into 00000201, as the message shows. Both batch and window mode give the same
// single message, and no frame runs.
TEST_F(RomOpeningTest, ImageThatCannotStartIsAFailedLoadAndTheProgramCarriesOn) {
  // A reset vector (start address) the 68000 cannot start at: odd.
  auto image = TinyCartridge(1024);
  image[7] = 0x01;
  WriteFile("odd.bin", image);
  for (const bool batch : {true, false}) {
    SCOPED_TRACE(batch ? "batch" : "window");
    shell.batch = batch;
    backend.ClearMessageBoxes();
    backend.AnswerDialog("odd.bin");
    EXPECT_EQ(OpenRomFile(shell.mainWindow), 0);
    EXPECT_FALSE(shell.lastLoadSucceeded);
    EXPECT_EQ(Messages(), std::vector<std::string>{"68000 core failed to initialize: the image's start address "
                                                   "(reset vector) 00000201 is odd"});
  }
  EXPECT_EQ(backend.FramesCompleted(), 0);
  // The program goes on: another image opens and runs.
  WriteFile("good.bin", TinyCartridge(1024));
  backend.AnswerDialog("good.bin");
  OpenRomFile(shell.mainWindow);
  EXPECT_TRUE(shell.lastLoadSucceeded);
  EXPECT_EQ(backend.FramesCompleted(), 1);
}

// A cancel returns -1, unlike a load that fails, and keeps the driver already running.
TEST_F(RomOpeningTest, CancelShowsNothingAndKeepsTheDriver) {
  backend.AnswerDialog("game.sms");
  OpenRomFile(shell.mainWindow);
  ConsoleDriver* running = shell.currentDriver;
  backend.ClearMessageBoxes();

  EXPECT_EQ(OpenRomFile(shell.mainWindow), -1);  // no answer queued: cancelled
  EXPECT_EQ(shell.currentDriver, running);
  EXPECT_TRUE(Messages().empty());
}

// An unknown extension returns 0, not -1, and still ends the running driver. The one message names
// the file and every accepted extension, including .ZIP.
TEST_F(RomOpeningTest, UnknownExtensionEndsTheRunningDriverAndStartsNothing) {
  backend.AnswerDialog("game.sms");
  OpenRomFile(shell.mainWindow);
  ASSERT_NE(shell.currentDriver, nullptr);
  backend.ClearMessageBoxes();

  backend.AnswerDialog("X.TXT");
  EXPECT_EQ(OpenRomFile(shell.mainWindow), 0);
  EXPECT_EQ(shell.currentDriver, nullptr);
  EXPECT_FALSE(shell.lastLoadSucceeded);
  // The user learns which files would have opened.
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("X.TXT"), std::string::npos);
  for (const char* accepted : {".BIN", ".MD", ".GEN", ".SMD", ".SMS", ".GG", ".SG", ".SC", ".ZIP"}) {
    EXPECT_NE(Messages()[0].find(accepted), std::string::npos) << accepted;
  }
}

// Each dialog error code shows its own text under the caption "Error" and returns -1. Codes not
// listed, such as 12 and 0x100C, fall back to "Unknown error.". The texts are compared exactly as
// written, including the "\n\r" pairs.
TEST_F(RomOpeningTest, DialogErrorsShowTheirTextsWithTheDefaultCaption) {
  struct Case {
    std::uint32_t code;
    const char* text;
  };
  const Case cases[] = {
      {1, "Invalid structure size passed to CD"},
      {11, "No hook function passed to CD but ENABLEHOOK\n\r was passed as a flag"},
      {0x1001, "Failure setting up resources for CD"},
      {0x1002, "Failure parsing strings in [devices]\n\rsection of WIN.INI"},
      {0x100B, "Printer not found"},
      {0x2001, "No fonts exist"},
      {0x3001, "Failure subclassing during initialization of CD"},
      {0x3002, "Invalide filename passed to FileOpen or FileSave"},
      {0x3003, "Buffer passed to CD too small to accomodate string"},
      {0xFFFF, "Creation of CD failed on call to DialogBox()"},
      {12, "Unknown error."},
      {0x100C, "Unknown error."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    backend.ClearMessageBoxes();
    backend.AnswerDialogWithError(c.code);
    EXPECT_EQ(OpenRomFile(shell.mainWindow), -1);
    ASSERT_EQ(backend.MessageBoxes().size(), 1u);
    EXPECT_EQ(backend.MessageBoxes()[0].text, c.text);
    EXPECT_EQ(backend.MessageBoxes()[0].caption, "Error");
  }
}

TEST_F(RomOpeningTest, OverlongPathsAreRefusedBeforeAnythingIsRead) {
  backend.AnswerDialog("game.sms");
  OpenRomFile(shell.mainWindow);
  ConsoleDriver* running = shell.currentDriver;
  backend.ClearMessageBoxes();

  // 252 + 4 = 256 characters, one over the 255 a driver takes. The path is refused with -1 before
  // any file is read, and the running driver stays.
  backend.AnswerDialog(std::string(252, 'a') + ".bin");  // 256 characters: fits the dialog, not a driver
  EXPECT_EQ(OpenRomFile(shell.mainWindow), -1);
  EXPECT_EQ(shell.currentDriver, running);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("longer than 255 characters"), std::string::npos);

  // 300 + 4 = 304 characters overflow the dialog's own buffer. The dialog reports this as an
  // error, shown with the same text as code 0x3003 above.
  backend.AnswerDialog(std::string(300, 'a') + ".bin");  // does not fit the dialog's buffer
  EXPECT_EQ(OpenRomFile(shell.mainWindow), -1);
  EXPECT_EQ(Messages().back(), "Buffer passed to CD too small to accomodate string");
}

}  // namespace
