// The rewind history: states come back newest first, exactly as pushed,
// however they differ; the oldest go when it is full; it costs little memory
// for states that change little.
#include <gtest/gtest.h>

#include <random>

#include "frontend/frontend.h"

namespace {

using quillon::frontend::RewindHistory;

// A state of `size` bytes that frame n changes in a few scattered places.
std::vector<std::uint8_t> StateOfFrame(std::size_t size, int n) {
  std::vector<std::uint8_t> state(size, 0);
  std::mt19937 random(1234);
  for (std::size_t i = 0; i < size; i += 64) state[i] = static_cast<std::uint8_t>(random());
  for (int k = 0; k <= n; ++k) {
    state[(static_cast<std::size_t>(k) * 7919) % size] ^= static_cast<std::uint8_t>(k + 1);
    state[size - 1 - static_cast<std::size_t>(k) % 100] = static_cast<std::uint8_t>(n);
  }
  for (int i = 0; i < 4; ++i) state[static_cast<std::size_t>(n * 4 + i) % size] = 0xFF;  // a run that moves
  return state;
}

TEST(Rewind, StatesComeBackNewestFirstExactlyAsPushed) {
  RewindHistory history(100);
  std::vector<std::uint8_t> state;
  EXPECT_FALSE(history.Pop(state));
  for (int n = 0; n < 50; ++n) history.Push(StateOfFrame(100000, n));
  EXPECT_EQ(history.size(), 50u);
  for (int n = 49; n >= 20; --n) {
    ASSERT_TRUE(history.Pop(state));
    ASSERT_EQ(state, StateOfFrame(100000, n)) << n;
  }
  // Playing on from there pushes new states over the ones taken back.
  history.Push(StateOfFrame(100000, 7));
  ASSERT_TRUE(history.Pop(state));
  EXPECT_EQ(state, StateOfFrame(100000, 7));
  for (int n = 19; n >= 0; --n) {
    ASSERT_TRUE(history.Pop(state));
    ASSERT_EQ(state, StateOfFrame(100000, n)) << n;
  }
  EXPECT_FALSE(history.Pop(state));
  EXPECT_EQ(history.size(), 0u);
}

TEST(Rewind, AFullHistoryForgetsItsOldestAndAnotherSizeStartsAfresh) {
  RewindHistory history(10);
  for (int n = 0; n < 25; ++n) history.Push(StateOfFrame(4096, n));
  EXPECT_EQ(history.size(), 10u);
  std::vector<std::uint8_t> state;
  for (int n = 24; n >= 15; --n) {
    ASSERT_TRUE(history.Pop(state));
    EXPECT_EQ(state, StateOfFrame(4096, n));
  }
  EXPECT_FALSE(history.Pop(state));

  for (int n = 0; n < 5; ++n) history.Push(StateOfFrame(4096, n));
  history.Push(StateOfFrame(2048, 9));  // another game
  EXPECT_EQ(history.size(), 1u);
  ASSERT_TRUE(history.Pop(state));
  EXPECT_EQ(state, StateOfFrame(2048, 9));
}

TEST(Rewind, StatesThatChangeLittleCostLittle) {
  // 30 seconds of a megabyte-sized state that changes a few hundred bytes a
  // frame fit in a few megabytes.
  RewindHistory history(1800);
  std::vector<std::uint8_t> state(1 << 20, 0);
  std::mt19937 random(99);
  for (auto& byte : state) byte = static_cast<std::uint8_t>(random() & 0x0F);  // not all zero
  for (int n = 0; n < 1800; ++n) {
    for (int k = 0; k < 300; ++k) state[random() % state.size()] = static_cast<std::uint8_t>(random());
    history.Push(state);
  }
  EXPECT_EQ(history.size(), 1800u);
  EXPECT_LT(history.MemoryBytes(), 8u << 20) << history.MemoryBytes();
  std::vector<std::uint8_t> newest;
  ASSERT_TRUE(history.Pop(newest));
  EXPECT_EQ(newest, state);
}

}  // namespace
