// The file SDL's disk audio driver writes: the device's output, written at
// the pace the device would play it, so a span of the file is a span of time.
#include <cmath>
#include <cstring>
#include <fstream>

#include "xvfb/harness.h"

namespace xvfb {

std::uintmax_t DiskAudio::Size() const {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path_, error);
  return error ? 0 : size;
}

SoundSpan DiskAudio::Span(std::uintmax_t from, std::uintmax_t to) const {
  SoundSpan span;
  from &= ~std::uintmax_t{1};
  if (to <= from) return span;
  std::ifstream in(path_, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(from));
  std::vector<char> bytes(static_cast<std::size_t>(to - from));
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  const std::size_t count = static_cast<std::size_t>(in.gcount()) / 2;
  if (count == 0) return span;
  std::vector<std::int16_t> samples(count);
  std::memcpy(samples.data(), bytes.data(), count * 2);
  double mean = 0;
  for (std::int16_t sample : samples) mean += sample;
  mean /= static_cast<double>(count);
  double squares = 0, peak = 0;
  for (std::int16_t sample : samples) {
    const double distance = sample - mean;
    squares += distance * distance;
    peak = std::max(peak, std::abs(distance));
  }
  span.samples = count;
  span.rms = std::sqrt(squares / static_cast<double>(count));
  span.peak = static_cast<int>(std::lround(peak));
  return span;
}

std::optional<SoundSpan> DiskAudio::Next(std::uintmax_t bytes, Seconds timeout) const {
  const std::uintmax_t from = Size();
  if (!Eventually([&] { return Size() >= from + bytes; }, timeout, std::chrono::milliseconds(20))) {
    return std::nullopt;
  }
  return Span(from, from + bytes);
}

}  // namespace xvfb
