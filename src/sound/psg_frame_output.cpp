// The 8-bit consoles hand one frame of PSG sound per frame to the stream, the
// same samples on both sides.
#include "sound/sound_internal.h"

void PsgFrameOutput(PsgState& chip) {
  // Grows with the rate, so a frame never outruns the buffer.
  std::vector<std::int16_t>& frame = sound.psgFrame;
  frame.assign(static_cast<std::size_t>(soundSettings.samplesPerFrame), 0);
  PsgUpdate(chip, frame.data(), soundSettings.samplesPerFrame);
  const std::int16_t* const buffers[2] = {frame.data(), frame.data()};
  SoundWriteFrame(buffers);
}
