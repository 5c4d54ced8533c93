// The Genesis's sound: its FM chip and PSG, rendered into a pair of frame
// buffers as the frame goes (up to each moment the console's processors
// touch the chips) and mixed once the frame is over; the stream then takes
// the frame.
#include <algorithm>

#include "shell/shell.h"
#include "sound/sound_internal.h"

namespace {

constexpr int kFmInitFailed = 2612;

// The frame's length, limited to what the frame buffers hold.
int FrameSamples() { return std::clamp(soundSettings.samplesPerFrame, 0, kGenesisSoundBufferSamples); }

// The sample of the frame at elapsed / frameLength of it.
int SamplePosition(std::uint32_t elapsed, std::uint32_t frameLength) {
  const int n = FrameSamples();
  if (frameLength == 0) return n;
  return static_cast<int>(std::min<std::uint64_t>(static_cast<std::uint64_t>(elapsed) * n / frameLength,
                                                  static_cast<std::uint64_t>(n)));
}

// Samples [from, to) of the frame: FM into both sides, the PSG aside. An
// empty span still lets the FM chip take the DAC values queued for it.
void RenderSpan(GenesisSoundBuffers& genesis, int from, int to) {
  if (from > to) return;
  if (!genesis.fmReady) {
    std::fill(genesis.left + from, genesis.left + to, 0);
    std::fill(genesis.right + from, genesis.right + to, 0);
    return;
  }
  std::int16_t* const buffers[2] = {genesis.left + from, genesis.right + from};
  Ym2612Update(0, buffers, to - from);
  std::fill(genesis.psg + from, genesis.psg + to, 0);
  if (to > from) PsgUpdate(genesis.psgChip, genesis.psg + from, to - from);
}

}  // namespace

int GenesisSoundInit() {
  GenesisSoundBuffers& genesis = sound.genesis;
  if (Ym2612Init(1, kFmClockGenesis, soundSettings.rate) != 0) {
    // The console runs on without an FM chip; say so once, here.
    genesis.fmReady = false;
    host::MessageBox(shell.mainWindow, "Unable to set up the YM2612 sound chip; the game runs without sound.",
                     kProgramCaption);
    return kFmInitFailed;
  }
  genesis.fmReady = true;
  genesis.rendered = 0;
  PsgInit(genesis.psgChip, kPsgClockGenesis, soundSettings.rate);
  std::fill(std::begin(genesis.left), std::end(genesis.left), 0);
  std::fill(std::begin(genesis.right), std::end(genesis.right), 0);
  return 0;
}

void GenesisSoundShutdown() {
  Ym2612Shutdown();
  sound.genesis.fmReady = false;
}

void GenesisSoundCatchUp(std::uint32_t elapsed, std::uint32_t frameLength) {
  GenesisSoundBuffers& genesis = sound.genesis;
  const int target = SamplePosition(elapsed, frameLength);
  if (target <= genesis.rendered) return;
  RenderSpan(genesis, genesis.rendered, target);
  genesis.rendered = target;
}

void GenesisSoundFmWrite(std::uint32_t elapsed, std::uint32_t frameLength, int address, int data) {
  if (!Ym2612Exists(0)) return;
  GenesisSoundBuffers& genesis = sound.genesis;
  if (address & 1) {
    // A stream of DAC samples is the busiest kind of write: each is queued for
    // its sample instead of rendering up to it.
    const int offset = SamplePosition(elapsed, frameLength) - genesis.rendered;
    if (Ym2612QueueDacWrite(0, address, data, offset)) return;
    GenesisSoundCatchUp(elapsed, frameLength);
  }
  Ym2612Write(0, address, data);
}

int GenesisSoundFmRead(std::uint32_t elapsed, std::uint32_t frameLength) {
  if (!Ym2612Exists(0)) return 0;
  // Only running timers change the status.
  if (Ym2612TimersRunning(0)) GenesisSoundCatchUp(elapsed, frameLength);
  return Ym2612Read(0, 0);
}

void GenesisSoundRender() {
  GenesisSoundBuffers& genesis = sound.genesis;
  const int n = FrameSamples();
  RenderSpan(genesis, std::min(genesis.rendered, n), n);
  genesis.rendered = 0;
  if (!genesis.fmReady) return;
  // The PSG is heard on both sides.
  for (int i = 0; i < n; ++i) {
    genesis.left[i] = static_cast<std::int16_t>(std::clamp(genesis.left[i] + genesis.psg[i], -32768, 32767));
    genesis.right[i] = static_cast<std::int16_t>(std::clamp(genesis.right[i] + genesis.psg[i], -32768, 32767));
  }
}

void GenesisSoundOutput() {
  const std::int16_t* const buffers[2] = {sound.genesis.left, sound.genesis.right};
  SoundWriteFrame(buffers);
}

PsgState& GenesisSoundPsg() { return sound.genesis.psgChip; }

const std::int16_t* GenesisSoundLeft() { return sound.genesis.left; }
const std::int16_t* GenesisSoundRight() { return sound.genesis.right; }
