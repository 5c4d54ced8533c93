// Sound: the PSG, the FM synthesiser, the sound stream that carries each
// frame's samples to the host's looping buffer, and the Genesis sound glue.
#pragma once

#include <cstdint>

#include "host/host.h"

namespace quillon::state {
class Writer;
class ChunkReader;
}  // namespace quillon::state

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

// ---- Genesis sound glue
// 0, or 2612 when the FM chip could not be set up (reported once by a message
// box; the Genesis then renders silence).
int GenesisSoundInit();
void GenesisSoundShutdown();
// Renders the current frame's sound up to elapsed / frameLength of the frame
// (any unit of time), so that register writes that follow take effect from
// that moment. Earlier moments than what is rendered already change nothing.
void GenesisSoundCatchUp(std::uint32_t elapsed, std::uint32_t frameLength);
// A write to port address (0-3) of the FM chip and a read of its status at
// elapsed / frameLength of the frame (0 when there is no FM chip).
void GenesisSoundFmWrite(std::uint32_t elapsed, std::uint32_t frameLength, int address, int data);
int GenesisSoundFmRead(std::uint32_t elapsed, std::uint32_t frameLength);
// Renders the rest of the frame (FM into both sides, then the PSG added to
// both); the next frame starts at its first sample.
void GenesisSoundRender();
// Hands the rendered frame to the stream.
void GenesisSoundOutput();
// The Genesis's PSG, kept with the rest of its sound: the console's processors
// write it, GenesisSoundInit sets it up, the frame's rendering plays it.
struct PsgState;
PsgState& GenesisSoundPsg();
// The Genesis frame buffers GenesisSoundRender fills (samples-per-frame used).
constexpr int kGenesisSoundBufferSamples = 882;
const std::int16_t* GenesisSoundLeft();
const std::int16_t* GenesisSoundRight();

// ---- the 8-bit consoles' sound
// The samples of one frame at an output rate: a 60th of it, at least 16.
int PsgFrameSamples(int sampleRate);
// Renders `samples` samples of the chip into `stereo` (2 x samples values)
// as interleaved pairs, the same on both sides.
void PsgRenderStereo(PsgState& chip, std::int16_t* stereo, int samples);

// Puts every sound global back to its program-start state (tests): releases
// the stream and the FM bank, settings to their defaults, the Genesis's chips
// cleared. (The other consoles' PSGs belong to them.)
void SoundResetState();

// ---- SN76489 PSG
// A chip is an object its console owns; every operation takes it.
// Clocks the consoles drive the PSG with (the Genesis's: its master clock
// 53,693,175 Hz / 15).
constexpr int kPsgClockGenesis = 3579545;
constexpr int kPsgClockMasterSystem = 3579580;  // also the SG-1000
// A channel at attenuation 0 swings this far either side of zero; four of
// them together stay inside the 16-bit range.
constexpr int kPsgFullVolume = 0x7FFF / 4;

// One chip, all zero until PsgInit sets it up (a chip never set up renders
// nothing). Times are in 16.16 fixed point of output samples.
struct PsgState {
  int sampleRate = 0;
  std::uint32_t updateStep = 0;  // 16 chip clocks in output samples
  int volumeTable[16] = {};      // amplitude per attenuation 0..15
  int registers[8] = {};         // 0/2/4 tone periods, 1/3/5/7 attenuations, 6 noise control
  int lastRegister = 0;
  int volume[4] = {};            // current amplitude of tones 0-2 and noise
  std::uint32_t noiseShiftRegister = 0;
  int noiseFeedback = 0;         // 0x12000 white, 0x08000 periodic, 0 until register 6 is written
  int period[4] = {};            // half-periods (index 3: noise shift interval)
  int count[4] = {};             // time to the next output change
  int output[4] = {};            // current output bit
};

// Sets the chip up for the clock and the output rate (Hz); returns 0.
int PsgInit(PsgState& chip, int clock, int sampleRate);
void PsgSetClock(PsgState& chip, int clock);
// gain in 0.2 dB steps (taken as an unsigned byte); every caller passes 0.
void PsgBuildVolumeTable(PsgState& chip, int gain);
// One byte written to the chip's port.
void PsgWrite(PsgState& chip, int data);
// Adds length samples into buffer, saturating at the 16-bit limits.
void PsgUpdate(PsgState& chip, std::int16_t* buffer, int length);
// The chip's state as a save state's chunk payload, and back. Reading works
// on a copy of the chip as it is (its output rate and volume steps), checks
// every value and moves the counts to that rate when the state was saved at
// another; false when a value is one the chip cannot hold.
void PsgWriteState(const PsgState& chip, quillon::state::Writer& out);
bool PsgReadState(quillon::state::ChunkReader& in, PsgState& chip);

// ---- YM2612 FM synthesiser
constexpr int kFmClockGenesis = 7670453;  // the Genesis's master clock / 7
constexpr int kFmBankExists = 0x20000000;  // Ym2612Init's answer when a bank exists

// Creates count instances (0 on success, kFmBankExists, or the system's error
// code when memory runs out) and resets them.
int Ym2612Init(int count, int clock, int rate);
void Ym2612Shutdown();
void Ym2612Reset(int chip);
// The status byte (bit 0 timer A, bit 1 timer B overflow) for every address.
int Ym2612Read(int chip, int address);
// address & 3: 0/2 address latch of bank 0/1, 1/3 data for it.
void Ym2612Write(int chip, int address, int data);
// Stores length samples into buffers[0] (left) and buffers[1] (right), then
// takes on the DAC values queued for it (Ym2612QueueDacWrite), also when
// length is 0.
void Ym2612Update(int chip, std::int16_t* const* buffers, int length);
// A write of data to port address that is a DAC sample (the data port with
// register 0x2A selected) is queued to take effect offset samples into the
// next update; true when queued, false for any other write (or a full queue),
// which the caller makes itself.
bool Ym2612QueueDacWrite(int chip, int address, int data, int offset);
// Either timer counts: the status byte changes as the chip is rendered.
bool Ym2612TimersRunning(int chip);
// Calls for an instance that does not exist do nothing (reads give 0).
bool Ym2612Exists(int chip);
