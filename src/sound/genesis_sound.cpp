// The Genesis's sound: its FM chip and PSG, rendered into a pair of frame
// buffers as the frame goes (up to each moment the console's processors
// touch the chips) and mixed once the frame is over.
#include <algorithm>
#include <iterator>

#include "sound/sound.h"

namespace {

// The sample of the frame at elapsed / frameLength of it.
int SamplePosition(const GenesisSound& sound, std::uint32_t elapsed, std::uint32_t frameLength) {
  const int n = sound.samplesPerFrame;
  if (frameLength == 0) return n;
  return static_cast<int>(std::min<std::uint64_t>(static_cast<std::uint64_t>(elapsed) * n / frameLength,
                                                  static_cast<std::uint64_t>(n)));
}

// Samples [from, to) of the frame: FM into both sides, the PSG aside. An
// empty span still lets the FM chip take the DAC values queued for it.
void RenderSpan(GenesisSound& sound, int from, int to) {
  if (from > to) return;
  std::int16_t* const buffers[2] = {sound.left + from, sound.right + from};
  Ym2612Update(sound.fm, buffers, to - from);
  std::fill(sound.psgFrame + from, sound.psgFrame + to, 0);
  if (to > from) PsgUpdate(sound.psg, sound.psgFrame + from, to - from);
}

}  // namespace

void GenesisSoundInit(GenesisSound& sound, int rate) {
  rate = std::clamp(rate, kGenesisSoundLowestRate, kGenesisSoundHighestRate);
  Ym2612Init(sound.fm, kFmClockGenesis, rate);
  sound.psg = PsgState{};
  PsgInit(sound.psg, kPsgClockGenesis, rate);
  sound.samplesPerFrame = std::max(rate / 60, 16);
  sound.rendered = 0;
  std::fill(std::begin(sound.left), std::end(sound.left), 0);
  std::fill(std::begin(sound.right), std::end(sound.right), 0);
}

void GenesisSoundCatchUp(GenesisSound& sound, std::uint32_t elapsed, std::uint32_t frameLength) {
  const int target = SamplePosition(sound, elapsed, frameLength);
  if (target <= sound.rendered) return;
  RenderSpan(sound, sound.rendered, target);
  sound.rendered = target;
}

void GenesisSoundFmWrite(GenesisSound& sound, std::uint32_t elapsed, std::uint32_t frameLength, int address,
                         int data) {
  if (address & 1) {
    // A stream of DAC samples is the busiest kind of write: each is queued for
    // its sample instead of rendering up to it.
    const int offset = SamplePosition(sound, elapsed, frameLength) - sound.rendered;
    if (Ym2612QueueDacWrite(sound.fm, address, data, offset)) return;
    GenesisSoundCatchUp(sound, elapsed, frameLength);
  }
  Ym2612Write(sound.fm, address, data);
}

int GenesisSoundFmRead(GenesisSound& sound, std::uint32_t elapsed, std::uint32_t frameLength) {
  // Only running timers change the status.
  if (Ym2612TimersRunning(sound.fm)) GenesisSoundCatchUp(sound, elapsed, frameLength);
  return Ym2612Read(sound.fm, 0);
}

void GenesisSoundRender(GenesisSound& sound) {
  const int n = sound.samplesPerFrame;
  RenderSpan(sound, std::min(sound.rendered, n), n);
  sound.rendered = 0;
  // The PSG is heard on both sides.
  for (int i = 0; i < n; ++i) {
    sound.left[i] = static_cast<std::int16_t>(std::clamp(sound.left[i] + sound.psgFrame[i], -32768, 32767));
    sound.right[i] = static_cast<std::int16_t>(std::clamp(sound.right[i] + sound.psgFrame[i], -32768, 32767));
  }
}
