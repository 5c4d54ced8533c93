// The images the 8-bit machines are made from: the Master System and Game
// Gear keep the whole image, the SG-1000 lays it into its cartridge block.
// (The images they refuse: machine/eight_bit_machine_test.cpp; files that
// cannot be read: frontend/image_opening_test.cpp.)
#include <gtest/gtest.h>

#include "machine/machine.h"
#include "sg1000/sg1000.h"
#include "sms/sms.h"
#include "support/test_files.h"

namespace {

using quillon::Console;

std::unique_ptr<quillon::Machine> Make(Console console, const std::vector<std::uint8_t>& image) {
  std::string error;
  auto machine = quillon::CreateMachine(console, image, {}, error);
  EXPECT_NE(machine, nullptr) << error;
  return machine;
}

TEST(EightBitLoading, MasterSystemAndGameGearKeepTheWholeImage) {
  for (const Console console : {Console::kMasterSystem, Console::kGameGear}) {
    auto machine = Make(console, Pattern(48 * 1024 + 3));
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->console(), console);
    const SmsConsole& hardware = dynamic_cast<MasterSystemMachine&>(*machine).hardware();
    EXPECT_EQ(hardware.image, Pattern(48 * 1024 + 3));
    EXPECT_EQ(hardware.gameGear, console == Console::kGameGear);
  }
}

TEST(EightBitLoading, Sg1000ReadsUpTo48KIntoTheBlockStart) {
  auto machine = Make(Console::kSg1000, Pattern(48 * 1024, 5));
  ASSERT_NE(machine, nullptr);
  const Sg1000Console& console = dynamic_cast<Sg1000Machine&>(*machine).hardware();
  EXPECT_EQ(console.block[0], Pattern(48 * 1024, 5).front());
  EXPECT_EQ(console.block[48 * 1024 - 1], Pattern(48 * 1024, 5).back());
  // A shorter image has 0xFF behind it, up to where RAM begins.
  auto shorterMachine = Make(Console::kSg1000, Pattern(32 * 1024, 6));
  ASSERT_NE(shorterMachine, nullptr);
  const Sg1000Console& shorter = dynamic_cast<Sg1000Machine&>(*shorterMachine).hardware();
  EXPECT_EQ(shorter.block[32 * 1024 - 1], Pattern(32 * 1024, 6).back());
  EXPECT_EQ(shorter.block[32 * 1024], 0xFF);
  EXPECT_EQ(shorter.block[48 * 1024 - 1], 0xFF);
  EXPECT_EQ(shorter.block[48 * 1024], 0x00);
}

}  // namespace
