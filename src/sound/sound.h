// Sound: the PSG, the FM synthesiser, the sound stream that carries each
// frame's samples to the host's looping buffer, and the Genesis sound glue.
#pragma once

#include <cstdint>

#include "host/host.h"

// The stream's settings, shared with the menu.
struct SoundSettings {
  bool enabled = true;
  int rate = 22050;          // output rate in Hz
  int segments = 12;         // segments of the looping buffer
  int samplesPerFrame = 367;  // rate / 60, at least 16
};
extern SoundSettings soundSettings;

// ---- sound stream
int SoundCreate(host::Window window);
void SoundRelease();
bool SoundIsReady();
void SoundStop();
void SoundPlay();
void SoundSetRate(int rate);
void SoundSetSegments(int count);
int SoundClear();
// buffers: {left, right} or null.
int SoundWriteFrame(const std::int16_t* const* buffers);

// ---- Genesis sound glue
int GenesisSoundInit();
void GenesisSoundShutdown();
void GenesisSoundRender();
void GenesisSoundOutput();
