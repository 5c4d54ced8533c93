// Loading Genesis cartridges in the .SMD and .BIN layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "genesis/genesis.h"
#include "machine/machine.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

class CartridgeTest : public TempDirTest {
 protected:
  // Makes a machine from the file's bytes; false with the reason in `reason`
  // when it cannot run. Keeps the image the file holds (file order) in
  // `decoded`.
  bool Load(const std::string& path) {
    decoded.clear();
    reason.clear();
    const std::vector<std::uint8_t> file = ReadAll(path);
    if (!quillon::CreateMachine(quillon::Console::kGenesis, file, {}, reason)) return false;
    EXPECT_TRUE(GenesisDecodeImage(file, decoded, reason)) << reason;
    return true;
  }

  std::vector<std::uint8_t> decoded;
  std::string reason;

  // An .SMD file whose blocks hold the given image (a whole number of 16 KB
  // blocks), after a header that says so (block count, 0xAA 0xBB at 8, the
  // kind of file at 10) unless `marked` is false.
  std::vector<std::uint8_t> Smd(const std::vector<std::uint8_t>& image, std::size_t extra = 0, bool marked = true) {
    std::vector<std::uint8_t> file(kSmdHeaderSize, 0);
    if (marked) {
      file[0] = static_cast<std::uint8_t>(image.size() / kSmdBlockSize);
      file[1] = 3;
      file[8] = 0xAA;
      file[9] = 0xBB;
      file[10] = 6;
    }
    for (std::size_t block = 0; block < image.size() / kSmdBlockSize; ++block) {
      const std::uint8_t* in = image.data() + block * kSmdBlockSize;
      for (std::size_t i = 0; i < kSmdBlockSize / 2; ++i) file.push_back(in[2 * i + 1]);
      for (std::size_t i = 0; i < kSmdBlockSize / 2; ++i) file.push_back(in[2 * i]);
    }
    file.insert(file.end(), extra, 0x55);
    return file;
  }
};

TEST_F(CartridgeTest, DeinterleaveSmdBlockPutsOddBytesFirstHalf) {
  std::vector<std::uint8_t> block(kSmdBlockSize);
  for (std::size_t i = 0; i < kSmdBlockSize / 2; ++i) {
    block[i] = 0x11;                      // odd-addressed bytes
    block[kSmdBlockSize / 2 + i] = 0x22;  // even-addressed bytes
  }
  block[0] = 0xAA;
  block[kSmdBlockSize / 2] = 0xBB;
  std::vector<std::uint8_t> out(kSmdBlockSize);
  DeinterleaveSmdBlock(out.data(), block.data());
  EXPECT_EQ(out[0], 0xBB);
  EXPECT_EQ(out[1], 0xAA);
  EXPECT_EQ(out[2], 0x22);
  EXPECT_EQ(out[3], 0x11);
  EXPECT_EQ(out[kSmdBlockSize - 1], 0x11);
}

TEST_F(CartridgeTest, SmdLoadsWholeBlocksAndIgnoresTheRest) {
  const auto blocks = Pattern(3 * kSmdBlockSize, 3);
  WriteFile("game.smd", Smd(blocks, 100));
  EXPECT_TRUE(Load("game.smd"));
  EXPECT_EQ(decoded, blocks);  // the 100 trailing bytes are not part of it
}

TEST_F(CartridgeTest, LayoutIsToldByTheHeaderNotByTheName) {
  auto cartridge = Pattern(2 * kSmdBlockSize, 9);
  std::memcpy(cartridge.data() + 0x100, "SEGA GENESIS    ", 16);
  fs::create_directories("roms.smd");
  struct Case {
    const char* path;
    std::vector<std::uint8_t> file;
  };
  const Case cases[] = {
      {"game.smd", Smd(cartridge)},                   // the header marks it
      {"roms.smd/game.bin", Smd(cartridge)},          // whatever the name
      {"old.smd", Smd(cartridge, 0, false)},          // unmarked: its first block shows a cartridge header
      {"plain.smd", cartridge},                       // a plain image named .SMD
      {"roms.smd/plain.bin", cartridge},              // a folder's name says nothing
      {"odd.smd", Smd(Pattern(kSmdBlockSize), 0, false)},  // no marks, no cartridge header either way: plain
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    WriteFile(c.path, c.file);
    ASSERT_TRUE(Load(c.path));
    const std::vector<std::uint8_t>& expected = std::string(c.path) == "odd.smd" ? c.file : cartridge;
    EXPECT_EQ(decoded, expected);
  }
}

TEST_F(CartridgeTest, PlainImageNamedSmdInTheSoftwareCollectionLoadsPlain) {
  const fs::path path = fs::path(QUILLON_TESTDATA_DIR) / "software/genesis/tgunii.smd";
  if (!fs::exists(path)) GTEST_SKIP() << "no " << path;
  ASSERT_TRUE(Load(path.string()));
  EXPECT_EQ(std::memcmp(decoded.data() + 0x100, "SEGA", 4), 0);
}

// A console holds its own image alone: what lies beyond it reads as zero,
// whatever image the console held before.
TEST_F(CartridgeTest, ImageSpaceBeyondTheImageReadsZero) {
  auto console = std::make_unique<GenesisConsole>();
  GenesisConsole& genesis = *console;
  std::string error;
  ASSERT_TRUE(GenesisStart(genesis, TinyCartridge(2 * 1024 * 1024, 1), {}, error)) << error;
  ASSERT_TRUE(GenesisStart(genesis, TinyCartridge(1024 * 1024, 2), {}, error)) << error;
  EXPECT_EQ(ReadBusByte(genesis, 10), TinyCartridge(1024 * 1024, 2)[10]);
  EXPECT_EQ(ReadBusByte(genesis, 1024 * 1024 + 5), 0);
}

// The console runs at 60 Hz: a game made for America (alone or among
// others) meets an overseas NTSC console, one made for Japan alone or with
// Europe a domestic one; only a game made for Europe alone sees the European
// value. The field holds letters, or one hexadecimal digit of market bits.
TEST_F(CartridgeTest, RegionByteFollowsTheMarketsOfTheHeader) {
  struct Case {
    const char* field;
    std::uint8_t version;
  };
  const Case cases[] = {
      {"JUE", 0xA1}, {"UEJ", 0xA1}, {"E U", 0xA1}, {"U  ", 0xA1}, {"J  ", 0x20}, {"  J", 0x20}, {"JE ", 0x20},
      {"E  ", 0xE0}, {"F  ", 0xA1}, {"4  ", 0xA1}, {"1  ", 0x20}, {"8  ", 0xE0}, {"9  ", 0x20}, {"   ", 0xA1},
      {"\0\0\0", 0xA1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    auto header = Pattern(0x200);
    std::memcpy(header.data() + 0x1F0, c.field, 3);
    EXPECT_EQ(VersionFromHeader(header.data()), c.version);
  }
  // A console takes its header's region unless one is named for it.
  auto console = std::make_unique<GenesisConsole>();
  auto header = TinyCartridge(0x400);
  std::memcpy(header.data() + 0x1F0, "J  ", 3);
  std::string error;
  ASSERT_TRUE(GenesisStart(*console, header, {}, error));
  EXPECT_EQ(console->versionByte, 0x20);
  quillon::MachineOptions options;
  options.region = 0xE0;
  ASSERT_TRUE(GenesisStart(*console, header, options, error));
  EXPECT_EQ(console->versionByte, 0xE0);
}

TEST_F(CartridgeTest, ConsoleSetUpValues) {
  auto console = std::make_unique<GenesisConsole>();
  GenesisConsole& genesis = *console;
  EXPECT_EQ(genesis.versionByte, 0x80);
  std::string error;
  ASSERT_TRUE(GenesisStart(genesis, TinyCartridge(0x400), {}, error));
  EXPECT_EQ(genesis.z80BusGranted, 1);
  EXPECT_EQ(genesis.z80Reset, 1) << "the console starts with the Z80 held in reset";
}

TEST_F(CartridgeTest, BadImagesAreRefusedWithTheirReasons) {
  WriteFile("empty.bin", {});
  // Marked as .SMD by their headers, without one whole block.
  auto noblock = Smd({}, kSmdBlockSize - 1);
  WriteFile("noblock.smd", noblock);
  noblock.resize(kSmdHeaderSize);
  WriteFile("short.smd", noblock);
  WriteFile("huge.bin", Pattern(kImageBufferSize + 1));
  struct Case {
    const char* path;
    const char* message;
  };
  const Case cases[] = {
      {"empty.bin", "the image is empty"},
      {"short.smd", "the .SMD image holds no whole 16 KB block"},
      {"noblock.smd", "the .SMD image holds no whole 16 KB block"},
      {"huge.bin", "the image is larger than 4 MB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_FALSE(Load(c.path));
    EXPECT_EQ(reason, c.message);
  }
}

TEST_F(CartridgeTest, SmdWithMoreBlocksThanTheBufferIsRefused) {
  const std::vector<std::uint8_t> image = TinyCartridge(257 * kSmdBlockSize);
  std::vector<std::uint8_t> file = Smd(image);
  WriteFile("huge.smd", file);
  EXPECT_FALSE(Load("huge.smd"));
  EXPECT_EQ(reason, "the image is larger than 4 MB");
  std::vector<std::uint8_t> refused{1, 2, 3};
  std::string error;
  EXPECT_FALSE(GenesisDecodeImage(file, refused, error));
  EXPECT_TRUE(refused.empty());
  EXPECT_EQ(error, "the image is larger than 4 MB");

  // Exactly 256 blocks fill the buffer.
  file.resize(kSmdHeaderSize + 256 * kSmdBlockSize);
  WriteFile("full.smd", file);
  EXPECT_TRUE(Load("full.smd"));
  ASSERT_EQ(decoded.size(), kImageBufferSize);
  EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), image.begin()));
}

TEST_F(CartridgeTest, ExactlyFourMegabytesLoads) {
  WriteFile("full.bin", TinyCartridge(kImageBufferSize, 4));
  EXPECT_TRUE(Load("full.bin")) << reason;
  EXPECT_EQ(decoded, TinyCartridge(kImageBufferSize, 4));
}

}  // namespace
