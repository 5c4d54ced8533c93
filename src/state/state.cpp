// Writing and checking blocks of machine state.
#include "state/state.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace quillon::state {

namespace {

// The first four bytes of every block; Reader::open refuses a buffer that does not start with
// them.
constexpr char kMagic[4] = {'Q', 'L', 'S', 'T'};
// Magic, kind and the u16 version, so the first chunk starts at offset 10.
constexpr std::size_t kHeaderBytes = 4 + 4 + 2;
constexpr std::size_t kChunkHeaderBytes = 4 + 4;
constexpr std::size_t kChecksumBytes = 4;

// Writer::finish appends this CRC-32 of the body, and Reader::open recomputes it over everything
// before the last four bytes.
std::uint32_t Checksum(std::span<const std::uint8_t> bytes) {
  // zlib takes lengths as uInt: a block is far below 4 GB, but feed it in
  // parts all the same.
  uLong crc = crc32(0L, Z_NULL, 0);
  std::size_t at = 0;
  while (at < bytes.size()) {
    // Each part must fit zlib's uInt length. For example, 2.5 * 2^30 bytes go in three calls:
    // 2^30, 2^30, then 2^29.
    const std::size_t part = std::min<std::size_t>(bytes.size() - at, 1u << 30);
    crc = crc32(crc, bytes.data() + at, static_cast<uInt>(part));
    at += part;
  }
  return static_cast<std::uint32_t>(crc);
}

// Least significant byte first, matching Put32 and the layout in state.h.
std::uint32_t LittleEndian32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void Put32(std::uint8_t* p, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

// ------------------------------------------------------------------ Writer

Writer::Writer(const Tag& kind, std::uint16_t version) {
  bytes_.reserve(64 * 1024);
  bytes_.insert(bytes_.end(), kMagic, kMagic + 4);
  bytes_.insert(bytes_.end(), kind, kind + 4);
  u16(version);
}

// Closes any open chunk first, so chunks never nest. chunkStart_ can use 0 to mean "none open"
// because the 10-byte header always comes before a length field.
void Writer::chunk(const Tag& tag) {
  close_chunk();
  bytes_.insert(bytes_.end(), tag, tag + 4);
  chunkStart_ = bytes_.size();
  u32(0);  // the length, filled in when the chunk closes
}

void Writer::close_chunk() {
  if (chunkStart_ == 0) return;
  // The length counts only the bytes after the 4-byte length field. A chunk holding one u32 has 8
  // bytes from chunkStart_ and records 8 - 4 = 4.
  const std::size_t length = bytes_.size() - chunkStart_ - 4;
  Put32(bytes_.data() + chunkStart_, static_cast<std::uint32_t>(length));
  chunkStart_ = 0;
}

void Writer::u16(std::uint16_t value) {
  u8(static_cast<std::uint8_t>(value));
  u8(static_cast<std::uint8_t>(value >> 8));
}

void Writer::u32(std::uint32_t value) {
  std::uint8_t b[4];
  Put32(b, value);
  bytes_.insert(bytes_.end(), b, b + 4);
}

void Writer::u64(std::uint64_t value) {
  u32(static_cast<std::uint32_t>(value));
  u32(static_cast<std::uint32_t>(value >> 32));
}

void Writer::bytes(std::span<const std::uint8_t> data) { bytes_.insert(bytes_.end(), data.begin(), data.end()); }

// The checksum covers the magic, header and every chunk. bytes_ is moved out, so the Writer holds
// nothing afterwards.
std::vector<std::uint8_t> Writer::finish() {
  close_chunk();
  u32(Checksum(bytes_));
  return std::move(bytes_);
}

// ------------------------------------------------------------------ ChunkReader

const std::uint8_t* ChunkReader::take(std::size_t count) {
  // Comparing against the bytes that remain, rather than computing at_ + count, keeps a huge count
  // from wrapping. Once ok_ is false, every later read fails too.
  if (!ok_ || data_.size() - at_ < count) {
    ok_ = false;
    return nullptr;
  }
  const std::uint8_t* p = data_.data() + at_;
  at_ += count;
  return p;
}

std::uint8_t ChunkReader::u8() {
  const std::uint8_t* p = take(1);
  return p ? *p : 0;
}

bool ChunkReader::boolean() { return ranged(u8(), 0, 1) != 0; }

std::uint16_t ChunkReader::u16() {
  const std::uint8_t* p = take(2);
  return p ? static_cast<std::uint16_t>(p[0] | p[1] << 8) : 0;
}

std::uint32_t ChunkReader::u32() {
  const std::uint8_t* p = take(4);
  return p ? LittleEndian32(p) : 0;
}

std::uint64_t ChunkReader::u64() {
  const std::uint64_t low = u32();
  return low | static_cast<std::uint64_t>(u32()) << 32;
}

void ChunkReader::bytes(std::span<std::uint8_t> out) {
  const std::uint8_t* p = take(out.size());
  if (p) {
    std::memcpy(out.data(), p, out.size());
  } else {
    std::fill(out.begin(), out.end(), std::uint8_t{0});
  }
}

// Out of range fails the reader and returns low, so the caller still gets a value within bounds.
std::uint32_t ChunkReader::ranged(std::uint32_t value, std::uint32_t low, std::uint32_t high) {
  if (value < low || value > high) {
    ok_ = false;
    return low;
  }
  return value;
}

// ------------------------------------------------------------------ Reader

bool Reader::open(std::span<const std::uint8_t> block, const Tag& kind, std::uint16_t version, std::string& error) {
  // Clears earlier chunks first, so after a failed open find locates nothing.
  chunks_.clear();
  if (block.size() < kHeaderBytes + kChecksumBytes || std::memcmp(block.data(), kMagic, 4) != 0) {
    error = "not a saved state";
    return false;
  }
  if (std::memcmp(block.data() + 4, kind, 4) != 0) {
    error = "a state of another console (" + std::string(reinterpret_cast<const char*>(block.data() + 4), 4) + ")";
    return false;
  }
  // The checksum is checked before the version is read, so a damaged version field is reported as
  // damage rather than as another version.
  const std::size_t body = block.size() - kChecksumBytes;
  if (Checksum(block.first(body)) != LittleEndian32(block.data() + body)) {
    error = "the state is damaged (its checksum does not match)";
    return false;
  }
  const int found = block[8] | block[9] << 8;
  if (found != version) {
    error = "a state of version " + std::to_string(found) + ", this program reads version " + std::to_string(version);
    return false;
  }
  for (std::size_t at = kHeaderBytes; at < body;) {
    if (body - at < kChunkHeaderBytes) {
      error = "the state is damaged (a part is cut short)";
      return false;
    }
    Chunk chunk;
    std::memcpy(chunk.tag, block.data() + at, 4);
    const std::uint32_t length = LittleEndian32(block.data() + at + 4);
    at += kChunkHeaderBytes;
    // Compared with the bytes left rather than computing at + length, which could wrap for a large
    // length.
    if (length > body - at) {
      error = "the state is damaged (a part is cut short)";
      return false;
    }
    chunk.payload = block.subspan(at, length);
    at += length;
    // Duplicate tags are refused so find, which returns the first match, never has to choose
    // between two.
    for (const Chunk& other : chunks_) {
      if (std::memcmp(other.tag, chunk.tag, 4) == 0) {
        error = "the state is damaged (a part appears twice)";
        return false;
      }
    }
    chunks_.push_back(chunk);
  }
  return true;
}

// The ChunkReader's span points into the buffer given to open, so that buffer must outlive the
// reader.
bool Reader::find(const Tag& tag, ChunkReader& out) const {
  for (const Chunk& chunk : chunks_) {
    if (std::memcmp(chunk.tag, tag, 4) == 0) {
      out = ChunkReader(chunk.payload);
      return true;
    }
  }
  return false;
}

}  // namespace quillon::state
