// Blocks of machine state: what is written reads back, chunks are found by
// their tags, and a reader refuses what does not fit.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "state/state.h"

namespace {

using quillon::state::ChunkReader;
using quillon::state::Reader;
using quillon::state::Writer;

// The bytes with the block's checksum after them.
std::vector<std::uint8_t> Sealed(std::vector<std::uint8_t> bytes) {
  const uLong crc = crc32(crc32(0L, Z_NULL, 0), bytes.data(), static_cast<uInt>(bytes.size()));
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
  return bytes;
}

std::vector<std::uint8_t> Sample() {
  Writer out("TEST", 3);
  out.chunk("ONE ");
  out.u8(0xAB);
  out.boolean(true);
  out.u16(0x1234);
  out.u32(0xDEADBEEF);
  out.i32(-5);
  out.u64(0x0123456789ABCDEFull);
  out.chunk("TWO ");
  const std::uint8_t bytes[3] = {7, 8, 9};
  out.bytes(bytes);
  out.chunk("NONE");
  return out.finish();
}

TEST(StateBlockTest, WhatIsWrittenReadsBackByTag) {
  const std::vector<std::uint8_t> block = Sample();
  // Header, chunks with their tags and lengths, checksum; numbers little-endian.
  EXPECT_EQ(std::string(block.begin(), block.begin() + 8), "QLSTTEST");
  EXPECT_EQ(block[8], 3);
  EXPECT_EQ(std::string(block.begin() + 10, block.begin() + 14), "ONE ");
  EXPECT_EQ(block[14], 20);
  EXPECT_EQ(block[20], 0x34);

  Reader reader;
  std::string error;
  ASSERT_TRUE(reader.open(block, "TEST", 3, error)) << error;
  ChunkReader two;
  ASSERT_TRUE(reader.find("TWO ", two));  // in any order
  std::uint8_t bytes[3];
  two.bytes(bytes);
  EXPECT_TRUE(two.done());
  EXPECT_EQ(bytes[2], 9);
  ChunkReader one;
  ASSERT_TRUE(reader.find("ONE ", one));
  EXPECT_EQ(one.u8(), 0xAB);
  EXPECT_TRUE(one.boolean());
  EXPECT_EQ(one.u16(), 0x1234);
  EXPECT_EQ(one.u32(), 0xDEADBEEFu);
  EXPECT_EQ(one.i32(), -5);
  EXPECT_FALSE(one.done()) << "a byte is left";
  EXPECT_EQ(one.u64(), 0x0123456789ABCDEFull);
  EXPECT_TRUE(one.done());
  ChunkReader none;
  ASSERT_TRUE(reader.find("NONE", none));
  EXPECT_TRUE(none.done());
  EXPECT_FALSE(reader.find("SIX ", none));
}

TEST(StateBlockTest, ReadersRefuseWhatDoesNotFit) {
  Reader reader;
  ChunkReader one;
  std::string error;
  ASSERT_TRUE(reader.open(Sample(), "TEST", 3, error));
  ASSERT_TRUE(reader.find("ONE ", one));
  one.u8();
  EXPECT_EQ(one.ranged(0x12, 0, 0x11), 0u);  // out of range: the low bound, and failed
  EXPECT_FALSE(one.done());
  EXPECT_EQ(one.u16(), 0) << "a failed reader reads zeros";

  ChunkReader two;
  ASSERT_TRUE(reader.find("TWO ", two));
  std::uint8_t four[4] = {1, 1, 1, 1};
  two.bytes(four);  // one more than there is
  EXPECT_EQ(four[0], 0);
  EXPECT_FALSE(two.done());

  ChunkReader flag(std::vector<std::uint8_t>{2});
  flag.boolean();
  EXPECT_FALSE(flag.done());

  struct Case {
    std::vector<std::uint8_t> block;
    const char* kind;
    int version;
    const char* error;
  };
  std::vector<std::uint8_t> damaged = Sample();
  damaged[16] ^= 1;
  // Blocks whose checksum fits but whose chunks do not: a length past the
  // end, a few bytes too few for a chunk's header, a tag twice.
  std::vector<std::uint8_t> sample = Sample();
  std::vector<std::uint8_t> body(sample.begin(), sample.end() - 4);
  std::vector<std::uint8_t> overlong = body;
  overlong.at(14) = 200;
  std::vector<std::uint8_t> ragged = body;
  ragged.insert(ragged.end(), {'X', 'Y', 0});
  std::vector<std::uint8_t> twice = body;
  twice.insert(twice.end(), body.begin() + 10, body.begin() + 10 + 8 + 20);
  const Case cases[] = {
      {{}, "TEST", 3, "not a saved state"},
      {std::vector<std::uint8_t>(13, 0), "TEST", 3, "not a saved state"},
      {Sample(), "ELSE", 3, "a state of another console (TEST)"},
      {Sample(), "TEST", 4, "a state of version 3, this program reads version 4"},
      {damaged, "TEST", 3, "the state is damaged (its checksum does not match)"},
      {Sealed(overlong), "TEST", 3, "the state is damaged (a part is cut short)"},
      {Sealed(ragged), "TEST", 3, "the state is damaged (a part is cut short)"},
      {Sealed(twice), "TEST", 3, "the state is damaged (a part appears twice)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    quillon::state::Tag kind = {};
    std::copy(c.kind, c.kind + 4, kind);
    EXPECT_FALSE(reader.open(c.block, kind, static_cast<std::uint16_t>(c.version), error));
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
