// The sound subsystem's globals, gathered in one record so their lifetime is
// visible and tests can put them back to the program-start state.
#pragma once

#include <cstdint>

#include "host/host.h"
#include "sound/sound.h"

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

struct SoundGlobals {
  SoundStream stream;
};

extern SoundGlobals sound;
