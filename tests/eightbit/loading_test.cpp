// Loading Master System / Game Gear and SG-1000 images through their drivers,
// and the images their machines refuse.
#include <gtest/gtest.h>

#include <filesystem>

#include "sg1000/sg1000.h"
#include "sg1000/sg1000_driver.h"
#include "sms/sms.h"
#include "sms/sms_driver.h"
#include "support/headless_fixture.h"

namespace {

class EightBitLoadingTest : public HeadlessTest {};

TEST_F(EightBitLoadingTest, MasterSystemKeepsTheWholeFile) {
  WriteFile("game.sms", Pattern(48 * 1024 + 3));
  MasterSystemDriver driver;
  EXPECT_TRUE(driver.LoadRom("game.sms"));
  ASSERT_NE(driver.machine(), nullptr);
  EXPECT_EQ(driver.machine()->console(), quillon::Console::kMasterSystem);
  const SmsConsole& console = dynamic_cast<MasterSystemMachine&>(*driver.machine()).hardware();
  EXPECT_EQ(console.image, Pattern(48 * 1024 + 3));
  EXPECT_EQ(driver.GetBorderWidth(), 0);

  WriteFile("game.gg", Pattern(1000));
  MasterSystemDriver gameGear(MasterSystemDriver::Console::GameGear);
  EXPECT_TRUE(gameGear.LoadRom("game.gg"));
  ASSERT_NE(gameGear.machine(), nullptr);
  EXPECT_EQ(gameGear.machine()->console(), quillon::Console::kGameGear);
}

TEST_F(EightBitLoadingTest, Sg1000ReadsUpTo48KIntoTheBlockStart) {
  WriteFile("game.sg", Pattern(48 * 1024, 5));
  Sg1000Driver driver;
  EXPECT_TRUE(driver.LoadRom("game.sg"));
  ASSERT_NE(driver.machine(), nullptr);
  const Sg1000Console& console = dynamic_cast<Sg1000Machine&>(*driver.machine()).hardware();
  EXPECT_EQ(console.block[48 * 1024 - 1], Pattern(48 * 1024, 5).back());
  EXPECT_NE(driver.GetRomBuffer(1), nullptr);
  // A shorter image has 0xFF behind it, up to where RAM begins.
  WriteFile("short.sg", Pattern(32 * 1024, 6));
  EXPECT_TRUE(driver.LoadRom("short.sg"));
  const Sg1000Console& shorter = dynamic_cast<Sg1000Machine&>(*driver.machine()).hardware();
  EXPECT_EQ(shorter.block[32 * 1024 - 1], Pattern(32 * 1024, 6).back());
  EXPECT_EQ(shorter.block[32 * 1024], 0xFF);
  EXPECT_EQ(shorter.block[48 * 1024 - 1], 0xFF);
  EXPECT_EQ(shorter.block[48 * 1024], 0x00);
}

TEST_F(EightBitLoadingTest, BadFilesAreRefusedWithTheirMessages) {
  std::filesystem::create_directories("folder.sms");
  WriteFile("empty.sms", {});
  WriteFile("empty.sg", {});
  WriteFile("huge.sg", Pattern(kSgBlockSize + 1));
  WriteFile("over48k.sg", Pattern(48 * 1024 + 1));
  struct Case {
    const char* path;
    bool masterSystem;
    const char* message;
  };
  const Case cases[] = {
      {"missing.sms", true, "Error Opening File"}, {"folder.sms", true, "Error Opening File"},
      {"empty.sms", true, "Error Reading File"},   {"missing.sg", false, "Error Opening File"},
      {"empty.sg", false, "Error Reading File"},
      {"huge.sg", false, "The image is larger than the 48 KB an SG-1000 cartridge can hold"},
      {"over48k.sg", false, "The image is larger than the 48 KB an SG-1000 cartridge can hold"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    backend.ClearMessageBoxes();
    bool loaded;
    if (c.masterSystem) {
      MasterSystemDriver driver;
      loaded = driver.LoadRom(c.path);
      EXPECT_EQ(driver.machine(), nullptr);
    } else {
      Sg1000Driver driver;
      loaded = driver.LoadRom(c.path);
      EXPECT_EQ(driver.machine(), nullptr);
    }
    EXPECT_FALSE(loaded);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], c.message);
  }
}

}  // namespace
