// The block every machine keeps its whole state in (after whatever prefix its
// console's older state layout has): tagged chunks, versioned, sealed with a
// checksum so that a damaged buffer is refused before anything changes.
//
//   offset  size  what
//   0       4     "QSTB"
//   4       4     the block's version (kStateBlockVersion)
//   8       4     the console (StateConsole)
//   12      4     n: bytes of chunks that follow
//   16      n     chunks: a 4-character tag, a 4-byte length, that many bytes
//   16 + n  4     CRC-32 of bytes 0 .. 16 + n - 1
//
// Numbers are little-endian. The buffer ends with the block.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace quillon {

constexpr std::uint32_t kStateBlockVersion = 1;
constexpr char kStateBlockMagic[4] = {'Q', 'S', 'T', 'B'};
constexpr std::size_t kStateBlockHeaderSize = 16;

enum class StateConsole : std::uint32_t { kGenesis = 1, kMasterSystem = 2, kGameGear = 3, kSg1000 = 4 };

// Writes a block at the end of a buffer: chunk by chunk, then Seal().
class StateBlockWriter {
 public:
  StateBlockWriter(std::vector<std::uint8_t>& out, StateConsole console);
  // Starts a chunk; the values written next are its content, up to the next
  // Chunk or Seal.
  void Chunk(const char (&tag)[5]);
  void U8(std::uint8_t value) { out_.push_back(value); }
  void Bool(bool value) { out_.push_back(value ? 1 : 0); }
  void U16(std::uint16_t value);
  void U32(std::uint32_t value);
  void U64(std::uint64_t value);
  void I32(std::int32_t value) { U32(static_cast<std::uint32_t>(value)); }
  void Bytes(std::span<const std::uint8_t> bytes);
  // 16-bit words, each little-endian.
  void Words(std::span<const std::uint16_t> words);
  void Seal();

 private:
  void EndChunk();
  std::vector<std::uint8_t>& out_;
  std::size_t start_;
  std::size_t chunkStart_ = 0;
  bool inChunk_ = false;
};

// Reads one chunk's content; any read past its end, and a chunk not read to
// its end, make it bad.
class StateChunkReader {
 public:
  StateChunkReader() = default;
  explicit StateChunkReader(std::span<const std::uint8_t> content) : content_(content) {}
  std::uint8_t U8();
  bool Bool();  // a byte of 0 or 1; anything else makes the chunk bad
  std::uint16_t U16();
  std::uint32_t U32();
  std::uint64_t U64();
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
  void Bytes(std::span<std::uint8_t> out);
  void Words(std::span<std::uint16_t> out);
  // A value read is out of its range: the chunk is bad.
  void Fail() { bad_ = true; }
  // Read to its end with nothing wrong.
  bool Good() const { return !bad_ && at_ == content_.size(); }

 private:
  const std::uint8_t* Take(std::size_t bytes);
  std::span<const std::uint8_t> content_;
  std::size_t at_ = 0;
  bool bad_ = false;
};

// Finds a block's chunks after checking its frame: the marks, the version,
// the console, every chunk's bounds (no tag twice) and the checksum.
class StateBlockReader {
 public:
  // False with the reason when the block cannot be read.
  bool Open(std::span<const std::uint8_t> block, StateConsole console, std::string& error);
  std::uint32_t Version() const { return version_; }
  bool Has(const char (&tag)[5]) const;
  // The chunk's reader (an empty one, which reads as bad, when it is missing).
  StateChunkReader Chunk(const char (&tag)[5]) const;

 private:
  std::uint32_t version_ = 0;
  std::map<std::string, std::span<const std::uint8_t>> chunks_;
};

// Whether bytes start a block (its marks), whatever follows.
bool LooksLikeStateBlock(std::span<const std::uint8_t> bytes);
// The checksum a block ends with, over the bytes given.
std::uint32_t StateBlockChecksum(std::span<const std::uint8_t> bytes);

}  // namespace quillon
