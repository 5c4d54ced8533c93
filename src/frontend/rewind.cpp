// The rewind history. Two states a frame apart differ in few bytes: each
// older state is kept as its difference (XOR) from the state after it, with
// its runs of zero bytes shortened to a count, then deflated. Only the
// newest state is kept whole; stepping back rebuilds the one before it from
// its difference, and the oldest difference can be dropped at any time.
#include <zlib.h>

#include <cstring>

#include "frontend/frontend.h"

namespace quillon::frontend {

namespace {

void PutCount(std::vector<std::uint8_t>& out, std::size_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<std::uint8_t>(value | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(value));
}

bool GetCount(const std::uint8_t*& at, const std::uint8_t* end, std::size_t& value) {
  value = 0;
  for (int shift = 0; at < end && shift < 64; shift += 7) {
    const std::uint8_t byte = *at++;
    value |= static_cast<std::size_t>(byte & 0x7F) << shift;
    if (!(byte & 0x80)) return true;
  }
  return false;
}

// The length of the run of zero bytes of a XOR b from `from`.
std::size_t ZeroRun(const std::uint8_t* a, const std::uint8_t* b, std::size_t from, std::size_t size) {
  std::size_t i = from;
  while (i + 8 <= size) {
    std::uint64_t x, y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    if (x != y) break;
    i += 8;
  }
  while (i < size && a[i] == b[i]) ++i;
  return i - from;
}

// The difference of `older` from `newer` as pairs (zero run, changed bytes).
void Difference(const std::vector<std::uint8_t>& older, std::span<const std::uint8_t> newer,
                std::vector<std::uint8_t>& out) {
  out.clear();
  const std::size_t size = older.size();
  const std::uint8_t* a = older.data();
  const std::uint8_t* b = newer.data();
  std::size_t i = 0;
  while (i < size) {
    const std::size_t zeros = ZeroRun(a, b, i, size);
    i += zeros;
    // Changed bytes run until a stretch of equal ones worth a pair of its own.
    std::size_t end = i;
    while (end < size) {
      if (a[end] != b[end]) {
        ++end;
        continue;
      }
      const std::size_t run = ZeroRun(a, b, end, std::min(size, end + 8));
      if (run >= 8 || end + run == size) break;
      end += run;
    }
    PutCount(out, zeros);
    PutCount(out, end - i);
    for (; i < end; ++i) out.push_back(static_cast<std::uint8_t>(a[i] ^ b[i]));
  }
}

// Applies a difference to `state` in place; false when it does not fit.
bool Apply(const std::vector<std::uint8_t>& difference, std::vector<std::uint8_t>& state) {
  const std::uint8_t* at = difference.data();
  const std::uint8_t* end = at + difference.size();
  std::size_t i = 0;
  while (at < end) {
    std::size_t zeros = 0, changed = 0;
    if (!GetCount(at, end, zeros) || !GetCount(at, end, changed)) return false;
    if (zeros > state.size() - i || changed > state.size() - i - zeros || changed > static_cast<std::size_t>(end - at)) {
      return false;
    }
    i += zeros;
    for (std::size_t k = 0; k < changed; ++k) state[i++] ^= *at++;
  }
  return true;
}

// A stored difference: its size before deflating (4 bytes), then deflated.
std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& raw) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> out(4 + size);
  const auto length = static_cast<std::uint32_t>(raw.size());
  std::memcpy(out.data(), &length, 4);
  if (compress2(out.data() + 4, &size, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_SPEED) != Z_OK) {
    return {};
  }
  out.resize(4 + size);
  out.shrink_to_fit();
  return out;
}

bool Inflate(const std::vector<std::uint8_t>& stored, std::vector<std::uint8_t>& raw) {
  if (stored.size() < 4) return false;
  std::uint32_t length = 0;
  std::memcpy(&length, stored.data(), 4);
  raw.resize(length);
  uLongf size = length;
  return uncompress(raw.data(), &size, stored.data() + 4, static_cast<uLong>(stored.size() - 4)) == Z_OK &&
         size == length;
}

}  // namespace

RewindHistory::RewindHistory(std::size_t capacity) : capacity_(capacity < 1 ? 1 : capacity) {}

void RewindHistory::Clear() {
  newest_.clear();
  deltas_.clear();
  deltaBytes_ = 0;
}

void RewindHistory::Push(std::span<const std::uint8_t> state) {
  if (!newest_.empty() && newest_.size() != state.size()) Clear();
  if (!newest_.empty()) {
    Difference(newest_, state, scratch_);
    std::vector<std::uint8_t> stored = Deflate(scratch_);
    if (stored.empty()) {
      Clear();  // out of memory for this one: the history starts again here
    } else {
      deltaBytes_ += stored.size();
      deltas_.push_back(std::move(stored));
    }
  }
  newest_.assign(state.begin(), state.end());
  while (size() > capacity_ && !deltas_.empty()) {
    deltaBytes_ -= deltas_.front().size();
    deltas_.pop_front();
  }
}

bool RewindHistory::Pop(std::vector<std::uint8_t>& state) {
  if (newest_.empty()) return false;
  state = newest_;
  if (deltas_.empty()) {
    newest_.clear();
    return true;
  }
  const std::vector<std::uint8_t> stored = std::move(deltas_.back());
  deltas_.pop_back();
  deltaBytes_ -= stored.size();
  // The state before the newest: the newest with the difference undone.
  if (!Inflate(stored, scratch_) || !Apply(scratch_, newest_)) Clear();
  return true;
}

std::size_t RewindHistory::MemoryBytes() const { return newest_.capacity() + deltaBytes_; }

}  // namespace quillon::frontend
