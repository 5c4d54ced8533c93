// Sound as a WAV file: a RIFF header with one PCM format chunk and one data
// chunk, then the samples exactly as the machine handed them out.
#include <bit>
#include <cerrno>
#include <cstring>

#include "frontend/frontend.h"

namespace quillon::frontend {

namespace {

constexpr int kChannels = 2;
constexpr int kBitsPerSample = 16;
constexpr int kBlockAlign = kChannels * kBitsPerSample / 8;
// The RIFF size field counts everything after itself and must fit 32 bits.
constexpr std::uint32_t kMaxDataBytes = 0xFFFFFFFFu - (kWavHeaderBytes - 8);

void Put16(std::uint8_t* at, std::uint32_t value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(std::uint8_t* at, std::uint32_t value) {
  Put16(at, value);
  Put16(at + 2, value >> 16);
}

}  // namespace

std::array<std::uint8_t, kWavHeaderBytes> WavHeader(int rate, std::uint32_t dataBytes) {
  std::array<std::uint8_t, kWavHeaderBytes> header{};
  std::uint8_t* h = header.data();
  const auto sampleRate = static_cast<std::uint32_t>(rate);
  std::memcpy(h + 0, "RIFF", 4);
  Put32(h + 4, static_cast<std::uint32_t>(kWavHeaderBytes - 8) + dataBytes);
  std::memcpy(h + 8, "WAVE", 4);
  std::memcpy(h + 12, "fmt ", 4);
  Put32(h + 16, 16);  // format chunk size
  Put16(h + 20, 1);   // PCM
  Put16(h + 22, kChannels);
  Put32(h + 24, sampleRate);
  Put32(h + 28, sampleRate * kBlockAlign);
  Put16(h + 32, kBlockAlign);
  Put16(h + 34, kBitsPerSample);
  std::memcpy(h + 36, "data", 4);
  Put32(h + 40, dataBytes);
  return header;
}

bool WavRecorder::Open(const std::string& path, std::string& error) {
  path_ = path;
  error_.clear();
  rate_ = 0;
  headerWritten_ = false;
  dataBytes_ = 0;
  carried_ = 0;
  return output_.Open(path, error);
}

void WavRecorder::Fail(const std::string& reason) {
  if (error_.empty()) error_ = reason;
  output_.Abandon();
}

bool WavRecorder::WriteHeader(std::uint32_t dataBytes) {
  const auto header = WavHeader(rate_, dataBytes);
  if (std::fwrite(header.data(), 1, header.size(), output_.Stream()) == header.size()) return true;
  Fail(path_ + ": " + std::strerror(errno ? errno : EIO));
  return false;
}

void WavRecorder::Append(const std::uint8_t* data, std::size_t bytes, int rate) {
  if (!IsOpen() || bytes == 0) return;
  if (rate > 0) rate_ = rate;
  if (!headerWritten_) {
    // A stream cannot be gone back to: its header claims the largest size.
    if (!WriteHeader(output_.Seekable() ? 0 : kMaxDataBytes)) return;
    headerWritten_ = true;
  }
  // Only whole pairs go out; the start of one waits for its end.
  std::size_t taken = 0;
  while (carried_ != 0 && carried_ < sizeof carry_ && taken < bytes) carry_[carried_++] = data[taken++];
  const std::size_t whole = (bytes - taken) - (bytes - taken) % kBlockAlign;
  const std::size_t out = (carried_ == sizeof carry_ ? sizeof carry_ : 0) + whole;
  if (dataBytes_ + out > kMaxDataBytes) {
    Fail("too much sound for one WAV file: " + path_);
    return;
  }
  if (carried_ == sizeof carry_) {
    if (std::fwrite(carry_, 1, sizeof carry_, output_.Stream()) != sizeof carry_) {
      Fail(path_ + ": " + std::strerror(errno ? errno : EIO));
      return;
    }
    carried_ = 0;
  }
  if (whole && std::fwrite(data + taken, 1, whole, output_.Stream()) != whole) {
    Fail(path_ + ": " + std::strerror(errno ? errno : EIO));
    return;
  }
  dataBytes_ += out;
  for (std::size_t i = taken + whole; i < bytes; ++i) carry_[carried_++] = data[i];
}

bool WavRecorder::Finish(int rate, std::string& error) {
  if (!error_.empty() || !IsOpen()) {
    error = error_.empty() ? path_ + ": not open" : error_;
    output_.Abandon();
    return false;
  }
  if (rate_ <= 0) rate_ = rate;
  if (rate_ <= 0) {
    output_.Abandon();
    error = "no sound rate to write " + path_ + " at";
    return false;
  }
  if (!headerWritten_) {
    if (!WriteHeader(output_.Seekable() ? static_cast<std::uint32_t>(dataBytes_) : kMaxDataBytes)) {
      error = error_;
      return false;
    }
    headerWritten_ = true;
  } else if (output_.Seekable()) {
    // The sizes and the rate of the whole recording.
    if (std::fseek(output_.Stream(), 0, SEEK_SET) != 0 || !WriteHeader(static_cast<std::uint32_t>(dataBytes_))) {
      if (error_.empty()) Fail(path_ + ": " + std::strerror(errno ? errno : EIO));
      error = error_;
      return false;
    }
  }
  return output_.Commit(error);
}

void WavRecorder::Append(const Sound& sound, int rate) {
  if (!sound.samples || sound.frames <= 0) return;
  // The samples as they lie in memory: 16-bit little-endian on the hosts the
  // program is built for.
  static_assert(std::endian::native == std::endian::little);
  Append(reinterpret_cast<const std::uint8_t*>(sound.samples), static_cast<std::size_t>(sound.frames) * kBlockAlign,
         rate);
}

}  // namespace quillon::frontend
