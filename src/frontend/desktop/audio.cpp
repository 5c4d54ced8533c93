// The desktop's sound: an SDL audio device at the game's rate, fed each
// frame's sound through its queue. A frame's sound is queued once and played
// once: when emulation stops, the queue runs dry and the device is silent.
#include "frontend/desktop/desktop.h"

namespace quillon::desktop {

namespace {

// Samples per device period: about 23 ms at 22050 Hz.
constexpr Uint16 kDeviceSamples = 512;
constexpr int kBytesPerPair = 4;  // 16-bit left, 16-bit right

}  // namespace

bool Desktop::OpenAudio(int rate) {
  CloseAudio();
  if (!audioInitialised_) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      reporter_.Tell(std::string("Unable to open the sound device (") + SDL_GetError() +
                     "); the game runs without sound.");
      return false;
    }
    audioInitialised_ = true;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = rate;
  wanted.format = AUDIO_S16SYS;  // the machine's samples, in host order
  wanted.channels = 2;
  wanted.samples = kDeviceSamples;
  wanted.callback = nullptr;  // fed through the queue
  SDL_AudioSpec obtained{};
  // SDL converts to whatever the hardware takes.
  audioDevice_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (!audioDevice_) {
    reporter_.Tell(std::string("Unable to open the sound device (") + SDL_GetError() +
                   "); the game runs without sound.");
    return false;
  }
  audioRate_ = rate;
  frameSoundBytes_ = 0;
  SDL_PauseAudioDevice(audioDevice_, soundEnabled_ ? 0 : 1);
  return true;
}

void Desktop::CloseAudio() {
  if (audioDevice_) SDL_CloseAudioDevice(audioDevice_);
  audioDevice_ = 0;
  audioRate_ = 0;
}

void Desktop::QueueSound(const Sound& sound) {
  // Fast-forwarded frames are not heard: their sound would pile up.
  if (!audioDevice_ || !soundEnabled_ || fastForward_ || !sound.samples || sound.frames <= 0) return;
  frameSoundBytes_ = static_cast<std::uint32_t>(sound.frames) * kBytesPerPair;
  // Unpaced, the emulation outruns the device: what it cannot play within a
  // second or so is dropped rather than kept.
  const std::uint32_t most = static_cast<std::uint32_t>(audioRate_) * kBytesPerPair;
  if (SDL_GetQueuedAudioSize(audioDevice_) > most) return;
  SDL_QueueAudio(audioDevice_, sound.samples, frameSoundBytes_);
}

void Desktop::SetSoundPlaying(bool playing) {
  if (!audioDevice_) return;
  SDL_PauseAudioDevice(audioDevice_, playing ? 0 : 1);
  if (!playing) SDL_ClearQueuedAudio(audioDevice_);
}

}  // namespace quillon::desktop
