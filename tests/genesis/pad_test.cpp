// The pads: keys of both ports, the 3-button pad's answers by TH, and the
// 6-button pad's TH cycle.
#include <gtest/gtest.h>

#include <vector>

#include "frontend/frontend.h"
#include "genesis/genesis.h"
#include "genesis_fixture.h"

namespace {

using quillon::frontend::Key;
using quillon::frontend::Keypad;
using quillon::frontend::Letter;

class PadTest : public GenesisTest {
 protected:
  void SetUp() override { Start(ImageWithCode({})); }

  // Moves the console's clock on by master clocks.
  void Wait(std::uint64_t masterClocks) { genesis.time.frameStart += masterClocks; }

  // Writes TH to port 1's data register and reads the answer.
  std::uint8_t Th(int level) {
    IoWriteByte(genesis, 0xA10003, level ? 0x40 : 0x00);
    return IoReadByte(genesis, 0xA10003);
  }
};

// The front ends' keys, through the buttons they press, to the pad words.
TEST(PadKeys, KeysOfEachPort) {
  struct Case {
    int port;
    std::vector<Key> keys;
    std::uint16_t word;
    std::uint8_t extra;
  };
  const Case cases[] = {
      {0, {}, 0x337F, 0x0F},
      {0, {Letter('A')}, 0x237F, 0x0F},
      {0, {Keypad(1)}, 0x237F, 0x0F},  // numeric keypad 1 is A too
      {0, {Key::kEnter, Letter('S')}, 0x136F, 0x0F},
      {0, {Key::kF4}, 0x336F, 0x0F},  // F4 is B
      {0, {Letter('D')}, 0x335F, 0x0F},
      {0, {Keypad(4)}, 0x335F, 0x0F},  // numeric keypad 4 is C
      {0, {Key::kUp, Key::kLeft}, 0x327A, 0x0F},
      {0, {Key::kDown, Key::kRight}, 0x3175, 0x0F},
      {0, {Letter('Q'), Letter('W'), Letter('E'), Letter('R')}, 0x337F, 0x00},
      {0, {Letter('W')}, 0x337F, 0x0D},
      // Port 2 has keys of its own and ignores port 1's.
      {1, {}, 0x337F, 0x0F},
      {1, {Letter('A'), Key::kEnter, Key::kUp, Letter('Q')}, 0x337F, 0x0F},
      {1, {Letter('T'), Letter('F')}, 0x327A, 0x0F},
      {1, {Letter('G'), Letter('H')}, 0x3175, 0x0F},
      {1, {Letter('J'), Letter('K'), Letter('L'), Key::kSpace}, 0x034F, 0x0F},
      {1, {Letter('U'), Letter('Y')}, 0x337F, 0x03},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "port " << c.port + 1 << ", case of " << c.keys.size() << " keys");
    quillon::frontend::KeyState held;
    for (Key key : c.keys) held.Set(key, true);
    const std::uint32_t buttons = quillon::frontend::InputFromKeys(quillon::Console::kGenesis, held).pads[c.port];
    EXPECT_EQ(PadWordFromButtons(buttons), c.word);
    EXPECT_EQ(PadExtraFromButtons(buttons), c.extra);
  }
}

// With TH low a pad answers 0 in bits 3 and 2: that is how games know one
// is there. Left and Right are read with TH high only.
TEST_F(PadTest, ThreeButtonPadAnswersByTh) {
  genesis.pads[0].word = 0x2276;  // A, Right and Up held
  genesis.pads[0].extra = 0x00;   // what a 6-button pad would add stays unseen
  // Eight TH edges in a row, as a 6-button read makes them: a 3-button pad
  // answers the same way each time.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Th(i % 2 == 0), i % 2 == 0 ? 0x76 : 0x22) << "read " << i;
}

TEST_F(PadTest, SixButtonPadFollowsTheThCycle) {
  genesis.sixButtonPads = true;
  genesis.pads[0].word = 0x2377;  // A and Right held
  genesis.pads[0].extra = 0x0B;   // X held
  Th(1);
  Wait(200000);  // a pad left alone: its count starts afresh
  // TH high, low, ... : the third low answers 0 in bits 3-0 (a 6-button
  // pad), the high after it Mode X Y Z, the fourth low 1 in bits 3-0.
  const std::uint8_t cycle[] = {0x23, 0x77, 0x23, 0x77, 0x20, 0x7B, 0x2F, 0x77};
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(Th(i % 2), cycle[i]) << "read " << i;
      Wait(2000);  // edges a few microseconds apart keep the count
    }
    EXPECT_EQ(Th(0), 0x23) << "a fifth low starts the next cycle";
    Th(1);
    Wait(53693175 / 1000 * 3 / 2 + 1);  // 1.5 ms without an edge: the count is forgotten
  }
  // A read after the pause answers as the cycle's start.
  Th(1);
  Th(0);
  Th(1);
  Th(0);
  Th(1);
  Wait(100000);
  EXPECT_EQ(Th(0), 0x23) << "not the 6-button mark: the count was forgotten";
  // Port 2's pad counts on its own.
  IoWriteByte(genesis, 0xA10005, 0x40);
  EXPECT_EQ(IoReadByte(genesis, 0xA10005), 0x7F);
}

}  // namespace
