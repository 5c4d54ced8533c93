// The Genesis as front ends drive it: a machine from an image in memory, run
// a frame at a time. Its whole state saved and loaded gives exactly the same
// frames again; machines side by side share nothing; a damaged state is
// refused with the machine untouched.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "genesis/genesis.h"
#include "machine/machine.h"
#include "support/test_files.h"

namespace {

// A state block's marks, kind and version, before its first chunk.
constexpr std::size_t kStateBlockHeaderSize = 10;

namespace fs = std::filesystem;

std::vector<std::uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::uint8_t> TestCartridge(const std::string& name) {
  return ReadAll(fs::path(QUILLON_BINARY_DIR) / "roms" / (name + ".bin"));
}

std::unique_ptr<quillon::Machine> Make(const std::vector<std::uint8_t>& image,
                                       const quillon::MachineOptions& options = {}) {
  std::string error;
  auto machine = quillon::CreateMachine(quillon::Console::kGenesis, image, options, error);
  EXPECT_NE(machine, nullptr) << error;
  return machine;
}

// FNV-1a over bytes.
std::uint64_t Hash(const void* data, std::size_t bytes, std::uint64_t hash = 14695981039346656037ull) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  for (std::size_t i = 0; i < bytes; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
  return hash;
}

// What one frame gave: its picture and its sound.
struct FrameHashes {
  std::uint64_t picture;
  std::uint64_t sound;
  bool heard;  // a sample was not silent
  bool operator==(const FrameHashes& other) const { return picture == other.picture && sound == other.sound; }
};

// The pads a player might hold on a frame: Start now and then, A and
// directions in turns, on both ports.
quillon::Input InputFor(std::uint64_t frame) {
  quillon::Input input;
  if (frame % 90 < 6) input.pads[0] |= quillon::kButtonStart;
  if (frame % 50 < 20) input.pads[0] |= quillon::kButtonA | quillon::kButtonRight;
  if (frame % 70 > 40) input.pads[1] |= quillon::kButtonB | quillon::kButtonUp;
  return input;
}

FrameHashes RunFrame(quillon::Machine& machine) {
  machine.set_input(InputFor(machine.frame_count()));
  machine.run_frame();
  const quillon::Picture picture = machine.picture();
  std::uint64_t hash = Hash(&picture.width, sizeof picture.width);
  hash = Hash(&picture.height, sizeof picture.height, hash);
  for (int y = 0; y < picture.height; ++y) {
    hash = Hash(picture.pixels + static_cast<std::ptrdiff_t>(y) * picture.pitch,
                static_cast<std::size_t>(picture.width) * 4, hash);
  }
  const quillon::Sound sound = machine.sound();
  bool heard = false;
  for (int i = 0; i < 2 * sound.frames; ++i) heard = heard || sound.samples[i] != 0;
  return {hash, Hash(sound.samples, static_cast<std::size_t>(sound.frames) * 4), heard};
}

std::vector<FrameHashes> RunFrames(quillon::Machine& machine, int frames) {
  std::vector<FrameHashes> hashes;
  for (int i = 0; i < frames; ++i) hashes.push_back(RunFrame(machine));
  return hashes;
}

// Images that keep every part of the console busy: the Z80 playing FM and
// PSG music through the bus, DAC samples, raster effects, the double-height
// mode, and a game of the software collection with its music.
struct Image {
  const char* name;
  std::vector<std::uint8_t> bytes;
  bool music;  // its frames are not all silent
};

std::vector<Image> BusyImages() {
  std::vector<Image> images = {
      {"sound", TestCartridge("sound"), true},
      {"dac", TestCartridge("dac"), true},
      {"vdp_raster", TestCartridge("vdp_raster"), false},
      {"vdp_interlace", TestCartridge("vdp_interlace"), false},
  };
  const fs::path game = fs::path(QUILLON_TESTDATA_DIR) / "software/genesis/ohmummy.bin";
  if (fs::exists(game)) images.push_back({"ohmummy", ReadAll(game), true});
  return images;
}

// A state saved while the game runs, then 600 frames; loaded again (into
// the same machine, and into a new one made from the image) the same 600
// frames follow, picture for picture and sample for sample.
TEST(GenesisMachine, SaveRunLoadRunGivesTheSameFrames) {
  for (const Image& image : BusyImages()) {
    SCOPED_TRACE(image.name);
    ASSERT_FALSE(image.bytes.empty());
    auto machine = Make(image.bytes);
    ASSERT_NE(machine, nullptr);
    RunFrames(*machine, 150);  // under way: music playing, screens drawn
    const std::vector<std::uint8_t> state = machine->save_state();
    const std::uint64_t savedAt = machine->frame_count();
    const std::vector<FrameHashes> first = RunFrames(*machine, 600);
    if (image.music) {
      EXPECT_TRUE(std::any_of(first.begin(), first.end(), [](const FrameHashes& f) { return f.heard; }));
    }

    std::string error;
    ASSERT_TRUE(machine->load_state(state, error)) << error;
    EXPECT_EQ(machine->frame_count(), savedAt);
    EXPECT_EQ(machine->save_state(), state) << "a loaded state saves as it was";
    const std::vector<FrameHashes> again = RunFrames(*machine, 600);
    for (std::size_t i = 0; i < first.size(); ++i) ASSERT_EQ(again[i], first[i]) << "frame " << i << " after the load";

    auto fresh = Make(image.bytes);
    ASSERT_NE(fresh, nullptr);
    ASSERT_TRUE(fresh->load_state(state, error)) << error;
    const std::vector<FrameHashes> elsewhere = RunFrames(*fresh, 600);
    for (std::size_t i = 0; i < first.size(); ++i) {
      ASSERT_EQ(elsewhere[i], first[i]) << "frame " << i << " in a new machine";
    }
  }
}

// Two machines in one process, run frame by frame in turns, give each what
// it gives alone.
TEST(GenesisMachine, MachinesSideBySideShareNothing) {
  const std::vector<std::uint8_t> planes = TestCartridge("vdp_planes");
  const std::vector<std::uint8_t> sound = TestCartridge("sound");
  auto alone = [](const std::vector<std::uint8_t>& image) {
    auto machine = Make(image);
    return machine ? RunFrames(*machine, 300) : std::vector<FrameHashes>(300);
  };
  const std::vector<FrameHashes> planesAlone = alone(planes);
  const std::vector<FrameHashes> soundAlone = alone(sound);
  auto first = Make(planes);
  auto second = Make(sound);
  ASSERT_TRUE(first && second);
  for (std::size_t frame = 0; frame < 300; ++frame) {
    ASSERT_EQ(RunFrame(*first), planesAlone[frame]) << "frame " << frame;
    ASSERT_EQ(RunFrame(*second), soundAlone[frame]) << "frame " << frame;
  }
}

// The state block's frame, with the chunk whose length field starts at
// `at` (an offset into the block) and its checksum made to fit again.
void Reseal(std::vector<std::uint8_t>& state) {
  const std::size_t block = kSaveStateSize;
  const std::size_t sealed = state.size() - 4;
  const std::uint32_t crc =
      static_cast<std::uint32_t>(crc32(crc32(0L, Z_NULL, 0), state.data() + block, static_cast<uInt>(sealed - block)));
  for (int i = 0; i < 4; ++i) state[sealed + i] = static_cast<std::uint8_t>(crc >> (8 * i));
}

std::size_t ChunkAt(const std::vector<std::uint8_t>& state, const char* tag) {
  for (std::size_t at = kSaveStateSize + kStateBlockHeaderSize; at + 8 <= state.size();) {
    const std::uint32_t length =
        state[at + 4] | state[at + 5] << 8 | state[at + 6] << 16 | static_cast<std::uint32_t>(state[at + 7]) << 24;
    if (std::memcmp(state.data() + at, tag, 4) == 0) return at;
    at += 8 + length;
  }
  ADD_FAILURE() << "no chunk " << tag;
  return 0;
}

// Every kind of damage is found before anything changes: the machine is as
// it was, and says why.
TEST(GenesisMachine, DamagedStatesAreRefusedAndChangeNothing) {
  auto machine = Make(TestCartridge("sound"));
  ASSERT_NE(machine, nullptr);
  RunFrames(*machine, 60);
  const std::vector<std::uint8_t> good = machine->save_state();
  RunFrames(*machine, 30);
  const std::vector<std::uint8_t> before = machine->save_state();
  ASSERT_NE(good, before);

  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    const char* reason;  // part of the error
  };
  const Case cases[] = {
      {"cut short in the first part", [](auto& s) { s.resize(1000); }, "too short"},
      {"no GST mark", [](auto& s) { s[0] = 'X'; }, "GST"},
      {"block cut short", [](auto& s) { s.resize(s.size() - 100); }, "checksum"},
      {"block cut inside its header", [](auto& s) { s.resize(kSaveStateSize + 10); }, "not a saved state"},
      {"bytes after the block", [](auto& s) { s.push_back(0); }, "checksum"},
      {"a later version",
       [](auto& s) {
         s[kSaveStateSize + 8] = 99;
         Reseal(s);
       },
       "version 99"},
      {"another console",
       [](auto& s) {
         s[kSaveStateSize + 4] = 'S';
         Reseal(s);
       },
       "another console"},
      {"a byte changed", [](auto& s) { s[s.size() / 2] ^= 0x10; }, "checksum"},
      {"a chunk one byte longer",
       [](auto& s) {
         ++s[ChunkAt(s, "VDP ") + 4];
         Reseal(s);
       },
       "damaged"},
      {"a chunk one byte shorter",
       [](auto& s) {
         --s[ChunkAt(s, "TIME") + 4];
         Reseal(s);
       },
       "damaged"},
      {"a chunk past the block's end",
       [](auto& s) {
         s[ChunkAt(s, "SCD ") + 7] = 0x7F;
         Reseal(s);
       },
       "cut short"},
      {"a chunk missing",
       [](auto& s) {
         std::memcpy(s.data() + ChunkAt(s, "Z80 "), "Z81 ", 4);
         Reseal(s);
       },
       "Z80"},
      {"a value out of range (the bank register)",
       [](auto& s) {
         s[ChunkAt(s, "BUS ") + 8 + 3] = 0xFF;  // bank bits above 8
         Reseal(s);
       },
       "BUS"},
      {"a table position out of range (an FM operator's detune)",
       [](auto& s) {
         s[ChunkAt(s, "FM  ") + 8 + 66] = 8;
         Reseal(s);
       },
       "FM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> damaged = good;
    c.damage(damaged);
    std::string error;
    EXPECT_FALSE(machine->load_state(damaged, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(machine->save_state(), before);
  }
  // Unknown bytes after the first part are no block: the first part loads
  // alone, as such files always have.
  std::vector<std::uint8_t> plain(good.begin(), good.begin() + kSaveStateSize);
  plain.push_back('X');
  std::string error;
  EXPECT_TRUE(machine->load_state(plain, error)) << error;
}

// The first part alone loads what it holds and leaves the rest (here the FM
// chip and the frame count) as it stands.
TEST(GenesisMachine, FirstPartAloneLoadsWhatItHolds) {
  auto machine = Make(TestCartridge("vdp_planes"));
  ASSERT_NE(machine, nullptr);
  RunFrames(*machine, 30);
  const std::vector<std::uint8_t> whole = machine->save_state();
  const std::vector<std::uint8_t> firstPart(whole.begin(), whole.begin() + kSaveStateSize);
  RunFrames(*machine, 30);
  std::string error;
  ASSERT_TRUE(machine->load_state(firstPart, error)) << error;
  EXPECT_EQ(machine->frame_count(), 60u);
  const std::vector<std::uint8_t> after = machine->save_state();
  EXPECT_TRUE(std::equal(firstPart.begin(), firstPart.end(), after.begin()));
}

// A state made at one sound rate loads into a machine making another: the
// music goes on at its pitch (the same notes, as many samples a frame as
// this machine makes).
TEST(GenesisMachine, StatesLoadAcrossSoundRates) {
  quillon::MachineOptions slow;
  slow.sampleRate = 11025;
  auto at22050 = Make(TestCartridge("sound"));
  auto at11025 = Make(TestCartridge("sound"), slow);
  ASSERT_TRUE(at22050 && at11025);
  RunFrames(*at22050, 120);
  std::string error;
  ASSERT_TRUE(at11025->load_state(at22050->save_state(), error)) << error;
  const std::vector<FrameHashes> pictures22050 = RunFrames(*at22050, 60);
  const std::vector<FrameHashes> pictures11025 = RunFrames(*at11025, 60);
  EXPECT_EQ(at11025->sound().frames, 183);
  for (std::size_t i = 0; i < pictures22050.size(); ++i) {
    EXPECT_EQ(pictures11025[i].picture, pictures22050[i].picture) << i;
  }
  EXPECT_TRUE(pictures11025.back().heard);
}

TEST(GenesisMachine, ImagesThatCannotRunAreRefusedWithTheirReasons) {
  std::vector<std::uint8_t> odd = TinyCartridge(0x400);
  odd[7] = 0x01;
  quillon::MachineOptions badRate;
  badRate.sampleRate = 100;
  struct Case {
    const char* what;
    std::vector<std::uint8_t> image;
    quillon::MachineOptions options;
    const char* reason;
  };
  const Case cases[] = {
      {"empty", {}, {}, "empty"},
      {"larger than 4 MB", std::vector<std::uint8_t>(kImageBufferSize + 1), {}, "larger than 4 MB"},
      {"odd start", odd, {}, "reset vector) 00000201 is odd"},
      {"sound rate", TinyCartridge(0x400), badRate, "sound rate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_EQ(quillon::CreateMachine(quillon::Console::kGenesis, c.image, c.options, error), nullptr);
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

// What the machine hands out: pictures in the shape the video processor
// makes them, the pads as set, the header's name, the reset button.
TEST(GenesisMachine, PictureShapesPadsNameAndReset) {
  auto interlaced = Make(TestCartridge("vdp_interlace"));
  ASSERT_NE(interlaced, nullptr);
  RunFrames(*interlaced, 10);
  EXPECT_EQ(interlaced->picture().height, 448);
  EXPECT_EQ(interlaced->picture().width, 320);

  std::vector<std::uint8_t> image = TinyCartridge(0x400);
  std::memcpy(image.data() + 0x150, "MY  GAME", 8);
  std::fill(image.begin() + 0x158, image.begin() + 0x180, ' ');
  auto machine = Make(image);
  ASSERT_NE(machine, nullptr);
  EXPECT_EQ(machine->game_name(), "MY GAME");
  GenesisConsole& genesis = *GenesisConsoleOf(*machine);
  quillon::Input input;
  input.pads[1] = quillon::kButtonStart | quillon::kButtonLeft;
  machine->set_input(input);
  EXPECT_EQ(genesis.pads[0].word, 0x337F);
  EXPECT_EQ(genesis.pads[1].word, 0x137B);
  machine->run_frame();
  EXPECT_EQ(machine->picture().width, 256) << "a program that sets nothing up shows the 32-cell mode";
  EXPECT_EQ(machine->sound().frames, 367);

  M68kContext& cpu = *m68k_live_context(*genesis.main);
  cpu.pc = 0x300;
  genesis.z80Reset = 0;
  genesis.workRam[0x100] = 0x5A;
  machine->reset();
  EXPECT_EQ(cpu.pc, 0x200u) << "the 68000 starts from its vectors again";
  EXPECT_EQ(cpu.addr_regs[7], 0xFFFE00u);
  EXPECT_EQ(genesis.z80Reset, 1) << "the Z80 is held in reset";
  EXPECT_EQ(genesis.workRam[0x100], 0x5A) << "memories keep what they hold";
}

}  // namespace
