// Loading Master System / Game Gear and SG-1000 images.
#include <gtest/gtest.h>

#include <filesystem>

#include "sg1000/sg1000.h"
#include "sms/sms.h"
#include "support/headless_fixture.h"

namespace {

class EightBitLoadingTest : public HeadlessTest {};

TEST_F(EightBitLoadingTest, MasterSystemKeepsTheWholeFile) {
  WriteFile("game.sms", Pattern(48 * 1024 + 3));
  MasterSystemDriver driver;
  EXPECT_TRUE(driver.LoadRom("game.sms"));
  ASSERT_EQ(sms.image.size(), 48u * 1024 + 3);
  EXPECT_EQ(sms.image.back(), Pattern(48 * 1024 + 3).back());
  EXPECT_EQ(sms.ram.size(), 8u * 1024);
  EXPECT_EQ(driver.GetBorderWidth(), 0);
}

TEST_F(EightBitLoadingTest, Sg1000ReadsUpTo48KIntoTheBlockStart) {
  WriteFile("game.sg", Pattern(48 * 1024, 5));
  Sg1000Driver driver;
  EXPECT_TRUE(driver.LoadRom("game.sg"));
  ASSERT_NE(sg1000.block, nullptr);
  EXPECT_EQ(sg1000.block[48 * 1024 - 1], Pattern(48 * 1024, 5).back());
  EXPECT_EQ(driver.GetRomBuffer(1), sg1000.block);
  // A shorter image leaves no bytes of the last one behind it.
  WriteFile("short.sg", Pattern(32 * 1024, 6));
  EXPECT_TRUE(driver.LoadRom("short.sg"));
  EXPECT_EQ(sg1000.block[32 * 1024 - 1], Pattern(32 * 1024, 6).back());
  EXPECT_EQ(sg1000.block[32 * 1024], 0xFF);
  EXPECT_EQ(sg1000.block[48 * 1024 - 1], 0xFF);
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
    } else {
      Sg1000Driver driver;
      loaded = driver.LoadRom(c.path);
    }
    EXPECT_FALSE(loaded);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], c.message);
  }
}

}  // namespace
