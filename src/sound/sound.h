// Sound: the sound stream that carries each frame's samples to the host's
// looping buffer, and the sound chips (sound_chips.h: the PSG, the FM
// synthesiser and the Genesis sound glue, which hold no host code).
#pragma once

#include <cstdint>

#include "host/host.h"
#include "sound/sound_chips.h"

// The stream's settings, shared with the menu.
struct SoundSettings {
  bool enabled = true;
  int rate = 22050;          // output rate in Hz
  int segments = 12;         // segments of the looping buffer
  int samplesPerFrame = 367;  // rate / 60, at least 16
};
extern SoundSettings soundSettings;

// ---- sound stream
// Opens the looping buffer for the window; failures are shown in a message box.
int SoundCreate(host::Window window);
void SoundRelease();
bool SoundIsReady();
void SoundStop();
void SoundPlay();
// Both take effect at the next SoundCreate.
void SoundSetRate(int rate);
void SoundSetSegments(int count);
// Fills the whole looping buffer with silence; 1 when there is no buffer.
int SoundClear();
// buffers: {left, right} or null. 0 when written (or no stream), 1 when the
// buffer could not be locked (the frame is dropped).
int SoundWriteFrame(const std::int16_t* const* buffers);
// The same for a frame of interleaved left/right pairs (a machine's sound):
// the stream's frame takes as many pairs as it holds, silence after the
// pairs given.
int SoundWriteInterleaved(const std::int16_t* pairs, int frames);

// Puts every sound global back to its program-start state (tests): releases
// the stream, settings to their defaults. (The chips belong to their
// consoles.)
void SoundResetState();

