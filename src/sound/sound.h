// Sound: the chips every console owns: the SN76489 PSG, the YM2612 FM
// synthesiser and the Genesis's sound glue. Nothing here touches the host.
#pragma once

#include <cstdint>

#include "sound/ym2612_chip.h"

namespace quillon::state {
class Writer;
class ChunkReader;
}  // namespace quillon::state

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

// ---- the 8-bit consoles' sound
// The samples of one frame at an output rate: a 60th of it, at least 16.
int PsgFrameSamples(int sampleRate);
// Renders `samples` samples of the chip into `stereo` (2 x samples values)
// as interleaved pairs, the same on both sides.
void PsgRenderStereo(PsgState& chip, std::int16_t* stereo, int samples);

// ---- YM2612 FM synthesiser
// A chip (fm::Ym2612State, ym2612_chip.h) is an object its console owns;
// every operation takes it.
constexpr int kFmClockGenesis = 7670453;  // the Genesis's master clock / 7

// Sets a chip up for its clock and output rate (Hz; a rate of 0 makes a chip
// that renders nothing) from nothing, and resets it.
void Ym2612Init(fm::Ym2612State& chip, int clock, int rate);
void Ym2612Reset(fm::Ym2612State& chip);
// The status byte (bit 0 timer A, bit 1 timer B overflow) for every address.
int Ym2612Read(const fm::Ym2612State& chip, int address);
// address & 3: 0/2 address latch of bank 0/1, 1/3 data for it.
void Ym2612Write(fm::Ym2612State& chip, int address, int data);
// Stores length samples into buffers[0] (left) and buffers[1] (right), then
// takes on the DAC values queued for it (Ym2612QueueDacWrite), also when
// length is 0.
void Ym2612Update(fm::Ym2612State& chip, std::int16_t* const* buffers, int length);
// A write of data to port address that is a DAC sample (the data port with
// register 0x2A selected) is queued to take effect offset samples into the
// next update; true when queued, false for any other write (or a full queue),
// which the caller makes itself.
bool Ym2612QueueDacWrite(fm::Ym2612State& chip, int address, int data, int offset);
// Either timer counts: the status byte changes as the chip is rendered.
bool Ym2612TimersRunning(const fm::Ym2612State& chip);
// The chip's part of a saved state: registers as they took effect, the
// operators' phases and envelopes, timers, LFO and DAC.
void Ym2612SaveState(const fm::Ym2612State& chip, quillon::state::Writer& out);
// Reads what Ym2612SaveState wrote into chip (a copy of the chip that is to
// take it, set up for its clock and rate), checking every value; false when
// one is out of its range. A chip saved at another output rate is brought to
// this one's (its pitches and envelope rates follow the registers again).
bool Ym2612LoadState(quillon::state::ChunkReader& in, fm::Ym2612State& chip);
// A chip takes what another holds (one Ym2612LoadState filled): its
// operators then read its own tables.
void Ym2612Assign(fm::Ym2612State& to, const fm::Ym2612State& from);

// ---- Genesis sound glue
// The Genesis's sound: its FM chip and PSG, rendered into a pair of frame
// buffers as the frame goes (up to each moment the console's processors
// touch the chips) and mixed once the frame is over.
constexpr int kGenesisSoundBufferSamples = 882;  // a frame at 52,920 Hz
struct GenesisSound {
  fm::Ym2612State fm;
  PsgState psg;
  int samplesPerFrame = 0;  // the output rate / 60, at least 16
  int rendered = 0;         // samples of the current frame rendered so far
  std::int16_t left[kGenesisSoundBufferSamples] = {};
  std::int16_t right[kGenesisSoundBufferSamples] = {};
  std::int16_t psgFrame[kGenesisSoundBufferSamples] = {};  // the PSG's frame before it is mixed in
};
// The output rates a Genesis's sound can be made at.
constexpr int kGenesisSoundLowestRate = 1000;
constexpr int kGenesisSoundHighestRate = kGenesisSoundBufferSamples * 60;
// Sets both chips up for the output rate (one of the rates above) from
// nothing.
void GenesisSoundInit(GenesisSound& sound, int rate);
// Renders the current frame's sound up to elapsed / frameLength of the frame
// (any unit of time), so that register writes that follow take effect from
// that moment. Earlier moments than what is rendered already change nothing.
void GenesisSoundCatchUp(GenesisSound& sound, std::uint32_t elapsed, std::uint32_t frameLength);
// A write to port address (0-3) of the FM chip and a read of its status at
// elapsed / frameLength of the frame.
void GenesisSoundFmWrite(GenesisSound& sound, std::uint32_t elapsed, std::uint32_t frameLength, int address,
                         int data);
int GenesisSoundFmRead(GenesisSound& sound, std::uint32_t elapsed, std::uint32_t frameLength);
// Renders the rest of the frame (FM into both sides, then the PSG added to
// both): samplesPerFrame samples in left and right. The next frame starts at
// its first sample.
void GenesisSoundRender(GenesisSound& sound);
