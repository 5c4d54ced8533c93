// Whole save states of the 8-bit machines: damaged or foreign buffers are
// refused with the machine untouched, and a state moves between machines
// made for different sound rates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "machine_test_support.h"
#include "state/state.h"

namespace {

using namespace machine_test;
using quillon::Console;

// A block taken apart, to be put together again with changes (and a
// checksum that fits them).
struct Block {
  // The kind is bytes 4 to 7, the version a little-endian u16 at 8 and 9. From byte 10, each chunk
  // is a 4-byte tag, a 4-byte length and the payload. The first four bytes, and any tail of four
  // bytes or fewer, are not kept; join makes them again through Writer.
  std::string kind;
  std::uint16_t version = 0;
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> chunks;

  explicit Block(const std::vector<std::uint8_t>& bytes) {
    kind.assign(reinterpret_cast<const char*>(bytes.data()) + 4, 4);
    version = static_cast<std::uint16_t>(bytes[8] | bytes[9] << 8);
    for (std::size_t at = 10; at + 4 < bytes.size();) {
      std::string tag(reinterpret_cast<const char*>(bytes.data()) + at, 4);
      std::uint32_t length;
      // The length is copied in host byte order, not assembled byte by byte like the version.
      std::memcpy(&length, bytes.data() + at + 4, 4);
      chunks.emplace_back(tag, std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(at + 8),
                                                         bytes.begin() + static_cast<std::ptrdiff_t>(at + 8 + length)));
      at += 8 + length;
    }
  }
  // Returns a reference, so edits change the block itself. A missing tag records a failure and
  // falls back to the first chunk's bytes so the test can continue, which requires at least one
  // chunk.
  std::vector<std::uint8_t>& payload(const std::string& tag) {
    for (auto& [name, bytes] : chunks) {
      if (name == tag) return bytes;
    }
    ADD_FAILURE() << "no chunk " << tag;
    return chunks.front().second;
  }
  // Removes every chunk carrying the tag, not just the first.
  void remove(const std::string& tag) {
    std::erase_if(chunks, [&tag](const auto& chunk) { return chunk.first == tag; });
  }
  // Writing each chunk as tag then bytes through Writer gives the rebuilt buffer a fitting
  // checksum. Edited blocks are therefore refused for their content, with the errors listed below,
  // rather than for their checksum.
  std::vector<std::uint8_t> join() const {
    quillon::state::Tag k = {};
    std::memcpy(k, kind.data(), 4);
    quillon::state::Writer out(k, version);
    for (const auto& [name, bytes] : chunks) {
      quillon::state::Tag t = {};
      std::memcpy(t, name.data(), 4);
      out.chunk(t);
      out.bytes(bytes);
    }
    return out.finish();
  }
};

// Unlike the other Make, this one reads the image from a path and sets only the sound rate, 22050
// Hz by default.
std::unique_ptr<quillon::Machine> Make(Console console, const std::string& path, int rate = 22050) {
  quillon::MachineOptions options;
  options.sampleRate = rate;
  std::string error;
  auto machine = quillon::CreateMachine(console, ReadImage(path), options, error);
  EXPECT_NE(machine, nullptr) << error;
  return machine;
}

// The make function turns a good state into the damaged buffer to be tried.
struct Damage {
  const char* what;
  std::function<std::vector<std::uint8_t>(const std::vector<std::uint8_t>&)> make;
  const char* error;  // what the reason says
};

// Parses the good buffer into a Block, applies the change, and rejoins it.
std::function<std::vector<std::uint8_t>(const std::vector<std::uint8_t>&)> Edit(std::function<void(Block&)> change) {
  return [change](const std::vector<std::uint8_t>& good) {
    Block block(good);
    change(block);
    return block.join();
  };
}

// Little-endian: 262 is written as 0x06 then 0x01.
void SetU16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<std::uint8_t>(value);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Every kind of damage a block can come with; the machine keeps its state.
void ExpectRefused(quillon::Machine& machine, const std::vector<Damage>& damages) {
  // The damaged buffers are built from the state at frame 90, but the machine runs on to frame 120
  // first. Each refusal must therefore leave the frame-120 state and picture exactly as they were,
  // rather than anything from the buffer. The final load shows that the undamaged source is itself
  // accepted.
  RunFrames(machine, 0, 90);
  const std::vector<std::uint8_t> good = machine.save_state();
  RunFrames(machine, 90, 30);
  const std::vector<std::uint8_t> before = machine.save_state();
  const FrameHashes shown = Hashes(machine);
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    std::string error;
    EXPECT_FALSE(machine.load_state(damage.make(good), error));
    // Only a substring of the error is required, so the reason may carry more detail.
    EXPECT_NE(error.find(damage.error), std::string::npos) << error;
    EXPECT_EQ(machine.save_state(), before);
    EXPECT_EQ(Hashes(machine), shown);
  }
  std::string error;
  EXPECT_TRUE(machine.load_state(good, error)) << error;
}

// Damage that both consoles must refuse. The foreign argument is a saved state of some other
// console.
std::vector<Damage> CommonDamage(const std::vector<std::uint8_t>& foreign) {
  return {
      {"an empty buffer", [](const auto&) { return std::vector<std::uint8_t>{}; }, "not a saved state"},
      {"cut short", [](const auto& good) { return std::vector<std::uint8_t>(good.begin(), good.end() - 1); },
       "checksum"},
      {"a byte changed",
       [](const auto& good) {
         auto bad = good;
         // Flips one bit in the middle byte without changing the length, so the checksum has to
         // catch it.
         bad[good.size() / 2] ^= 0x10;
         return bad;
       },
       "checksum"},
      {"not a state at all", [](const auto& good) { return std::vector<std::uint8_t>(good.size(), 0x51); },
       "not a saved state"},
      {"another console's state", [foreign](const auto&) { return foreign; }, "a state of another console"},
      {"another version", Edit([](Block& b) { b.version = 2; }), "version 2"},
      {"a part missing", Edit([](Block& b) { b.remove("PSG "); }), "sound chip"},
      {"a part twice", Edit([](Block& b) { b.chunks.push_back(b.chunks.front()); }), "appears twice"},
      {"a part cut short", Edit([](Block& b) { b.payload("VDP ").pop_back(); }), "video chip"},
      {"a part too long", Edit([](Block& b) { b.payload("Z80 ").push_back(0); }), "Z80"},
      {"a Z80 interrupt mode 3", Edit([](Block& b) { b.payload("Z80 ")[30] = 3; }), "Z80"},
      {"a Z80 flag of 2", Edit([](Block& b) { b.payload("Z80 ")[24] = 2; }), "Z80"},
      {"a PSG attenuation of 16", Edit([](Block& b) { SetU16(b.payload("PSG "), 6, 16); }), "sound chip"},
      {"a PSG period of 0", Edit([](Block& b) { std::fill_n(b.payload("PSG ").begin() + 33, 4, 0); }),
       "sound chip"},
  };
}

// The SG-1000 state is the foreign one here. The Master System's own cases write values the labels
// describe at fixed offsets in the VDP, CONS and CART payloads.
TEST(EightBitStateTest, MasterSystemRefusesDamagedStatesUnchanged) {
  auto machine = Make(Console::kMasterSystem, TestCartridge("sms_scene.sms"));
  auto sg1000 = Make(Console::kSg1000, TestCartridge("sg1000_modes.sg"));
  std::vector<Damage> damages = CommonDamage(sg1000->save_state());
  const std::vector<Damage> own = {
      {"a line past the frame", Edit([](Block& b) { SetU16(b.payload("VDP "), 16475, 262); }), "video chip"},
      {"a colour pointer past colour memory", Edit([](Block& b) {
         SetU16(b.payload("VDP "), 16, 40);
         b.payload("VDP ")[19] = 1;
       }),
       "video chip"},
      {"a status bit the chip has not", Edit([](Block& b) { b.payload("VDP ")[16472] = 0x01; }), "video chip"},
      {"a bank between banks", Edit([](Block& b) { b.payload("CONS")[8223] = 0x20; }), "console"},
      {"a button neither held nor released", Edit([](Block& b) { b.payload("CONS")[8204] = 7; }), "console"},
      {"cartridge RAM paged in that is not there", Edit([](Block& b) {
         b.payload("CART")[0] = 0;
         b.payload("CART")[1] = 0x08;
       }),
       "cartridge RAM"},
  };
  damages.insert(damages.end(), own.begin(), own.end());
  ExpectRefused(*machine, damages);

  // A Game Gear's state is another console's.
  auto gameGear = Make(Console::kGameGear, TestCartridge("gg_scene.gg"));
  std::string error;
  EXPECT_FALSE(machine->load_state(gameGear->save_state(), error));
  // The message quotes the foreign block's four-character kind, padding included.
  EXPECT_EQ(error, "a state of another console (GG  )");
}

TEST(EightBitStateTest, Sg1000RefusesDamagedStatesUnchanged) {
  auto machine = Make(Console::kSg1000, TestCartridge("sg1000_modes.sg"));
  auto sms = Make(Console::kMasterSystem, TestCartridge("sms_scene.sms"));
  // The roles are swapped here: the Master System's state is the foreign one.
  std::vector<Damage> damages = CommonDamage(sms->save_state());
  const std::vector<Damage> own = {
      {"a screen mode the chip has not", Edit([](Block& b) { b.payload("VDP ")[16403] = 4; }), "video chip"},
      {"the chip in the middle of a frame", Edit([](Block& b) { b.payload("VDP ")[16404] = 5; }), "video chip"},
      {"a picture colour past 15", Edit([](Block& b) { b.payload("PICT")[100] = 16; }), "picture"},
      {"a key neither held nor released", Edit([](Block& b) { b.payload("CONS")[8 + 8192 + 3] = 2; }), "console"},
  };
  damages.insert(damages.end(), own.begin(), own.end());
  ExpectRefused(*machine, damages);
}

// A state saved at 22050 Hz is loaded into a machine made for 44100 Hz. Pictures must match frame
// by frame; sound is not compared, because the number of samples differs. The loop then runs up to
// ten more frames until a non-zero sample shows that sound continues.
TEST(EightBitStateTest, AStateMovesToAMachineOfAnotherSoundRate) {
  for (const auto& [console, path] : {std::pair{Console::kMasterSystem, TestCartridge("sms_scene.sms")},
                                      std::pair{Console::kSg1000, TestCartridge("sg1000_modes.sg")}}) {
    SCOPED_TRACE(path);
    auto slow = Make(console, path, 22050);
    RunFrames(*slow, 0, 100);
    const std::vector<std::uint8_t> state = slow->save_state();
    const std::vector<FrameHashes> expected = RunFrames(*slow, 100, 200);

    auto fast = Make(console, path, 44100);
    std::string error;
    ASSERT_TRUE(fast->load_state(state, error)) << error;
    const std::vector<FrameHashes> moved = RunFrames(*fast, 100, 200);
    bool sound = false;
    for (std::size_t f = 0; f < expected.size(); ++f) {
      ASSERT_EQ(moved[f].picture, expected[f].picture) << "frame " << 100 + f;
    }
    for (int f = 0; f < 10 && !sound; ++f) {
      fast->run_frame();
      const quillon::Sound out = fast->sound();
      // 44100 / 60 = 735 frames: the new machine's rate, not the saved one's.
      EXPECT_EQ(out.frames, 735);
      // Two samples are read for each sound frame.
      for (int i = 0; i < 2 * out.frames; ++i) sound = sound || out.samples[i] != 0;
    }
    EXPECT_TRUE(sound) << "the tones play on at the new rate";
  }
}

}  // namespace
