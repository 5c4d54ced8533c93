// The demo's music, our own: an eight-bar loop in A minor at about 128 beats
// a minute. FM plays the bass, the melody and a chord pad; the PSG plays a
// broken-chord arpeggio and the hi-hats; the DAC plays the kick and snare,
// synthesised here. The song is written out as the register writes of each
// sixteenth-note step, so the Z80's driver only copies them to the chips.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets.h"

namespace demo_assets {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kMasterClock = 53693175.0;
constexpr double kZ80Clock = kMasterClock / 15;
constexpr double kFmRate = kMasterClock / 7 / 144;  // the FM chip's sample rate
// The driver writes one drum sample every this many Z80 cycles (its loop,
// counted in demo_z80.asm).
constexpr int kSampleCycles = 446;
constexpr double kDrumRate = kZ80Clock / kSampleCycles;  // about 8,026 Hz
constexpr int kStepTicks = 7;  // frames per sixteenth note: 128.6 beats a minute

// The driver's commands (see demo_z80.asm).
enum Command : std::uint8_t {
  kEndOfStep = 0,
  kFmPart1 = 1,  // register, value
  kFmPart2 = 2,  // register, value
  kDrum = 4,     // sample address
  kArpeggio = 5, // three PSG periods (latch byte, data byte), starting attenuation x 2
  kHat = 6,      // noise control, starting attenuation x 4, its rise per frame x 4
  kEndOfSong = 7,
};

struct Operator {
  int detune, multiple, level, keyScale, attack, decay1, decay2, sustain, release;
};
struct Patch {
  int algorithm, feedback, vibrato;
  Operator op[4];  // operators 1-4 as the algorithms number them
};

// Our instruments. Algorithm 4: operator 1 modulates 2, 3 modulates 4.
const Patch kBass = {4, 6, 0,
                     {{0, 1, 24, 1, 31, 10, 2, 5, 12},
                      {0, 1, 6, 1, 31, 5, 3, 2, 12},
                      {3, 2, 36, 1, 31, 12, 2, 6, 12},
                      {0, 2, 20, 1, 31, 6, 3, 3, 12}}};
const Patch kLead = {4, 4, 3,
                     {{0, 1, 32, 0, 31, 5, 1, 3, 8},
                      {1, 1, 14, 0, 26, 3, 1, 2, 7},
                      {0, 3, 44, 0, 31, 7, 2, 5, 8},
                      {5, 1, 16, 0, 26, 3, 1, 2, 7}}};
const Patch kPad = {4, 2, 1,
                    {{0, 1, 42, 0, 16, 2, 0, 2, 5},
                     {1, 1, 26, 0, 14, 2, 1, 2, 5},
                     {0, 2, 48, 0, 16, 2, 0, 2, 5},
                     {5, 2, 32, 0, 14, 2, 1, 2, 5}}};

// FM channels 1-5 (the sixth is the DAC): bass, melody, three pad voices.
constexpr int kFmChannels = 5;
const Patch* const kChannelPatch[kFmChannels] = {&kBass, &kLead, &kPad, &kPad, &kPad};

struct Writer {
  std::vector<std::string> bytes;  // assembler operands, one per byte (or word)
  void Byte(int value) { bytes.push_back(std::to_string(value & 0xFF)); }
  void Fm(int channel, int reg, int value) {
    Byte(channel < 3 ? kFmPart1 : kFmPart2);
    Byte(reg + channel % 3);
    Byte(value);
  }
  void KeyOn(int channel, bool on) {
    Byte(kFmPart1);
    Byte(0x28);
    Byte((on ? 0xF0 : 0) | (channel < 3 ? channel : channel + 1));
  }
};

void WritePatch(Writer& w, int channel, const Patch& p) {
  static const int kRegisterOrder[4] = {0, 2, 1, 3};  // registers go op1, op3, op2, op4
  for (int slot = 0; slot < 4; ++slot) {
    const Operator& o = p.op[kRegisterOrder[slot]];
    const int s = slot * 4;
    w.Fm(channel, 0x30 + s, (o.detune << 4) | o.multiple);
    w.Fm(channel, 0x40 + s, o.level);
    w.Fm(channel, 0x50 + s, (o.keyScale << 6) | o.attack);
    w.Fm(channel, 0x60 + s, o.decay1);
    w.Fm(channel, 0x70 + s, o.decay2);
    w.Fm(channel, 0x80 + s, (o.sustain << 4) | o.release);
    w.Fm(channel, 0x90 + s, 0);
  }
  w.Fm(channel, 0xB0, (p.feedback << 3) | p.algorithm);
  w.Fm(channel, 0xB4, 0xC0 | p.vibrato);  // both speakers
}

double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Block and F-number: the finest F-number that fits its 11 bits.
int FmFrequency(int midi) {
  const double hz = NoteHz(midi);
  for (int block = 0; block < 8; ++block) {
    const long fnumber = std::lround(std::ldexp(hz, 21 - block) / kFmRate);
    if (fnumber < 2048) return (block << 11) | static_cast<int>(fnumber);
  }
  throw std::runtime_error("note too high for the FM chip");
}

int PsgPeriod(int midi) { return std::clamp(static_cast<int>(std::lround(kZ80Clock / 32 / NoteHz(midi))), 1, 1023); }

// "A4", "C#5", "Bb3" to a MIDI note number.
int Note(const std::string& name) {
  static const int semitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') throw std::runtime_error("bad note " + name);
  int n = semitone[name[0] - 'A'];
  std::size_t i = 1;
  if (name[i] == '#') ++n, ++i;
  else if (name[i] == 'b') --n, ++i;
  return n + 12 * (std::stoi(name.substr(i)) + 1);
}

std::vector<std::string> Tokens(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> tokens;
  for (std::string t; in >> t;) tokens.push_back(t);
  return tokens;
}

constexpr int kSteps = 16;  // a bar of sixteenth notes

struct Bar {
  const char* chord[3];  // the pad's voicing; the arpeggio plays it an octave up
  const char* bass;      // root of the bass line
  const char* melody;    // 16 steps: a note, "-" to hold, "." for silence
  const char* drums;     // 16 steps: K kick, S snare, . nothing
  const char* hats;      // 16 steps: h soft, H accented, O open, . nothing
};

// Am F C G | Am F Dm E
const Bar kSong[] = {
    {{"A3", "C4", "E4"}, "A2", "E5 - - D5 E5 - C5 - A4 - - - C5 - E5 -", "K...S...K.K.S...", "h.H.h.H.h.H.h.H."},
    {{"A3", "C4", "F4"}, "F2", "F5 - - E5 F5 - C5 - A4 - - - - - . .", "K...S...K.K.S...", "h.H.h.H.h.H.h.O."},
    {{"G3", "C4", "E4"}, "C3", "G5 - - F5 G5 - E5 - C5 - - - E5 - G5 -", "K...S...K.K.S...", "h.H.h.H.h.H.h.H."},
    {{"G3", "B3", "D4"}, "G2", "D5 - - - B4 - G4 - D5 - - - . . . .", "K...S...K.K.S.SS", "h.H.h.H.h.H.h.O."},
    {{"A3", "C4", "E4"}, "A2", "E5 - - D5 E5 - C5 - A4 - - - C5 - E5 -", "K...S...K.K.S...", "h.H.h.H.h.H.h.H."},
    {{"A3", "C4", "F4"}, "F2", "A5 - - G5 F5 - E5 - F5 - - - A5 - - -", "K...S...K.K.S...", "h.H.h.H.h.H.h.O."},
    {{"A3", "D4", "F4"}, "D3", "D5 - F5 - A5 - - - G5 - F5 - E5 - D5 -", "K...S...K.K.S...", "h.H.h.H.h.H.h.H."},
    {{"G#3", "B3", "E4"}, "E2", "E5 - - - B4 - - - G#4 - - - . . . .", "K...S...K.S.SSSS", "h.H.h.H.h.H.O..."},
};

// The bass line for a root: octave jumps with a fifth at the end of the bar.
void BassStep(int step, int root, int& note, bool& off) {
  note = 0, off = false;
  switch (step) {
    case 0: case 6: case 8: note = root; break;
    case 3: case 11: note = root + 12; break;
    case 14: note = root + 7; break;
    case 2: case 5: case 7: case 10: case 13: case 15: off = true; break;
    default: break;
  }
}

void Arpeggio(Writer& w, const Bar& bar, int attenuation) {
  w.Byte(kArpeggio);
  for (const char* voice : bar.chord) {
    const int period = PsgPeriod(Note(voice) + 12);
    w.Byte(0x80 | (period & 0x0F));  // channel 0's latch with the low four bits
    w.Byte(period >> 4);
  }
  w.Byte(attenuation * 2);
}

void Song(Writer& w) {
  for (const Bar& bar : kSong) {
    const std::vector<std::string> melody = Tokens(bar.melody);
    if (melody.size() != kSteps || std::string(bar.drums).size() != kSteps || std::string(bar.hats).size() != kSteps)
      throw std::runtime_error("a bar is not 16 steps long");
    for (int step = 0; step < kSteps; ++step) {
      auto play = [&](int channel, int midi) {
        const int f = FmFrequency(midi);
        w.KeyOn(channel, false);
        w.Fm(channel, 0xA4, f >> 8);
        w.Fm(channel, 0xA0, f & 0xFF);
        w.KeyOn(channel, true);
      };
      int bassNote;
      bool bassOff;
      BassStep(step, Note(bar.bass), bassNote, bassOff);
      if (bassNote) play(0, bassNote);
      if (bassOff) w.KeyOn(0, false);
      const std::string& m = melody[static_cast<std::size_t>(step)];
      if (m == ".") w.KeyOn(1, false);
      else if (m != "-") play(1, Note(m));
      if (step == 0)
        for (int v = 0; v < 3; ++v) play(2 + v, Note(bar.chord[v]));
      if (step % 2 == 0) Arpeggio(w, bar, step % 4 == 0 ? 7 : 9);
      switch (bar.drums[step]) {
        case 'K': w.Byte(kDrum), w.bytes.push_back("drum_kick"), w.bytes.push_back(""); break;
        case 'S': w.Byte(kDrum), w.bytes.push_back("drum_snare"), w.bytes.push_back(""); break;
        default: break;
      }
      switch (bar.hats[step]) {
        case 'h': w.Byte(kHat), w.Byte(0xE4), w.Byte(11 * 4), w.Byte(6); break;
        case 'H': w.Byte(kHat), w.Byte(0xE4), w.Byte(7 * 4), w.Byte(5); break;
        case 'O': w.Byte(kHat), w.Byte(0xE4), w.Byte(7 * 4), w.Byte(1); break;
        default: break;
      }
      w.Byte(kEndOfStep);
    }
  }
  w.Byte(kEndOfSong);
}

// Unsigned 8-bit samples for the DAC, 0x80 the middle; 0 ends a sample.
std::vector<int> Samples(const std::vector<double>& wave) {
  std::vector<int> out;
  for (const double s : wave) out.push_back(std::clamp(static_cast<int>(std::lround(128 + s * 118)), 1, 255));
  out.push_back(0x80);
  out.push_back(0);
  return out;
}

// A kick: a sine falling from 160 Hz to 45 Hz, its level decaying, slightly
// overdriven for punch.
std::vector<double> Kick() {
  std::vector<double> wave;
  double phase = 0;
  const int length = static_cast<int>(kDrumRate * 0.22);
  for (int i = 0; i < length; ++i) {
    const double t = i / kDrumRate;
    phase += 2 * kPi * (45 + 115 * std::exp(-t / 0.03)) / kDrumRate;
    const double level = std::exp(-t / 0.08) * std::min(1.0, (length - i) / 80.0);
    wave.push_back(std::tanh(1.6 * level * std::sin(phase)) / std::tanh(1.6));
  }
  return wave;
}

// A snare: a short 190 Hz body under a brighter burst of noise.
std::vector<double> Snare() {
  std::vector<double> wave;
  std::uint32_t noise = 0x2545F491u;
  double previous = 0, phase = 0;
  const int length = static_cast<int>(kDrumRate * 0.2);
  for (int i = 0; i < length; ++i) {
    const double t = i / kDrumRate;
    noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
    const double white = static_cast<double>(noise & 0xFFFF) / 32768.0 - 1;
    const double bright = white - 0.5 * previous;  // tilts the noise towards the highs
    previous = white;
    phase += 2 * kPi * (190 + 60 * std::exp(-t / 0.01)) / kDrumRate;
    const double fade = std::min(1.0, (length - i) / 80.0);
    wave.push_back(std::clamp((0.55 * std::exp(-t / 0.035) * std::sin(phase) +
                               0.6 * std::exp(-t / 0.055) * bright) * fade, -1.0, 1.0));
  }
  return wave;
}

void WriteBytes(std::ostream& out, const std::string& label, const std::vector<std::string>& bytes) {
  out << label << ":\n";
  // A word operand is a label followed by an empty string for its second byte.
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::string line;
    int count = 0;
    while (i < bytes.size() && count < 16) {
      if (i + 1 < bytes.size() && bytes[i + 1].empty()) break;
      line += (count ? ", " : "") + bytes[i];
      ++i, ++count;
    }
    if (count) out << "        defb " << line << "\n";
    if (i + 1 < bytes.size() && bytes[i + 1].empty()) {
      out << "        defw " << bytes[i] << "\n";
      i += 2;
    }
  }
}

std::vector<std::string> Strings(const std::vector<int>& values) {
  std::vector<std::string> s;
  for (const int v : values) s.push_back(std::to_string(v));
  return s;
}

}  // namespace

void WriteSound(std::ostream& out) {
  out << "sample_cycles: equ " << kSampleCycles << "   ; the streaming loop's length, the samples' rate\n";
  out << "step_ticks: equ " << kStepTicks << "\n";
  // The set-up: LFO for the vibrato, timers off, all keys off, the DAC on
  // channel 6 in both speakers, then the instruments. Pairs of register and
  // value for each half of the chip, ending at 0xFF.
  Writer one, two;
  auto pair = [](Writer& w, int reg, int value) { w.Byte(reg), w.Byte(value); };
  pair(one, 0x22, 0x0B);
  pair(one, 0x27, 0x00);
  for (const int code : {0, 1, 2, 4, 5, 6}) pair(one, 0x28, code);
  pair(one, 0x2B, 0x80);
  pair(two, 0xB6, 0xC0);
  for (int channel = 0; channel < kFmChannels; ++channel) {
    Writer w;
    WritePatch(w, channel, *kChannelPatch[channel]);
    Writer& half = channel < 3 ? one : two;
    for (std::size_t i = 0; i < w.bytes.size(); i += 3) {  // command, register, value
      half.bytes.push_back(w.bytes[i + 1]);
      half.bytes.push_back(w.bytes[i + 2]);
    }
  }
  one.Byte(0xFF);
  two.Byte(0xFF);
  WriteBytes(out, "fm_setup_1", one.bytes);
  WriteBytes(out, "fm_setup_2", two.bytes);
  Writer song;
  Song(song);
  WriteBytes(out, "song", song.bytes);
  WriteBytes(out, "drum_kick", Strings(Samples(Kick())));
  WriteBytes(out, "drum_snare", Strings(Samples(Snare())));
}

}  // namespace demo_assets
