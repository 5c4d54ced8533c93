// The Genesis's sound: its FM chip and PSG, mixed once per video frame into
// a pair of frame buffers that the stream then takes.
#include <algorithm>

#include "shell/shell.h"
#include "sound/sound_internal.h"

namespace {

constexpr int kFmInitFailed = 2612;

// The frame's length, limited to what the frame buffers hold.
int FrameSamples() { return std::clamp(soundSettings.samplesPerFrame, 0, kGenesisSoundBufferSamples); }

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
  PsgInit(0, kPsgClockGenesis);
  std::fill(std::begin(genesis.left), std::end(genesis.left), 0);
  std::fill(std::begin(genesis.right), std::end(genesis.right), 0);
  return 0;
}

void GenesisSoundShutdown() {
  Ym2612Shutdown();
  sound.genesis.fmReady = false;
}

void GenesisSoundRender() {
  GenesisSoundBuffers& genesis = sound.genesis;
  const int n = FrameSamples();
  if (!genesis.fmReady) {
    std::fill_n(genesis.left, n, 0);
    std::fill_n(genesis.right, n, 0);
    return;
  }
  std::int16_t* const buffers[2] = {genesis.left, genesis.right};
  Ym2612Update(0, buffers, n);
  // The PSG runs once per frame and is heard on both sides.
  std::fill_n(genesis.psg, n, 0);
  PsgUpdate(0, genesis.psg, n);
  for (int i = 0; i < n; ++i) {
    genesis.left[i] = static_cast<std::int16_t>(std::clamp(genesis.left[i] + genesis.psg[i], -32768, 32767));
    genesis.right[i] = static_cast<std::int16_t>(std::clamp(genesis.right[i] + genesis.psg[i], -32768, 32767));
  }
}

void GenesisSoundOutput() {
  const std::int16_t* const buffers[2] = {sound.genesis.left, sound.genesis.right};
  SoundWriteFrame(buffers);
}

const std::int16_t* GenesisSoundLeft() { return sound.genesis.left; }
const std::int16_t* GenesisSoundRight() { return sound.genesis.right; }
