// The sound stream: a looping host buffer of whole frames ("segments"). Each
// emulated frame is copied into the next segment; nothing waits for the play
// cursor, so the emulation is never paced by the sound.
#include <algorithm>
#include <cstring>
#include <vector>

#include "shell/shell.h"
#include "sound/sound_internal.h"

namespace {

// A pair is 4 bytes, so a 735-sample frame (44,100 Hz / 60) fills a 2,940-byte segment.
constexpr int kBytesPerSamplePair = 4;  // 16-bit left, 16-bit right

void ShowSoundMessage(const char* text) { host::MessageBox(shell.mainWindow, text, kProgramCaption); }

// A failed step of the opening releases what was made, then says which.
void FailOpening(const char* text) {
  // Release checks each of the three handles, so it undoes just the steps of the opening that had
  // succeeded.
  SoundRelease();
  ShowSoundMessage(text);
}

// Stores sample pair i of the frame into the locked regions (a lock that
// wraps the buffer's end continues in the second region).
void StorePairs(const std::int16_t* const* buffers, int pairs, void* first, std::uint32_t firstBytes, void* second,
                std::uint32_t secondBytes) {
  auto* out = static_cast<std::uint8_t*>(first);
  std::uint32_t room = firstBytes;
  for (int i = 0; i < pairs; ++i) {
    // When the current region cannot hold a whole pair, writing moves on to the second region. If
    // it is already there, or there is no second region, the remaining pairs are dropped.
    if (room < kBytesPerSamplePair) {
      if (out == second || !second) return;
      out = static_cast<std::uint8_t*>(second);
      room = secondBytes;
      if (room < kBytesPerSamplePair) return;
    }
    const std::int16_t pair[2] = {buffers[0][i], buffers[1][i]};
    std::memcpy(out, pair, kBytesPerSamplePair);
    out += kBytesPerSamplePair;
    room -= kBytesPerSamplePair;
  }
}

}  // namespace

int SoundCreate(host::Window window) {
  SoundStream& stream = sound.stream;
  // With sound off, nothing is created and the stream is left as it was.
  if (!soundSettings.enabled) {
    ShowSoundMessage("NO SOUND ENABLED");
    return 0;
  }
  if (window == host::kNoWindow) return 0;

  // At least one segment keeps the modulo on the write index from dividing by zero.
  if (soundSettings.segments < 1) soundSettings.segments = 1;
  // The frame length matches PsgFrameSamples: 44,100 Hz gives 735 samples, and 600 Hz gives 10,
  // raised to 16.
  soundSettings.samplesPerFrame = soundSettings.rate / 60;
  if (soundSettings.samplesPerFrame < 16) soundSettings.samplesPerFrame = 16;

  stream.device = host::AudioCreateDevice();
  if (!stream.device) {
    ShowSoundMessage("DIRECTSOUND CREATE FAILED");
    return 0;
  }
  if (!host::AudioSetCooperativeLevel(stream.device, window)) {
    FailOpening("DIRECTSOUND COOPERATIVELEVEL FAILED");
    return 0;
  }
  if (!host::AudioCreatePrimary(stream.device)) {
    FailOpening("DIRECTSOUND CREATE PRIM BUFFER");
    return 0;
  }
  // Marked as soon as it exists, so that a later failure's release also frees the primary buffer.
  stream.primary = true;
  if (!host::AudioSetFormat(stream.device, soundSettings.rate)) {
    FailOpening("DIRECTSOUND SET PRIM FORMAT");
    return 0;
  }
  if (!host::AudioPlayPrimary(stream.device)) {
    FailOpening("DIRECTSOUND PRIM BUFFER PLAY");
    return 0;
  }

  const auto segmentBytes = static_cast<std::uint32_t>(soundSettings.samplesPerFrame) * kBytesPerSamplePair;
  // The size is computed in 64 bits, so a size past 32 bits gives no buffer and a failure message
  // instead of a wrapped, smaller buffer. For example, 2,940 bytes × 4 segments is 11,760 bytes.
  const std::uint64_t bufferBytes = static_cast<std::uint64_t>(segmentBytes) * soundSettings.segments;
  stream.secondary = bufferBytes <= 0xFFFFFFFFu
                         ? host::AudioCreateBuffer(stream.device, soundSettings.rate,
                                                   static_cast<std::uint32_t>(bufferBytes))
                         : nullptr;
  if (!stream.secondary) {
    FailOpening("DIRECTSOUND CREATE TEMP BUFFER");
    return 0;
  }
  stream.segmentCount = soundSettings.segments;
  stream.segmentBytes = segmentBytes;
  stream.samplesPerSegment = soundSettings.samplesPerFrame;
  // Writing continues where it was, brought into the new buffer when it
  // has fewer segments than before.
  stream.writeIndex %= stream.segmentCount;
  if (!host::AudioPlay(stream.secondary)) {
    FailOpening("DIRECTSOUND TEMP BUFFER PLAY");
    return 0;
  }
  // Success also returns 0, like every failure path.
  return 0;
}

void SoundRelease() {
  SoundStream& stream = sound.stream;
  // The buffer and the primary are released before the device they were made from. The write index
  // is kept for the next opening.
  if (stream.secondary) host::AudioReleaseBuffer(stream.secondary);
  if (stream.primary) host::AudioReleasePrimary(stream.device);
  if (stream.device) host::AudioReleaseDevice(stream.device);
  stream.secondary = nullptr;
  stream.primary = false;
  stream.device = nullptr;
}

bool SoundIsReady() {
  const SoundStream& stream = sound.stream;
  return stream.device && stream.primary && stream.secondary;
}

void SoundStop() {
  if (sound.stream.secondary) host::AudioStop(sound.stream.secondary);
}

void SoundPlay() {
  if (sound.stream.secondary) host::AudioPlay(sound.stream.secondary);
}

void SoundSetRate(int rate) { soundSettings.rate = rate; }

void SoundSetSegments(int count) { soundSettings.segments = count; }

int SoundClear() {
  SoundStream& stream = sound.stream;
  if (!stream.secondary) return 1;
  // A buffer without its device or primary is not written.
  if (!SoundIsReady()) return 0;
  const std::uint32_t bytes = stream.segmentBytes * static_cast<std::uint32_t>(stream.segmentCount);
  void* first = nullptr;
  void* second = nullptr;
  std::uint32_t firstBytes = 0, secondBytes = 0;
  if (!host::AudioLock(stream.secondary, 0, bytes, first, firstBytes, second, secondBytes)) return 0;
  // The buffer is zeroed only when the first locked region covers all of it.
  if (first && firstBytes >= bytes) std::memset(first, 0, bytes);
  host::AudioUnlock(stream.secondary, first, firstBytes, second, secondBytes);
  return 0;
}

int SoundWriteFrame(const std::int16_t* const* buffers) {
  SoundStream& stream = sound.stream;
  if (!SoundIsReady()) return 0;
  void* first = nullptr;
  void* second = nullptr;
  std::uint32_t firstBytes = 0, secondBytes = 0;
  // Segment 2 of 2,940-byte segments starts at byte 5,880.
  const std::uint32_t offset = static_cast<std::uint32_t>(stream.writeIndex) * stream.segmentBytes;
  if (!host::AudioLock(stream.secondary, offset, stream.segmentBytes, first, firstBytes, second, secondBytes)) {
    return 1;  // this frame's sound is dropped; the index stays
  }
  if (first) {
    // Without buffers the segment keeps what it held.
    if (buffers && buffers[0] && buffers[1]) {
      StorePairs(buffers, stream.samplesPerSegment, first, firstBytes, second, secondBytes);
    }
    host::AudioUnlock(stream.secondary, first, firstBytes, second, secondBytes);
  }
  // The index moves on even when nothing was stored, so 3 wraps to 0 with four segments.
  stream.writeIndex = (stream.writeIndex + 1) % stream.segmentCount;
  return 0;
}

int SoundWriteInterleaved(const std::int16_t* pairs, int frames) {
  if (!SoundIsReady()) return 0;
  // Each side gets one segment's length. Missing frames stay silent and extra frames are dropped:
  // 700 frames into 735 samples leaves the last 35 at zero.
  const auto length = static_cast<std::size_t>(std::max(sound.stream.samplesPerSegment, 0));
  std::vector<std::int16_t> left(length, 0), right(length, 0);
  const std::size_t given = std::min(length, static_cast<std::size_t>(std::max(frames, 0)));
  for (std::size_t i = 0; i < given; ++i) {
    left[i] = pairs[2 * i];
    right[i] = pairs[2 * i + 1];
  }
  const std::int16_t* const buffers[2] = {left.data(), right.data()};
  return SoundWriteFrame(buffers);
}
