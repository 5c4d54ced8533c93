// Save states in their slot files: file names, a save and load that restore
// everything the file holds, and files that are refused.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <algorithm>

#include "cpu/m68k/m68k.h"
#include "cpu/z80/z80.h"
#include "genesis/genesis.h"
#include "genesis/genesis_driver.h"
#include "support/headless_fixture.h"
#include "vdp/vdp.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(SaveStateNames, BesideTheImageNamedLikeItWithTheSlotsExtension) {
  struct Case {
    const char* path;
    int slot;
    const char* name;
    const char* legacy;  // where earlier versions put it
  };
  const Case cases[] = {
      {"/games/Sonic.bin", 0, "/games/Sonic.gs0", "/GAMES/SONIC.gs0"},
      {"/games/v1.2/a.bin", 3, "/games/v1.2/a.gs3", "/GAMES/V1.gs3"},
      {"/games/v1.2/b.bin", 3, "/games/v1.2/b.gs3", "/GAMES/V1.gs3"},
      {"/x/.roms/hello.bin", 0, "/x/.roms/hello.gs0", "/X/.gs0"},
      {"./Sonic.Remix.bin", 9, "./Sonic.Remix.gs9", "./SONIC.gs9"},
      {"../roms/sonic.smd", 1, "../roms/sonic.gs1", "../ROMS/SONIC.gs1"},
      {"game", 0, "game.gs0", "GAME.gs0"},
      {"roms/.hidden", 0, "roms/.hidden.gs0", "ROMS/.gs0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    genesisSettings.saveSlot = c.slot;
    EXPECT_EQ(SaveStateFileName(c.path), c.name);
    EXPECT_EQ(LegacySaveStateFileName(c.path), c.legacy);
  }
  genesisSettings.saveSlot = 0;
}

class SaveStateTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    OpenMainWindow();
    CopyCartridge("z80_bus", "game.bin");
    backend.frameLimit = 20;
    backend.AnswerDialog("game.bin");
    OpenRomFile(shell.mainWindow);  // runs 20 frames: both CPUs busy, VDP set up
    driver = dynamic_cast<GenesisDriver*>(shell.currentDriver);
    ASSERT_NE(driver, nullptr);
    ASSERT_NE(driver->machine(), nullptr);
    genesis = GenesisConsoleOf(*driver->machine());
  }

  // Saves the current state to a slot and returns the file's bytes.
  std::vector<std::uint8_t> SaveTo(int slot) {
    genesisSettings.saveSlot = slot;
    EXPECT_TRUE(SaveState(*driver->machine(), driver->path));
    return ReadAll(SaveStateFileName(driver->path));
  }
  bool LoadFrom(int slot) {
    genesisSettings.saveSlot = slot;
    return LoadState(*driver->machine(), driver->path);
  }

  // Changes everything the first part of a state holds.
  void ChangeTheFirstPart() {
    M68kContext& cpu = *m68k_live_context(*genesis->main);
    for (auto& r : cpu.data_regs) r ^= 0x5A5A5A5A;
    for (auto& r : cpu.addr_regs) r ^= 0x00A5A5A5;
    cpu.pc += 2;
    cpu.sr ^= 0x001F;
    Vdp& vdp = genesis->vdp;
    std::memset(genesis->workRam, 0x11, kWorkRamSize);
    std::memset(genesis->z80Ram, 0x22, kZ80RamSize);
    std::memset(vdp.vram, 0x33, sizeof vdp.vram);
    std::memset(vdp.cram, 0x44, sizeof vdp.cram);
    std::memset(vdp.vsram, 0x55, sizeof vdp.vsram);
    std::memset(vdp.spriteCache, 0x77, sizeof vdp.spriteCache);
    for (std::uint32_t i = 0; i < 24; ++i) VdpSetRegister(vdp, i, 0x66);
    for (int i = 0; i < 12; ++i) z80_write_reg(genesis->z80, i, 0x7777);
  }

  GenesisDriver* driver = nullptr;
  GenesisConsole* genesis = nullptr;
};

TEST_F(SaveStateTest, SaveThenLoadRestoresEverythingTheFileHolds) {
  const auto saved = SaveTo(0);
  ASSERT_GT(saved.size(), kSaveStateSize) << "the whole state follows the first part";
  EXPECT_EQ(std::string(saved.begin(), saved.begin() + 3), "GST");
  EXPECT_EQ(saved[6], 0xE0);
  EXPECT_EQ(saved[7], 0x40);
  EXPECT_EQ(saved[0x2478], ReadBusByte(*genesis, 0xFF0000));  // work RAM in 68000 order
  EXPECT_EQ(saved[0x2479], ReadBusByte(*genesis, 0xFF0001));
  EXPECT_EQ(std::string(saved.begin() + kSaveStateSize, saved.begin() + kSaveStateSize + 4), "QLST");

  ChangeTheFirstPart();
  ASSERT_TRUE(LoadFrom(0));
  EXPECT_EQ(SaveTo(1), saved);  // byte for byte
  EXPECT_TRUE(Messages().empty());

  // The first part alone (as other tools write it) loads what it holds.
  const std::vector<std::uint8_t> firstPart(saved.begin(), saved.begin() + kSaveStateSize);
  WriteFile("game.gs3", firstPart);
  ChangeTheFirstPart();
  ASSERT_TRUE(LoadFrom(3));
  const auto again = SaveTo(2);
  EXPECT_TRUE(std::equal(firstPart.begin(), firstPart.end(), again.begin()));
  EXPECT_TRUE(Messages().empty());
  // The sprite cache is read again from the loaded table.
  const Vdp& vdp = genesis->vdp;
  const std::uint32_t table = vdp.state.spriteTableBase;
  EXPECT_EQ(vdp.spriteCache[3][0], vdp.vram[(table + 3 * 8) >> 1]);
  EXPECT_EQ(vdp.spriteCache[3][1], vdp.vram[(table + 3 * 8 + 2) >> 1]);
}

TEST_F(SaveStateTest, BrokenFilesAreRefusedAndChangeNothing) {
  const auto before = SaveTo(1);
  std::vector<std::uint8_t> shortFile(before.begin(), before.begin() + 1000);
  std::vector<std::uint8_t> wrongHeader = before;
  wrongHeader[0] = 'X';
  for (const auto& content : {shortFile, wrongHeader}) {
    backend.ClearMessageBoxes();
    WriteFile("game.gs4", content);
    EXPECT_FALSE(LoadFrom(4));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("Not a save state"), std::string::npos);
    EXPECT_EQ(SaveTo(2), before);
  }
  // A slot without a file: nothing happens and nothing is said.
  backend.ClearMessageBoxes();
  EXPECT_FALSE(LoadFrom(7));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(SaveStateTest, StatesUnderTheOldNameLoadUntilOneUnderTheNewNameExists) {
  const auto first = SaveTo(0);
  fs::rename("game.gs0", "GAME.gs0");  // where earlier versions put it
  M68kContext& cpu = *m68k_live_context(*genesis->main);
  cpu.data_regs[0] ^= 0xFFFF;
  ASSERT_TRUE(LoadFrom(0));
  EXPECT_EQ(SaveTo(1), first);

  // A state under the new name is the one loaded; the old file is left alone.
  cpu.data_regs[0] ^= 0xFFFF;
  const auto second = SaveTo(0);
  ASSERT_NE(second, first);
  cpu.data_regs[0] ^= 0xFFFF;
  ASSERT_TRUE(LoadFrom(0));
  EXPECT_EQ(SaveTo(2), second);
  EXPECT_EQ(ReadAll("GAME.gs0"), first);
}

TEST_F(SaveStateTest, KeysRaiseRequestsAndPickSlots) {
  // Frames count on from the 20 the set-up ran: F7 next slot (21-22, one
  // step however long it is held), F5 save (24), F6 back (26), F5 again (28).
  std::string error;
  ASSERT_TRUE(host::headless::ParseKeyScript("21-22:F7,24:F5,26:F6,28:F5", backend.keyScript, error));
  backend.frameLimit = 30;
  backend.AnswerDialog("game.bin");
  OpenRomFile(shell.mainWindow);
  EXPECT_TRUE(fs::exists("game.gs1"));
  EXPECT_TRUE(fs::exists("game.gs0"));
  EXPECT_GT(fs::file_size("game.gs1"), kSaveStateSize);
}

}  // namespace
