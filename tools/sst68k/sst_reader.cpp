/*
 * Parses a test file read whole into memory: a magic word and a case count come first. Each case
 * follows as a length-prefixed test record holding, in this order, a name record, the initial and
 * final state records and a transactions record. Every read goes through Cursor, which checks
 * bounds and returns false rather than reading past the data. Any short or mismatched read ends
 * the whole file with the index of the damaged case.
 */
#include "sst_reader.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

constexpr std::uint32_t kFileMagic = 0x1A3F5D71;
constexpr std::uint32_t kTestMagic = 0xABC12367;
constexpr std::uint32_t kNameMagic = 0x89ABCDEF;
constexpr std::uint32_t kStateMagic = 0x01234567;
constexpr std::uint32_t kTransactionsMagic = 0x456789AB;

// A bounds-checked little-endian cursor over a byte range.
class Cursor {
 public:
  Cursor(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  // pos_ never passes size_, so this subtraction cannot wrap the way pos_ + n could.
  bool Has(std::size_t n) const { return n <= size_ - pos_; }
  bool U8(std::uint8_t& v) {
    if (!Has(1)) return false;
    v = data_[pos_++];
    return true;
  }
  bool U16(std::uint16_t& v) {
    if (!Has(2)) return false;
    v = static_cast<std::uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return true;
  }
  bool U32(std::uint32_t& v) {
    if (!Has(4)) return false;
    v = static_cast<std::uint32_t>(data_[pos_]) | (static_cast<std::uint32_t>(data_[pos_ + 1]) << 8) |
        (static_cast<std::uint32_t>(data_[pos_ + 2]) << 16) | (static_cast<std::uint32_t>(data_[pos_ + 3]) << 24);
    pos_ += 4;
    return true;
  }
  bool Bytes(std::string& out, std::size_t n) {
    if (!Has(n)) return false;
    out.assign(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return true;
  }
  // A record that starts with its own length: a cursor over exactly it.
  bool Record(Cursor& inner, std::uint32_t magic) {
    const std::size_t start = pos_;
    std::uint32_t bytes = 0, found = 0;
    if (!U32(bytes) || !U32(found) || found != magic || bytes < 8 || bytes - 8 > size_ - pos_) return false;
    inner = Cursor(data_ + start, bytes);
    inner.pos_ = 8;
    pos_ = start + bytes;
    return true;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

bool ReadState(Cursor& cur, SstState& s) {
  Cursor in(nullptr, 0);
  if (!cur.Record(in, kStateMagic)) return false;
  // Nineteen words, in order: D0-D7, A0-A6, USP, SSP, SR, PC.
  std::uint32_t v[19];
  for (std::uint32_t& x : v) {
    if (!in.U32(x)) return false;
  }
  std::memcpy(s.d, v, sizeof s.d);
  std::memcpy(s.a, v + 8, sizeof s.a);
  s.usp = v[15];
  s.ssp = v[16];
  s.sr = v[17];
  s.pc = v[18];
  std::uint32_t count = 0;
  if (!in.U32(s.prefetch[0]) || !in.U32(s.prefetch[1]) || !in.U32(count)) return false;
  // Each memory entry is a u32 address and a u16 word, 6 bytes. Checking them all first keeps a
  // damaged count from resizing the vector to billions of entries.
  if (!in.Has(static_cast<std::size_t>(count) * 6)) return false;
  s.memory.resize(count);
  for (SstMemoryWord& m : s.memory) {
    if (!in.U32(m.address) || !in.U16(m.word)) return false;
  }
  return true;
}

bool ReadTransactions(Cursor& cur, SstCase& c) {
  Cursor in(nullptr, 0);
  std::uint32_t count = 0;
  if (!cur.Record(in, kTransactionsMagic) || !in.U32(c.cycles) || !in.U32(count)) return false;
  c.transactions.clear();
  for (std::uint32_t i = 0; i < count; ++i) {
    SstTransaction t{};
    std::uint32_t cycles = 0, uds = 0, lds = 0;
    // Only kind 0 (idle) lacks the fc, address, data and strobe words; the per-transaction cycles
    // and the strobes are read and dropped.
    if (!in.U8(t.kind) || !in.U32(cycles)) return false;
    if (t.kind != 0) {
      if (!in.U32(t.fc) || !in.U32(t.address) || !in.U32(t.data) || !in.U32(uds) || !in.U32(lds)) return false;
    }
    c.transactions.push_back(t);
  }
  return true;
}

}  // namespace

bool ReadSstFile(const std::string& path, std::vector<SstCase>& cases, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot open";
    return false;
  }
  const std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  Cursor cur(data.data(), data.size());
  std::uint32_t magic = 0, count = 0;
  if (!cur.U32(magic) || magic != kFileMagic || !cur.U32(count)) {
    error = "not a test file";
    return false;
  }
  // cases is cleared only once the header checks out; a damaged case leaves the earlier ones in
  // it.
  cases.clear();
  for (std::uint32_t i = 0; i < count; ++i) {
    Cursor test(nullptr, 0), name(nullptr, 0);
    SstCase c;
    std::uint32_t length = 0;
    if (!cur.Record(test, kTestMagic) || !test.Record(name, kNameMagic) || !name.U32(length) ||
        !name.Bytes(c.name, length) || !ReadState(test, c.initial) || !ReadState(test, c.final) ||
        !ReadTransactions(test, c)) {
      error = "damaged case " + std::to_string(i);
      return false;
    }
    cases.push_back(std::move(c));
  }
  return true;
}
