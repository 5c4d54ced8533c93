// The sound subsystem's globals, gathered in one record so their lifetime is
// visible and tests can put them back to the program-start state.
#pragma once

#include <cstdint>
#include <vector>

#include "host/host.h"
#include "sound/sound.h"
#include "sound/ym2612_chip.h"

// The looping buffer and where the next frame goes.
struct SoundStream {
  host::AudioDevice* device;
  bool primary;
  host::AudioBuffer* secondary;
  int writeIndex;
  // The shape of the buffer as it was created; the settings may have moved on
  // since (they take effect at the next SoundCreate).
  int segmentCount;
  std::uint32_t segmentBytes;
  int samplesPerSegment;
};

struct GenesisSoundBuffers {
  std::int16_t left[kGenesisSoundBufferSamples];
  std::int16_t right[kGenesisSoundBufferSamples];
  std::int16_t psg[kGenesisSoundBufferSamples];  // the PSG's frame before it is mixed in
  PsgState psgChip;
  bool fmReady;                                  // GenesisSoundInit set the FM chip up
  int rendered;                                  // samples of the current frame rendered so far
};

struct SoundGlobals {
  fm::FmBank fm;
  SoundStream stream;
  GenesisSoundBuffers genesis;
};

extern SoundGlobals sound;
