// The keys: what they press on each console, the save-state keys, and the
// scripted keys of batch runs.
#include <gtest/gtest.h>

#include "frontend/frontend.h"

namespace {

using namespace quillon;
using frontend::Key;
using frontend::KeyState;

// Builds a KeyState with each listed key marked as held; an empty list marks none, and the order
// of the list plays no part.
KeyState Holding(std::initializer_list<Key> keys) {
  KeyState state;
  for (Key key : keys) state.Set(key, true);
  return state;
}

// Each row gives a console, the keys held, and what InputFromKeys must report: pad 1 and pad 2 as
// ORed kButton masks, plus the pause and reset flags. For example, on the Master System, Down and
// Keypad(1) are pad 1 Down and A, while T and K are pad 2 Up and B. On the Game Gear, T and F9 do
// nothing, so it has no pad 2 and no reset key.
TEST(Keys, EachConsolesPadsAndButtonsFollowTheirKeys) {
  using frontend::Function;
  using frontend::Keypad;
  using frontend::Letter;
  struct Case {
    const char* what;
    Console console;
    std::initializer_list<Key> keys;
    std::uint32_t pad1, pad2;
    bool pause, reset;
  };
  const Case cases[] = {
      {"Genesis: nothing", Console::kGenesis, {}, 0, 0, false, false},
      {"Genesis pad 1 directions", Console::kGenesis, {Key::kUp, Key::kLeft}, kButtonUp | kButtonLeft, 0, false, false},
      {"Genesis pad 1 buttons", Console::kGenesis, {Letter('A'), Letter('S'), Letter('D'), Key::kEnter},
       kButtonA | kButtonB | kButtonC | kButtonStart, 0, false, false},
      {"Genesis pad 1 second keys", Console::kGenesis, {Keypad(1), Function(4), Keypad(4)},
       kButtonA | kButtonB | kButtonC, 0, false, false},
      {"Genesis pad 1 six buttons", Console::kGenesis, {Letter('Q'), Letter('W'), Letter('E'), Letter('R')},
       kButtonX | kButtonY | kButtonZ | kButtonMode, 0, false, false},
      {"Genesis pad 2", Console::kGenesis,
       {Letter('T'), Letter('G'), Letter('F'), Letter('H'), Letter('J'), Letter('K'), Letter('L'), Key::kSpace},
       0, kButtonUp | kButtonDown | kButtonLeft | kButtonRight | kButtonA | kButtonB | kButtonC | kButtonStart, false,
       false},
      {"Genesis pad 2 six buttons", Console::kGenesis, {Letter('U'), Letter('I'), Letter('O'), Letter('Y')}, 0,
       kButtonX | kButtonY | kButtonZ | kButtonMode, false, false},
      {"Master System pads", Console::kMasterSystem, {Key::kDown, Keypad(1), Letter('T'), Letter('K')},
       kButtonDown | kButtonA, kButtonUp | kButtonB, false, false},
      {"Master System pause and reset", Console::kMasterSystem, {Key::kEnter, Function(9)}, 0, 0, true, true},
      {"Master System: Backspace is no reset", Console::kMasterSystem, {Key::kBackspace}, 0, 0, false, false},
      {"Game Gear: Enter is Start, no pad 2", Console::kGameGear, {Key::kEnter, Letter('S'), Letter('T'), Function(9)},
       kButtonStart | kButtonB, 0, false, false},
      {"SG-1000 keypad", Console::kSg1000, {Keypad(8), Keypad(6), Keypad(7), Keypad(9)},
       kButtonUp | kButtonRight | kButtonA | kButtonB, 0, false, false},
      {"SG-1000 second keys and reset", Console::kSg1000, {Key::kDown, Letter('A'), Letter('S'), Keypad(0)},
       kButtonDown | kButtonA | kButtonB, 0, false, true},
  };
  for (const Case& c : cases) {
    // All rows run inside one test, so the row's label is attached to any failure to show which
    // row broke.
    SCOPED_TRACE(c.what);
    const Input input = frontend::InputFromKeys(c.console, Holding(c.keys));
    EXPECT_EQ(input.pads[0], c.pad1);
    EXPECT_EQ(input.pads[1], c.pad2);
    EXPECT_EQ(input.pause, c.pause);
    EXPECT_EQ(input.reset, c.reset);
  }
}

// Poll compares against the keys of the previous call, so a request comes only on the call where
// its key goes from up to down. The expected vectors list Save before NextSlot although F7 comes
// first in the held list, so the result's order does not follow how the keys were listed.
TEST(Keys, StateKeysActWhenTheyGoDownOnly) {
  using frontend::StateRequest;
  // The same StateKeys object must be kept across polls because it remembers what was held last
  // time.
  frontend::StateKeys keys;
  EXPECT_TRUE(keys.Poll(Holding({})).empty());
  EXPECT_EQ(keys.Poll(Holding({Key::kF7, Key::kF5})),
            (std::vector<StateRequest>{StateRequest::kSave, StateRequest::kNextSlot}));
  EXPECT_TRUE(keys.Poll(Holding({Key::kF7, Key::kF5})).empty()) << "held: no new request";
  EXPECT_EQ(keys.Poll(Holding({Key::kF8, Key::kF6})),
            (std::vector<StateRequest>{StateRequest::kLoad, StateRequest::kPreviousSlot}));
  // F5 was released in the previous poll, so holding it again counts as a new press.
  EXPECT_EQ(keys.Poll(Holding({Key::kF5})), std::vector<StateRequest>{StateRequest::kSave});
}

// A script is a comma-separated list of "first-last:key+key" items, and a single frame such as "5"
// means first and last are both 5. Names are read in either case, as "a", "num1" and "space" show
// beside "Enter" and "Right".
TEST(KeyScript, ParsesIntoRangesAndRefusesWhatItCannotRead) {
  std::vector<frontend::KeyRange> ranges;
  std::string error;
  ASSERT_TRUE(frontend::ParseKeyScript("60-70:Enter,100-160:Right+a,5:num1+F4+space", ranges, error)) << error;
  ASSERT_EQ(ranges.size(), 3u);
  EXPECT_EQ(ranges[0].first, 60);
  EXPECT_EQ(ranges[0].last, 70);
  EXPECT_EQ(ranges[0].keys, std::vector<Key>{Key::kEnter});
  EXPECT_EQ(ranges[1].keys, (std::vector<Key>{Key::kRight, Key::kA}));
  EXPECT_EQ(ranges[2].first, 5);
  EXPECT_EQ(ranges[2].last, 5);
  EXPECT_EQ(ranges[2].keys, (std::vector<Key>{Key::kNum1, Key::kF4, Key::kSpace}));

  // Each of these must fail with a message: an empty script, a range without keys, a reversed
  // range, a non-numeric or negative frame, unknown names, function keys outside F1 to F12, a
  // trailing "+", and Num10.
  for (const char* bad : {"", "60-70", "70-60:A", "x:A", "1:Bogus", "1:F13", "1:F0", "-1:A", "1:A+", "1:Num10"}) {
    EXPECT_FALSE(frontend::ParseKeyScript(bad, ranges, error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

// Ranges include both ends, and overlapping ranges add their keys together: frame 3 holds A from
// "2-3" and B from "3", while frames 1 and 4 hold no A.
TEST(KeyScript, KeysAreHeldOverTheirFrames) {
  std::vector<frontend::KeyRange> ranges;
  std::string error;
  ASSERT_TRUE(frontend::ParseKeyScript("2-3:A,3:B", ranges, error));
  EXPECT_FALSE(frontend::ScriptedKeys(ranges, 1).Held(Key::kA));
  EXPECT_TRUE(frontend::ScriptedKeys(ranges, 2).Held(Key::kA));
  EXPECT_FALSE(frontend::ScriptedKeys(ranges, 2).Held(Key::kB));
  EXPECT_TRUE(frontend::ScriptedKeys(ranges, 3).Held(Key::kA));
  EXPECT_TRUE(frontend::ScriptedKeys(ranges, 3).Held(Key::kB));
  EXPECT_FALSE(frontend::ScriptedKeys(ranges, 4).Held(Key::kA));
}

}  // namespace
