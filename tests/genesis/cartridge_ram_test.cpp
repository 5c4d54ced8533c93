// Battery-backed cartridge RAM: the header's declaration, the 68000's view of
// it (and the ROM/RAM switch of large cartridges), and a game that keeps it
// in its file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "frontend/frontend.h"
#include "genesis/genesis.h"
#include "resources/resources.h"
#include "support/fake_machine.h"
#include "support/test_files.h"
#include "support/zip_builder.h"

namespace {

namespace fs = std::filesystem;

// An image of `size` bytes (file order) whose header declares RAM.
std::vector<std::uint8_t> Declaring(std::size_t size, std::uint8_t type, std::uint32_t start, std::uint32_t end) {
  std::vector<std::uint8_t> image = TinyCartridge(size);
  const std::uint8_t field[12] = {'R',
                                  'A',
                                  type,
                                  0x20,
                                  static_cast<std::uint8_t>(start >> 24),
                                  static_cast<std::uint8_t>(start >> 16),
                                  static_cast<std::uint8_t>(start >> 8),
                                  static_cast<std::uint8_t>(start),
                                  static_cast<std::uint8_t>(end >> 24),
                                  static_cast<std::uint8_t>(end >> 16),
                                  static_cast<std::uint8_t>(end >> 8),
                                  static_cast<std::uint8_t>(end)};
  std::memcpy(image.data() + 0x1B0, field, sizeof field);
  return image;
}

class CartridgeRamTest : public TempDirTest {
 protected:
  // A machine around an image declaring RAM, started with the RAM's content
  // as stored (empty: none).
  void Declare(std::size_t size, std::uint8_t type, std::uint32_t start, std::uint32_t end,
               std::vector<std::uint8_t> stored = {}) {
    quillon::MachineOptions options;
    options.cartridgeRam = std::move(stored);
    std::string error;
    machine = CreateGenesisMachine(Declaring(size, type, start, end), options, error);
    ASSERT_NE(machine, nullptr) << error;
    genesis = GenesisConsoleOf(*machine);
  }

  std::unique_ptr<quillon::Machine> machine;
  GenesisConsole* genesis = nullptr;
};

TEST_F(CartridgeRamTest, HeaderDeclarations) {
  struct Case {
    const char* what;
    std::size_t imageSize;
    std::uint8_t type;
    std::uint32_t start, end;
    bool present;
    CartridgeRam::Lanes lanes;
    std::uint32_t size;
    bool battery, mapped;
  };
  const Case cases[] = {
      {"odd bytes", 0x100000, 0xF8, 0x200001, 0x20FFFF, true, CartridgeRam::kOddBytes, 0x8000, true, true},
      {"whole words", 0x100000, 0xE0, 0x200000, 0x20FFFF, true, CartridgeRam::kWord, 0x10000, true, true},
      {"even bytes", 0x100000, 0xF0, 0x200000, 0x203FFE, true, CartridgeRam::kEvenBytes, 0x2000, true, true},
      {"no battery", 0x100000, 0xB8, 0x200001, 0x2003FF, true, CartridgeRam::kOddBytes, 0x200, false, true},
      {"over 2 MB: switched in", 0x300000, 0xF8, 0x200001, 0x20FFFF, true, CartridgeRam::kOddBytes, 0x8000, true, false},
      {"larger than 64 KB", 0x100000, 0xE0, 0x200000, 0x2FFFFF, true, CartridgeRam::kWord, 0x10000, true, true},
      {"end before start", 0x100000, 0xF8, 0x200001, 0x100000, false, CartridgeRam::kWord, 0, false, false},
      {"outside the cartridge", 0x100000, 0xF8, 0x400001, 0x40FFFF, false, CartridgeRam::kWord, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CartridgeRam ram;
    const auto image = Declaring(c.imageSize, c.type, c.start, c.end);
    CartridgeRamFromHeader(ram, image.data(), static_cast<std::uint32_t>(c.imageSize));
    EXPECT_EQ(ram.present, c.present);
    if (!c.present) continue;
    EXPECT_EQ(ram.lanes, c.lanes);
    EXPECT_EQ(ram.size, c.size);
    EXPECT_EQ(ram.battery, c.battery);
    EXPECT_EQ(ram.mapped, c.mapped);
  }
  // Without "RA" there is none.
  std::vector<std::uint8_t> plain = TinyCartridge(0x1000);
  CartridgeRam ram;
  CartridgeRamFromHeader(ram, plain.data(), 0x1000);
  EXPECT_FALSE(ram.present);
}

TEST_F(CartridgeRamTest, The68000ReachesItInItsRangeAndItsByteLane) {
  Declare(0x100000, 0xF8, 0x200001, 0x2003FF);
  GenesisConsole& g = *genesis;
  g.imageBuffer[0x200400 ^ 1] = 0x5A;  // past the RAM: the image
  CartridgeWriteByte(g, 0x200001, 0x12);
  CartridgeWriteByte(g, 0x200000, 0x34);  // the even byte is not connected
  CartridgeWriteWord(g, 0x200002, 0xABCD);
  EXPECT_EQ(ReadBusByte(g, 0x200001), 0x12);
  EXPECT_EQ(ReadBusByte(g, 0x200000), 0xFF);
  EXPECT_EQ(ReadBusWord(g, 0x200000), 0xFF12);
  EXPECT_EQ(ReadBusWord(g, 0x200002), 0xFFCD);
  EXPECT_EQ(g.cartRam.bytes[1], 0xCD);
  EXPECT_EQ(machine->cartridge_ram().size(), 0x200u);
  EXPECT_EQ(machine->cartridge_ram()[1], 0xCD);
  EXPECT_EQ(ReadBusByte(g, 0x200400), 0x5A);
  CartridgeWriteByte(g, 0x200400, 0x77);
  EXPECT_EQ(ReadBusByte(g, 0x200400), 0x5A) << "the image never changes";
}

TEST_F(CartridgeRamTest, LargeCartridgesSwitchBetweenRomAndRam) {
  Declare(0x300000, 0xF8, 0x200001, 0x20FFFF);
  GenesisConsole& g = *genesis;
  g.imageBuffer[0x200001 ^ 1] = 0x99;
  EXPECT_EQ(ReadBusByte(g, 0x200001), 0x99) << "the ROM answers until the RAM is switched in";
  CartridgeWriteByte(g, 0x200001, 0x11);
  IoWriteByte(g, 0xA130F1, 0x01);
  EXPECT_EQ(ReadBusByte(g, 0x200001), 0xFF) << "a write while the ROM answered went nowhere";
  CartridgeWriteByte(g, 0x200001, 0x22);
  EXPECT_EQ(ReadBusByte(g, 0x200001), 0x22);
  IoWriteWord(g, 0xA130F0, 0x0003);  // in, but protected
  CartridgeWriteByte(g, 0x200001, 0x33);
  EXPECT_EQ(ReadBusByte(g, 0x200001), 0x22);
  IoWriteByte(g, 0xA130F1, 0x00);
  EXPECT_EQ(ReadBusByte(g, 0x200001), 0x99);
}

// The machine takes the RAM as last stored (the front end's file; its
// writing: frontend/game_test.cpp) and hands it out with a count of writes.
TEST_F(CartridgeRamTest, StoredContentIsTakenAndChangesAreCounted) {
  Declare(0x100000, 0xF8, 0x200001, 0x2003FF, {1, 2, 3});  // 512 bytes
  GenesisConsole& g = *genesis;
  EXPECT_EQ(ReadBusByte(g, 0x200001), 1);
  EXPECT_EQ(ReadBusByte(g, 0x200005), 3);
  EXPECT_EQ(ReadBusByte(g, 0x200007), 0xFF) << "past a short file the RAM is erased";
  const std::uint64_t writes = machine->cartridge_ram_writes();
  CartridgeWriteByte(g, 0x200003, 0x55);
  EXPECT_NE(machine->cartridge_ram_writes(), writes);
  std::vector<std::uint8_t> expected(512, 0xFF);
  expected[0] = 1;
  expected[1] = 0x55;
  expected[2] = 3;
  EXPECT_EQ(std::vector<std::uint8_t>(machine->cartridge_ram().begin(), machine->cartridge_ram().end()), expected);

  // RAM without a battery forgets: whatever is stored, it starts erased.
  Declare(0x100000, 0xB8, 0x200001, 0x2003FF, {1, 2, 3});
  EXPECT_EQ(ReadBusByte(*genesis, 0x200001), 0xFF);
}

// The test cartridge counts its starts in its RAM; run as a game of the
// front ends, its data reaches the file beside the image and comes back.
TEST_F(CartridgeRamTest, TheCartridgeKeepsItsDataAcrossRuns) {
  fs::copy_file(std::string(QUILLON_BINARY_DIR) + "/roms/cart_ram.bin", "Game.bin");
  RecordingReporter reporter;
  auto run = [&](const std::string& path, int frames) {
    quillon::frontend::Image image;
    ASSERT_TRUE(quillon::frontend::OpenImage(path, image, reporter, resources::kEnglish));
    auto game = quillon::frontend::Game::Start(std::move(image), {}, quillon::CreateMachine, reporter);
    ASSERT_NE(game, nullptr);
    for (int i = 0; i < frames; ++i) {
      game->machine().run_frame();
      game->FrameDone();
    }
  };
  run("Game.bin", 5);
  run("Game.bin", 5);
  const auto saved = ReadAll("Game.srm");
  ASSERT_EQ(saved.size(), 0x2000u);
  EXPECT_EQ(saved[0], 2);
  EXPECT_EQ(saved[1], 0x51);
  EXPECT_EQ(saved[2], 0x4C);

  // An image from an archive keeps its data beside the archive, named after it.
  fs::create_directory("saves");
  ASSERT_TRUE(WriteZip("saves/Pack.zip", {{"GAME.BIN", ReadAll("Game.bin")}}));
  run("saves/Pack.zip", 5);
  ASSERT_TRUE(fs::exists("saves/Pack.srm"));
  EXPECT_EQ(ReadAll("saves/Pack.srm")[0], 1);
  EXPECT_TRUE(reporter.shown.empty());
}

}  // namespace
