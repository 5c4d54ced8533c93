// Save states of a Genesis game in their slot files: a save and load that
// restore everything the file holds, the GST layout other tools read, and
// files that are refused. (The slot files' names and the state keys:
// frontend/game_test.cpp.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "cpu/m68k/m68k.h"
#include "cpu/z80/z80.h"
#include "frontend/frontend.h"
#include "genesis/genesis.h"
#include "support/fake_machine.h"
#include "support/test_files.h"
#include "vdp/vdp.h"

namespace {

namespace fs = std::filesystem;

class SaveStateTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    fs::copy_file(std::string(QUILLON_BINARY_DIR) + "/roms/z80_bus.bin", "game.bin");
    quillon::frontend::Image image;
    image.path = "game.bin";
    image.bytes = ReadAll("game.bin");
    game = quillon::frontend::Game::Start(std::move(image), {}, quillon::CreateMachine, reporter);
    ASSERT_NE(game, nullptr);
    for (int i = 0; i < 20; ++i) game->machine().run_frame();  // both CPUs busy, VDP set up
    genesis = GenesisConsoleOf(game->machine());
    ASSERT_NE(genesis, nullptr);
  }

  // Saves the current state to a slot and returns the file's bytes.
  std::vector<std::uint8_t> SaveTo(int slot) {
    game->SelectSlot(slot);
    EXPECT_TRUE(game->SaveState());
    return ReadAll(game->SlotPath());
  }
  bool LoadFrom(int slot) {
    game->SelectSlot(slot);
    return game->LoadState(false);
  }
  std::vector<std::string> Messages() const { return reporter.Texts(); }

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

  RecordingReporter reporter;
  std::unique_ptr<quillon::frontend::Game> game;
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
    reporter.shown.clear();
    WriteFile("game.gs4", content);
    EXPECT_FALSE(LoadFrom(4));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("Not a save state"), std::string::npos);
    EXPECT_EQ(SaveTo(2), before);
  }
  // A slot without a file: nothing happens and nothing is said.
  reporter.shown.clear();
  EXPECT_FALSE(LoadFrom(7));
  EXPECT_TRUE(Messages().empty());
}

}  // namespace
