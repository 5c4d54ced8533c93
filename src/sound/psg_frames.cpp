// The 8-bit consoles' sound: one frame of their PSG at a time, the same
// samples on both sides.
#include <algorithm>

#include "sound/sound.h"

int PsgFrameSamples(int sampleRate) { return std::max(16, sampleRate / 60); }

void PsgRenderStereo(PsgState& chip, std::int16_t* stereo, int samples) {
  if (samples <= 0) return;
  // Rendered into the first half, then spread from the end backwards, so
  // each sample moves only onto places already read.
  std::fill(stereo, stereo + samples, std::int16_t{0});
  PsgUpdate(chip, stereo, samples);
  for (int i = samples - 1; i >= 0; --i) stereo[2 * i] = stereo[2 * i + 1] = stereo[i];
}
