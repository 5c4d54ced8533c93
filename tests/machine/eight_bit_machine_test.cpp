// The Master System, Game Gear and SG-1000 machines as a front end drives
// them: made from an image in memory (or refused), run a frame at a time,
// the same from a saved state every time, independent side by side, reset
// as a power cycle, the picture kept while not drawing, sound at the rate
// asked for, and the Master System's cartridge RAM.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "machine_test_support.h"

namespace {

using namespace machine_test;
using quillon::Console;

// Builds a machine from an in-memory image and options. A refusal is recorded as a test failure
// carrying the machine's error text, but the null pointer is still returned, so callers that go on
// to use the machine need their own ASSERT_NE.
std::unique_ptr<quillon::Machine> Make(Console console, const std::vector<std::uint8_t>& image,
                                       const quillon::MachineOptions& options = {}) {
  std::string error;
  auto machine = quillon::CreateMachine(console, image, options, error);
  EXPECT_NE(machine, nullptr) << error;
  return machine;
}

struct Image {
  Console console;
  std::string path;
  bool sounds;  // plays something within the frames run
};

// Later tests pick images from this array by position (0, 2, 3 for one image per console; 0, 1, 4
// and 2, 3 for pairs), so reordering it changes what those tests cover.
const Image kImages[] = {
    {Console::kMasterSystem, TestCartridge("sms_scene.sms"), true},
    {Console::kMasterSystem, Software("sms/blockquest.sms"), true},
    {Console::kGameGear, TestCartridge("gg_scene.gg"), false},
    {Console::kSg1000, TestCartridge("sg1000_modes.sg"), true},
    {Console::kSg1000, Software("sg/cheril_perils.sg"), true},
};

// The state saved after 120 frames must restore the frame count, save again to the same bytes, and
// replay frames 120 to 719 with hashes equal to the first run, frame by frame.
TEST(EightBitMachineTest, RunsFromASavedStateTheSameEveryTime) {
  for (const Image& image : kImages) {
    SCOPED_TRACE(image.path);
    const std::vector<std::uint8_t> bytes = ReadImage(image.path);
    ASSERT_FALSE(bytes.empty());
    auto machine = Make(image.console, bytes);
    ASSERT_NE(machine, nullptr);
    // Frames 0 to 119 are run only to get past start-up; their hashes are dropped.
    RunFrames(*machine, 0, 120);
    const std::vector<std::uint8_t> state = machine->save_state();
    const std::vector<FrameHashes> first = RunFrames(*machine, 120, 600);
    // 120 frames before the save plus 600 after give 720.
    EXPECT_EQ(machine->frame_count(), 720u);

    std::string error;
    ASSERT_TRUE(machine->load_state(state, error)) << error;
    EXPECT_EQ(machine->frame_count(), 120u);
    EXPECT_EQ(machine->save_state(), state) << "a loaded state is the state saved";
    const std::vector<FrameHashes> second = RunFrames(*machine, 120, 600);
    ASSERT_EQ(first.size(), second.size());
    // ASSERT stops at the first differing frame and reports its absolute number, 120 + f.
    for (std::size_t f = 0; f < first.size(); ++f) ASSERT_EQ(first[f], second[f]) << "frame " << 120 + f;

    // The runs compared show something: pictures that change, and sound.
    std::set<std::uint64_t> pictures, sounds;
    for (const FrameHashes& h : first) {
      pictures.insert(h.picture);
      sounds.insert(h.sound);
    }
    // At least two distinct picture hashes, so a still screen cannot make the comparison pass
    // trivially. Sound is required only where the image is flagged for it; the Game Gear scene is
    // not.
    EXPECT_GT(pictures.size(), 1u);
    if (image.sounds) {
      EXPECT_GT(sounds.size(), 1u);
    }
  }
}

// Each image first runs 300 frames alone, in its own scope so that machine is gone before the pair
// is made. The pair then runs interleaved one frame each, and each machine's frame must match its
// lone run.
TEST(EightBitMachineTest, MachinesSideBySideRunAsEachAlone) {
  const std::pair<Image, Image> pairs[] = {{kImages[0], kImages[1]}, {kImages[1], kImages[4]}, {kImages[2], kImages[3]}};
  for (const auto& [a, b] : pairs) {
    SCOPED_TRACE(a.path + " beside " + b.path);
    const std::vector<std::uint8_t> imageA = ReadImage(a.path), imageB = ReadImage(b.path);
    std::vector<FrameHashes> aloneA, aloneB;
    {
      auto machine = Make(a.console, imageA);
      aloneA = RunFrames(*machine, 0, 300);
    }
    {
      auto machine = Make(b.console, imageB);
      aloneB = RunFrames(*machine, 0, 300);
    }
    auto machineA = Make(a.console, imageA);
    auto machineB = Make(b.console, imageB);
    for (int f = 0; f < 300; ++f) {
      // RunFrames with a count of 1 returns one hash, taken by [0], for frame f.
      ASSERT_EQ(RunFrames(*machineA, f, 1)[0], aloneA[static_cast<std::size_t>(f)]) << "frame " << f;
      ASSERT_EQ(RunFrames(*machineB, f, 1)[0], aloneB[static_cast<std::size_t>(f)]) << "frame " << f;
    }
  }
}

// A machine reset after 150 frames must replay exactly the first 200 frames of a freshly made one.
// Only frame_count carries over: 150 + 200 = 350.
TEST(EightBitMachineTest, ResetIsAPowerCycle) {
  for (const Image& image : {kImages[0], kImages[2], kImages[3]}) {
    SCOPED_TRACE(image.path);
    const std::vector<std::uint8_t> bytes = ReadImage(image.path);
    auto fresh = Make(image.console, bytes);
    const std::vector<FrameHashes> expected = RunFrames(*fresh, 0, 200);
    auto machine = Make(image.console, bytes);
    RunFrames(*machine, 0, 150);
    machine->reset();
    EXPECT_EQ(RunFrames(*machine, 0, 200), expected);
    EXPECT_EQ(machine->frame_count(), 350u) << "frames count on from creation";
  }
}

// Two machines run the same 60 frames. One then stops drawing for frames 60 to 89. Its sound must
// still equal the drawing machine's, and its picture must stay the hash captured at frame 60.
// After drawing is turned back on, both must show the same picture within two frames.
TEST(EightBitMachineTest, WithoutDrawingThePictureStaysAndTheRunIsTheSame) {
  for (const Image& image : {kImages[0], kImages[2], kImages[3]}) {
    SCOPED_TRACE(image.path);
    const std::vector<std::uint8_t> bytes = ReadImage(image.path);
    auto drawing = Make(image.console, bytes);
    auto skipping = Make(image.console, bytes);
    RunFrames(*drawing, 0, 60);
    RunFrames(*skipping, 0, 60);
    const FrameHashes last = Hashes(*skipping);
    skipping->set_drawing(false);
    for (int f = 60; f < 90; ++f) {
      const FrameHashes drawn = RunFrames(*drawing, f, 1)[0];
      const FrameHashes skipped = RunFrames(*skipping, f, 1)[0];
      EXPECT_EQ(skipped.sound, drawn.sound) << f;
      EXPECT_EQ(skipped.picture, last.picture) << f;
    }
    skipping->set_drawing(true);
    // The SG-1000 draws one frame in two: after two, both show the same.
    for (int f = 90; f < 92; ++f) {
      RunFrames(*drawing, f, 1);
      RunFrames(*skipping, f, 1);
    }
    EXPECT_EQ(Hashes(*skipping), Hashes(*drawing));
  }
}

TEST(EightBitMachineTest, PicturesAndSoundHaveTheirConsolesShapes) {
  // The same di, halt bytes that SavingCartridge starts and ends with, so nothing but the
  // console's own hardware makes the picture and sound.
  const std::vector<std::uint8_t> halt = {0xF3, 0x76};
  struct Case {
    Console console;
    int width, height;
    bool rowBorders;
  };
  const Case cases[] = {{Console::kMasterSystem, 256, 192, true},
                        {Console::kGameGear, 160, 144, false},
                        {Console::kSg1000, 256, 192, true}};
  for (const Case& c : cases) {
    for (int rate : {8000, 11025, 22050, 44100, 48000}) {
      // SCOPED_TRACE prints the console as its integer value, together with the rate being tried.
      SCOPED_TRACE(testing::Message() << static_cast<int>(c.console) << " at " << rate);
      quillon::MachineOptions options;
      options.sampleRate = rate;
      auto machine = Make(c.console, halt, options);
      ASSERT_NE(machine, nullptr);
      EXPECT_EQ(machine->console(), c.console);
      EXPECT_EQ(machine->sound().frames, 0) << "no sound before a frame";
      machine->run_frame();
      const quillon::Picture picture = machine->picture();
      EXPECT_EQ(picture.width, c.width);
      EXPECT_EQ(picture.height, c.height);
      EXPECT_GE(picture.pitch, c.width);
      EXPECT_EQ(picture.rowBorders != nullptr, c.rowBorders);
      // One frame yields rate / 60 sound frames, truncated. For example, 44100 gives 735 and 11025
      // gives 183.
      EXPECT_EQ(machine->sound().frames, rate / 60);
      EXPECT_EQ(machine->frame_count(), 1u);
      EXPECT_TRUE(machine->take_messages().empty());
    }
  }
}

// Each case must be refused with exactly this message. The sizes sit one byte past each console's
// limit, and the rates one hertz outside 8000 to 192000. The rate cases use a valid 1024-byte
// image, so only the rate can be the reason for refusal.
TEST(EightBitMachineTest, ImagesAndRatesTheMachinesRefuse) {
  struct Case {
    Console console;
    std::size_t size;
    int rate;
    const char* error;
  };
  const Case cases[] = {
      {Console::kMasterSystem, 0, 22050, "The image is empty"},
      {Console::kGameGear, 0, 22050, "The image is empty"},
      {Console::kMasterSystem, 64u * 1024 * 1024 + 1, 22050,
       "The image is larger than the 64 MB a Master System or Game Gear image can have"},
      {Console::kSg1000, 0, 22050, "The image is empty"},
      {Console::kSg1000, 48 * 1024 + 1, 22050, "The image is larger than the 48 KB an SG-1000 cartridge can hold"},
      {Console::kMasterSystem, 1024, 7999,
       "The sound rate 7999 Hz is not one this console plays at (8000 to 192000)"},
      {Console::kSg1000, 1024, 192001,
       "The sound rate 192001 Hz is not one this console plays at (8000 to 192000)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    const std::vector<std::uint8_t> image(c.size, 0);
    quillon::MachineOptions options;
    options.sampleRate = c.rate;
    std::string error;
    EXPECT_EQ(quillon::CreateMachine(c.console, image, options, error), nullptr);
    EXPECT_EQ(error, c.error);
  }
  // The largest images are taken.
  std::string error;
  // An SG-1000 image of exactly 48 KB is accepted, with default options.
  EXPECT_NE(quillon::CreateMachine(Console::kSg1000, std::vector<std::uint8_t>(48 * 1024, 0), {}, error), nullptr);
}

// A cartridge that pages its RAM into slot 2, writes 0x5A to 0x8000 and
// 0xBFFF, and halts.
std::vector<std::uint8_t> SavingCartridge() {
  // The 16 KB image is zero-filled, with the code at offset 0.
  std::vector<std::uint8_t> image(16 * 1024, 0);
  const std::uint8_t code[] = {
      0xF3,              // di
      0x3E, 0x08,        // ld a,0x08
      0x32, 0xFC, 0xFF,  // ld (0xFFFC),a: the cartridge's RAM in slot 2
      0x3E, 0x5A,        // ld a,0x5A
      0x32, 0x00, 0x80,  // ld (0x8000),a
      0x32, 0xFF, 0xBF,  // ld (0xBFFF),a
      0x76,              // halt
  };
  std::copy(std::begin(code), std::end(code), image.begin());
  return image;
}

// After the first frame the RAM appears at 32 KB. Writes to 0x8000 and 0xBFFF land at offsets 0
// and 0x3FFF, which puts slot 2 at RAM offset 0. The write counter is compared relative to its
// value at creation.
TEST(EightBitMachineTest, MasterSystemCartridgeRamIsShownOnceUsedAndCountsItsWrites) {
  // Without kept RAM, nothing until the game pages it in.
  auto machine = Make(Console::kMasterSystem, SavingCartridge());
  EXPECT_TRUE(machine->cartridge_ram().empty());
  const std::uint64_t before = machine->cartridge_ram_writes();
  machine->run_frame();
  ASSERT_EQ(machine->cartridge_ram().size(), 32u * 1024);
  EXPECT_EQ(machine->cartridge_ram()[0], 0x5A);
  EXPECT_EQ(machine->cartridge_ram()[0x3FFF], 0x5A);
  EXPECT_EQ(machine->cartridge_ram()[1], 0x00) << "a fresh RAM reads 0";
  EXPECT_EQ(machine->cartridge_ram_writes(), before + 2);

  // Kept RAM comes back (a short one filled with zeros) and is shown at once.
  quillon::MachineOptions options;
  // Three kept bytes are padded with zeros to the full 32 KB and are visible before any frame is
  // run.
  options.cartridgeRam = {1, 2, 3};
  auto kept = Make(Console::kMasterSystem, {0xF3, 0x76}, options);
  ASSERT_EQ(kept->cartridge_ram().size(), 32u * 1024);
  EXPECT_EQ(kept->cartridge_ram()[2], 3);
  EXPECT_EQ(kept->cartridge_ram()[3], 0);
  kept->run_frame();
  kept->reset();
  EXPECT_EQ(kept->cartridge_ram()[2], 3) << "a power cycle keeps it";

  // A Game Gear cartridge has it the same way; the SG-1000 has none.
  auto gameGear = Make(Console::kGameGear, SavingCartridge());
  gameGear->run_frame();
  EXPECT_EQ(gameGear->cartridge_ram().size(), 32u * 1024);
  // The same cartridge on the SG-1000 gives no RAM, and its two writes are not counted.
  auto sg1000 = Make(Console::kSg1000, SavingCartridge());
  sg1000->run_frame();
  EXPECT_TRUE(sg1000->cartridge_ram().empty());
  EXPECT_EQ(sg1000->cartridge_ram_writes(), 0u);
}

}  // namespace
