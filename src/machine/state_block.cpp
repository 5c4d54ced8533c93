// The state block's writer and readers.
#include "machine/state_block.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace quillon {

namespace {

// Overwrites four bytes that already exist, little-endian. It is used to fill in a length left as
// 0 once that length is known.
void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t Get32(const std::uint8_t* at) {
  // The top byte is widened to 32 bits before the shift, because shifting a promoted int left by
  // 24 could overflow for bytes of 0x80 and above.
  return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

}  // namespace

// zlib's CRC-32, seeded with crc32(0, Z_NULL, 0). An empty span gives the CRC of no bytes.
std::uint32_t StateBlockChecksum(std::span<const std::uint8_t> bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes lengths in 32-bit pieces.
  for (std::size_t at = 0; at < bytes.size();) {
    // Each call gets at most 1 GiB, because zlib's length is a uInt. A 2.5 GiB buffer is summed in
    // three calls: 1 GiB, 1 GiB and 0.5 GiB.
    const std::size_t piece = std::min<std::size_t>(bytes.size() - at, 1u << 30);
    crc = crc32(crc, bytes.data() + at, static_cast<uInt>(piece));
    at += piece;
  }
  return static_cast<std::uint32_t>(crc);
}

bool LooksLikeStateBlock(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 4 && std::memcmp(bytes.data(), kStateBlockMagic, 4) == 0;
}

// start_ records where the block begins, since out may already hold a prefix. All later offsets,
// such as the length at start_ + 12 and the checksum's range, count from there.
StateBlockWriter::StateBlockWriter(std::vector<std::uint8_t>& out, StateConsole console)
    : out_(out), start_(out.size()) {
  out_.insert(out_.end(), kStateBlockMagic, kStateBlockMagic + 4);
  U32(kStateBlockVersion);
  U32(static_cast<std::uint32_t>(console));
  U32(0);  // the chunks' length, known at Seal
}

void StateBlockWriter::Chunk(const char (&tag)[5]) {
  // Closing the open chunk first lets callers start chunks back to back.
  EndChunk();
  out_.insert(out_.end(), tag, tag + 4);
  U32(0);  // the length, known at the chunk's end
  chunkStart_ = out_.size();
  inChunk_ = true;
}

void StateBlockWriter::EndChunk() {
  // This does nothing when no chunk is open, so Seal works after zero chunks.
  if (!inChunk_) return;
  // The chunk's length slot sits in the 4 bytes just before its content.
  Put32(out_, chunkStart_ - 4, static_cast<std::uint32_t>(out_.size() - chunkStart_));
  inChunk_ = false;
}

void StateBlockWriter::U16(std::uint16_t value) {
  out_.push_back(static_cast<std::uint8_t>(value));
  out_.push_back(static_cast<std::uint8_t>(value >> 8));
}

void StateBlockWriter::U32(std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void StateBlockWriter::U64(std::uint64_t value) {
  U32(static_cast<std::uint32_t>(value));
  U32(static_cast<std::uint32_t>(value >> 32));
}

void StateBlockWriter::Bytes(std::span<const std::uint8_t> bytes) { out_.insert(out_.end(), bytes.begin(), bytes.end()); }

void StateBlockWriter::Words(std::span<const std::uint16_t> words) {
  out_.reserve(out_.size() + words.size() * 2);
  for (std::uint16_t word : words) U16(word);
}

// Seal must come last: n counts the chunks only, and the CRC covers the header plus the chunks and
// is appended after them. One 3-byte chunk gives n = 8 + 3 = 11 and a block of 16 + 11 + 4 = 31
// bytes.
void StateBlockWriter::Seal() {
  EndChunk();
  Put32(out_, start_ + 12, static_cast<std::uint32_t>(out_.size() - start_ - kStateBlockHeaderSize));
  const std::uint32_t crc = StateBlockChecksum(std::span<const std::uint8_t>(out_).subspan(start_));
  U32(crc);
}

const std::uint8_t* StateChunkReader::Take(std::size_t bytes) {
  // Comparing the bytes left, rather than at_ + bytes, cannot overflow. Once bad, every later read
  // fails too, and callers get 0 or an untouched output.
  if (bad_ || content_.size() - at_ < bytes) {
    bad_ = true;
    return nullptr;
  }
  const std::uint8_t* at = content_.data() + at_;
  at_ += bytes;
  return at;
}

std::uint8_t StateChunkReader::U8() {
  const std::uint8_t* at = Take(1);
  return at ? at[0] : 0;
}

bool StateChunkReader::Bool() {
  const std::uint8_t value = U8();
  // Any byte above 1 marks the chunk bad, though the call still returns false.
  if (value > 1) bad_ = true;
  return value == 1;
}

std::uint16_t StateChunkReader::U16() {
  const std::uint8_t* at = Take(2);
  return at ? static_cast<std::uint16_t>(at[0] | at[1] << 8) : 0;
}

std::uint32_t StateChunkReader::U32() {
  const std::uint8_t* at = Take(4);
  return at ? Get32(at) : 0;
}

std::uint64_t StateChunkReader::U64() {
  // The low half is read in its own statement, because the order in which the operands of | are
  // evaluated is unspecified.
  const std::uint64_t low = U32();
  return low | static_cast<std::uint64_t>(U32()) << 32;
}

void StateChunkReader::Bytes(std::span<std::uint8_t> out) {
  if (const std::uint8_t* at = Take(out.size())) std::memcpy(out.data(), at, out.size());
}

void StateChunkReader::Words(std::span<std::uint16_t> out) {
  const std::uint8_t* at = Take(out.size() * 2);
  if (!at) return;
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::uint16_t>(at[2 * i] | at[2 * i + 1] << 8);
}

// The chunk spans point into block, so block must outlive any reading of the chunks.
bool StateBlockReader::Open(std::span<const std::uint8_t> block, StateConsole console, std::string& error) {
  chunks_.clear();
  // 20 bytes is the least a block can be: the 16-byte header plus the 4-byte CRC.
  if (block.size() < kStateBlockHeaderSize + 4 || !LooksLikeStateBlock(block)) {
    error = "the state block is cut short";
    return false;
  }
  version_ = Get32(block.data() + 4);
  // Version 0 and versions newer than this program are refused; older ones are accepted.
  if (version_ == 0 || version_ > kStateBlockVersion) {
    error = "the state block is of version " + std::to_string(version_) + ", which this program does not know";
    return false;
  }
  if (Get32(block.data() + 8) != static_cast<std::uint32_t>(console)) {
    error = "the state is of another console";
    return false;
  }
  const std::uint32_t length = Get32(block.data() + 12);
  // The length must fill exactly what lies between the header and the CRC. For a 31-byte buffer
  // only 11 fits: 12 reads as cut short, 10 as trailing bytes.
  if (length != block.size() - kStateBlockHeaderSize - 4) {
    error = length > block.size() - kStateBlockHeaderSize - 4 ? "the state block is cut short"
                                                               : "the state block has bytes after its end";
    return false;
  }
  const std::size_t sealed = kStateBlockHeaderSize + length;
  if (StateBlockChecksum(block.first(sealed)) != Get32(block.data() + sealed)) {
    error = "the state block is damaged (its checksum does not match)";
    return false;
  }
  // Each chunk needs 8 header bytes, and its size is checked against what remains so that at never
  // passes sealed.
  for (std::size_t at = kStateBlockHeaderSize; at < sealed;) {
    if (sealed - at < 8) {
      error = "the state block's last chunk is cut short";
      return false;
    }
    const std::string tag(reinterpret_cast<const char*>(block.data() + at), 4);
    const std::uint32_t size = Get32(block.data() + at + 4);
    at += 8;
    if (size > sealed - at) {
      error = "the state block's chunk " + tag + " runs past the block's end";
      return false;
    }
    if (!chunks_.emplace(tag, block.subspan(at, size)).second) {
      error = "the state block holds the chunk " + tag + " twice";
      return false;
    }
    at += size;
  }
  return true;
}

// Only the tag's four characters are used; the literal's terminating NUL is left out.
bool StateBlockReader::Has(const char (&tag)[5]) const { return chunks_.count(std::string(tag, 4)) != 0; }

StateChunkReader StateBlockReader::Chunk(const char (&tag)[5]) const {
  const auto found = chunks_.find(std::string(tag, 4));
  if (found == chunks_.end()) {
    // The missing chunk's reader is empty and marked bad, so Good() reports false even though it
    // reads nothing.
    StateChunkReader missing;
    missing.Fail();
    return missing;
  }
  return StateChunkReader(found->second);
}

}  // namespace quillon
