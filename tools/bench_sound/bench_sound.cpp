// bench_sound [frames]: renders Genesis sound frames at 22050 Hz (367
// samples each) with all six FM channels keyed, the LFO modulating every
// channel, and the PSG's three tones and noise playing, then reports how many
// frames of sound one core renders per second.
//
// For instruction counts, run it under callgrind with two frame counts and
// divide the difference by the difference in frames.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <memory>

#include "sound/sound.h"

namespace {

// The Genesis's sound the benchmark renders.
GenesisSound& sound = *std::make_unique<GenesisSound>().release();

void Reg(int reg, int value) {
  const int port = reg >= 0x100 ? 2 : 0;
  Ym2612Write(sound.fm, port, reg & 0xFF);
  Ym2612Write(sound.fm, port + 1, value);
}

// Six different voices that hold a sustained note: every algorithm but one,
// feedback, detune, LFO sensitivity on all channels and AM on some operators.
void ProgramFm() {
  Reg(0x22, 0x08 | 3);  // LFO on, 6.37 Hz
  const int algorithms[6] = {0, 2, 4, 5, 6, 7};
  const int fnumbers[6] = {0x26A, 0x28E, 0x2B5, 0x2DE, 0x309, 0x337};
  for (int c = 0; c < 6; ++c) {
    const int bank = c >= 3 ? 0x100 : 0;
    const int ch = c % 3;
    Reg(bank | (0xB0 + ch), ((c + 1) % 8) << 3 | algorithms[c]);
    Reg(bank | (0xB4 + ch), 0xC0 | ((c % 4) << 4) | (1 + c % 7));
    for (int op = 0; op < 4; ++op) {
      const int offset = op * 4 + ch;
      Reg(bank | (0x30 + offset), ((op + c) % 8) << 4 | (1 + op));
      Reg(bank | (0x40 + offset), op == 3 ? 0x08 : 0x20 + 4 * op);
      Reg(bank | (0x50 + offset), 0x40 | 0x1C);
      Reg(bank | (0x60 + offset), (op & 1) << 7 | 0x06);  // AM on two operators of each channel
      Reg(bank | (0x70 + offset), 0x00);                  // no second decay: the note sustains
      Reg(bank | (0x80 + offset), 0x3A);
    }
    Reg(bank | (0xA4 + ch), (3 + c % 3) << 3 | (fnumbers[c] >> 8));
    Reg(bank | (0xA0 + ch), fnumbers[c] & 0xFF);
    Reg(0x28, 0xF0 | (c >= 3 ? 4 + c - 3 : c));
  }
}

void ProgramPsg() {
  const int bytes[] = {0x8E, 0x0F, 0x92, 0xA5, 0x0A, 0xB4, 0xC9, 0x06, 0xD6, 0xE4, 0xF8};
  for (int b : bytes) PsgWrite(sound.psg, b);
}

}  // namespace

int main(int argc, char** argv) {
  long frames = 20000;
  if (argc > 1) {
    char* end = nullptr;
    frames = std::strtol(argv[1], &end, 10);
    if (!end || *end || frames < 1) {
      std::fprintf(stderr, "usage: bench_sound [frames]\n");
      return 2;
    }
  }
  GenesisSoundInit(sound, 22050);
  ProgramFm();
  ProgramPsg();
  for (int i = 0; i < 30; ++i) GenesisSoundRender(sound);  // past the attacks

  const auto start = std::chrono::steady_clock::now();
  long checksum = 0;
  for (long i = 0; i < frames; ++i) {
    GenesisSoundRender(sound);
    checksum += sound.left[i % 367] - sound.right[(i * 7) % 367];
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  int peak = 0;
  for (int i = 0; i < sound.samplesPerFrame; ++i) peak = std::max(peak, std::abs(sound.left[i]));
  std::printf("%ld frames of %d samples in %.3f s: %.0f frames/s, %.2f us/frame (peak %d, checksum %ld)\n", frames,
              sound.samplesPerFrame, seconds, frames / seconds, 1e6 * seconds / frames, peak, checksum);
  return 0;
}
