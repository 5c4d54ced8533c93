// Blocks of machine state: what a machine's save_state hands out and its
// load_state takes back. A block is versioned and tagged, so a reader finds
// the parts it knows by name, and it carries a checksum, so a damaged buffer
// is refused before anything is taken from it.
//
// Layout (numbers little-endian):
//   "QLST"            4 bytes  marks a block
//   kind              4 bytes  which machine wrote it ("SMS ", "GG  ", "SG1K", ...)
//   version           u16      the layout of that machine's chunks
//   chunks, each:     tag (4 bytes), length (u32), that many bytes
//   CRC-32            u32      of every byte before it
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quillon::state {

using Tag = char[5];  // four characters and the terminator: "Z80 "

// Builds a block: chunk() starts a chunk, the put calls fill it, finish()
// closes the last one and seals the block.
class Writer {
 public:
  Writer(const Tag& kind, std::uint16_t version);
  void chunk(const Tag& tag);
  void u8(std::uint8_t value) { bytes_.push_back(value); }
  void boolean(bool value) { u8(value ? 1 : 0); }
  void u16(std::uint16_t value);
  void u32(std::uint32_t value);
  void i32(std::int32_t value) { u32(static_cast<std::uint32_t>(value)); }
  void u64(std::uint64_t value);
  void bytes(std::span<const std::uint8_t> data);
  std::vector<std::uint8_t> finish();

 private:
  void close_chunk();
  std::vector<std::uint8_t> bytes_;
  std::size_t chunkStart_ = 0;  // where the open chunk's length goes (0: none open)
};

// Reads one chunk's payload in order. Reading past its end, or leaving bytes
// unread, makes it fail; a failed reader gives zeros from then on.
class ChunkReader {
 public:
  ChunkReader() = default;
  explicit ChunkReader(std::span<const std::uint8_t> payload) : data_(payload) {}
  std::uint8_t u8();
  // A byte that must be 0 or 1.
  bool boolean();
  std::uint16_t u16();
  std::uint32_t u32();
  std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
  std::uint64_t u64();
  void bytes(std::span<std::uint8_t> out);
  // A value that must lie in low..high.
  std::uint32_t ranged(std::uint32_t value, std::uint32_t low, std::uint32_t high);
  void fail() { ok_ = false; }
  // True when every byte was read and nothing was out of range.
  bool done() const { return ok_ && at_ == data_.size(); }

 private:
  const std::uint8_t* take(std::size_t count);
  std::span<const std::uint8_t> data_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

// Checks a whole block and finds its chunks.
class Reader {
 public:
  // False with the reason in error when the buffer is not a whole, undamaged
  // block of this kind and version, or a chunk is listed twice.
  bool open(std::span<const std::uint8_t> block, const Tag& kind, std::uint16_t version, std::string& error);
  // The chunk's payload; false when the block has none of that tag.
  bool find(const Tag& tag, ChunkReader& out) const;

 private:
  struct Chunk {
    char tag[4];
    std::span<const std::uint8_t> payload;
  };
  std::vector<Chunk> chunks_;
};

}  // namespace quillon::state
