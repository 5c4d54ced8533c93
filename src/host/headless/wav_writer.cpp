// Recorded sound as a WAV file: a RIFF header with one PCM format chunk and
// one data chunk, then the samples exactly as the looping buffer held them.
#include <cstring>

#include "host/headless/headless.h"

namespace host::headless {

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

bool WriteWav(const std::string& path, int rate, const std::vector<std::uint8_t>& samples, std::string& error) {
  if (rate <= 0) {
    error = "no sound rate to write " + path + " at";
    return false;
  }
  const std::size_t whole = samples.size() - samples.size() % kBlockAlign;
  if (whole > kMaxDataBytes) {
    error = "too much sound for one WAV file: " + path;
    return false;
  }
  const auto header = WavHeader(rate, static_cast<std::uint32_t>(whole));
  return ReplaceFile(path, {header, std::span<const std::uint8_t>(samples.data(), whole)}, error);
}

}  // namespace host::headless
