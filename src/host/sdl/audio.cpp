// The desktop back end's sound: an SDL audio device plays the back end's copy
// of the looping buffer from a play cursor that runs freely round it. The
// writer (the sound stream) never waits: each written segment is copied under
// the audio lock, and the device plays whatever the copy holds when the
// cursor gets there.
#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "host/sdl/sdl_backend.h"

namespace host::sdl {

namespace {

// Samples per device period: about 23 ms at 22050 Hz, short against the
// looping buffer's 4 to 24 frames.
constexpr Uint16 kDeviceSamples = 512;

// Holds the audio device's lock for a scope (no device, no lock needed).
class AudioLock {
 public:
  explicit AudioLock(SDL_AudioDeviceID device) : device_(device) {
    if (device_) SDL_LockAudioDevice(device_);
  }
  ~AudioLock() {
    if (device_) SDL_UnlockAudioDevice(device_);
  }
  AudioLock(const AudioLock&) = delete;
  AudioLock& operator=(const AudioLock&) = delete;

 private:
  SDL_AudioDeviceID device_;
};

}  // namespace

// ------------------------------------------------------------ the loop player

void LoopPlayer::Reset(std::uint32_t bytes) {
  copy_.assign(bytes, 0);
  cursor_ = 0;
  playing_ = false;
}

void LoopPlayer::Write(const std::uint8_t* buffer, std::uint32_t offset, std::uint32_t bytes) {
  const auto size = static_cast<std::uint32_t>(copy_.size());
  if (!buffer || offset > size || bytes > size - offset) return;
  std::memcpy(copy_.data() + offset, buffer + offset, bytes);
}

void LoopPlayer::Fill(std::uint8_t* out, std::uint32_t bytes) {
  if (!playing_ || copy_.empty()) {
    std::memset(out, 0, bytes);
    return;
  }
  const auto size = static_cast<std::uint32_t>(copy_.size());
  while (bytes > 0) {
    const std::uint32_t run = std::min(bytes, size - cursor_);
    std::memcpy(out, copy_.data() + cursor_, run);
    out += run;
    bytes -= run;
    cursor_ = (cursor_ + run) % size;
  }
}

// ------------------------------------------------------------- the device

void SdlBackend::AudioCallback(void* self, std::uint8_t* stream, int length) {
  // SDL holds the device's lock while it asks for samples.
  static_cast<SdlBackend*>(self)->player_.Fill(stream, static_cast<std::uint32_t>(std::max(length, 0)));
}

LoopPlayer SdlBackend::PlayerSnapshot() const {
  AudioLock lock(audioDevice_);
  return player_;
}

void SdlBackend::CloseAudioDevice() {
  if (audioDevice_) SDL_CloseAudioDevice(audioDevice_);
  audioDevice_ = 0;
  audioRate_ = 0;
}

bool SdlBackend::AudioOpenDevice() {
  if (!audioInitialised_) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    audioInitialised_ = true;
  }
  return true;
}

bool SdlBackend::AudioSetFormat(int rate) {
  CloseAudioDevice();
  if (!audioInitialised_ || rate <= 0) return false;
  SDL_AudioSpec wanted{};
  wanted.freq = rate;
  wanted.format = AUDIO_S16SYS;  // the buffer holds host-order 16-bit samples
  wanted.channels = 2;
  wanted.samples = kDeviceSamples;
  wanted.callback = AudioCallback;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  // SDL converts to whatever the hardware takes.
  audioDevice_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (!audioDevice_) return false;
  audioRate_ = rate;
  return true;
}

bool SdlBackend::AudioPlayPrimary() {
  if (!audioDevice_) return false;
  SDL_PauseAudioDevice(audioDevice_, 0);  // silence until a buffer plays
  return true;
}

bool SdlBackend::AudioBufferCreated(const AudioBufferInfo& buffer) {
  if (!audioDevice_) return false;
  if (buffer.rate != audioRate_) {
    // A buffer at another rate than the device's: the device follows it.
    if (!AudioSetFormat(buffer.rate) || !AudioPlayPrimary()) return false;
  }
  AudioLock lock(audioDevice_);
  player_.Reset(buffer.bytes);
  player_.Write(buffer.data, 0, buffer.bytes);
  audioBuffer_ = buffer.data;
  return true;
}

bool SdlBackend::AudioBufferPlay(const AudioBufferInfo& buffer) {
  if (!audioDevice_ || buffer.data != audioBuffer_) return false;
  AudioLock lock(audioDevice_);
  player_.Play();
  return true;
}

void SdlBackend::AudioBufferStop(const AudioBufferInfo& buffer) {
  if (buffer.data != audioBuffer_) return;
  AudioLock lock(audioDevice_);
  player_.Stop();
}

void SdlBackend::AudioBufferWritten(const AudioBufferInfo& buffer, std::uint32_t offset, std::uint32_t bytes) {
  if (buffer.data != audioBuffer_) return;
  AudioLock lock(audioDevice_);
  player_.Write(buffer.data, offset, bytes);
  segmentBytes_ = bytes;
  writeEnd_ = buffer.bytes ? (offset + bytes) % buffer.bytes : 0;
}

std::chrono::nanoseconds SoundPacedFramePeriod(std::uint32_t segmentBytes, int rate, std::uint32_t ahead,
                                              std::uint32_t size) {
  // A frame lasts as long as its sound: 367 samples at 22050 Hz are 60.08
  // frames a second, not 60, and a 60 Hz pace would let the player overtake
  // the writer every few minutes. The player's device period makes its
  // cursor jump, so the writer is held about three frames ahead within a
  // margin, nudging the pace by 2% either way when it strays.
  double seconds = segmentBytes / 4.0 / rate;
  const std::uint32_t target = std::min(3 * segmentBytes, size / 2);
  if (ahead > target + 2 * segmentBytes) {
    seconds *= 1.02;
  } else if (ahead + segmentBytes < target) {
    seconds *= 0.98;
  }
  return std::chrono::nanoseconds(static_cast<std::int64_t>(seconds * 1e9));
}

SdlBackend::Clock::duration SdlBackend::FramePeriod() {
  const Clock::duration plain = std::chrono::nanoseconds(1'000'000'000 / 60);
  if (!audioDevice_ || !audioRate_ || !segmentBytes_) return plain;
  std::uint32_t ahead, size;
  {
    AudioLock lock(audioDevice_);
    if (!player_.Playing() || player_.Copy().empty()) return plain;
    size = static_cast<std::uint32_t>(player_.Copy().size());
    ahead = (writeEnd_ + size - player_.Cursor()) % size;
  }
  return std::chrono::duration_cast<Clock::duration>(SoundPacedFramePeriod(segmentBytes_, audioRate_, ahead, size));
}

void SdlBackend::AudioBufferReleased(const AudioBufferInfo& buffer) {
  if (buffer.data != audioBuffer_) return;
  AudioLock lock(audioDevice_);
  player_.Reset(0);
  audioBuffer_ = nullptr;
}

void SdlBackend::AudioCloseDevice() {
  CloseAudioDevice();
  // The device is gone, so nothing else reads the copy any more.
  player_.Reset(0);
  audioBuffer_ = nullptr;
  if (audioInitialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  audioInitialised_ = false;
}

}  // namespace host::sdl
