// What the machine tests share: images from the build and the collections,
// and a frame's picture and sound reduced to a hash.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "machine/machine.h"

namespace machine_test {

inline std::vector<std::uint8_t> ReadImage(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
inline std::string TestCartridge(const std::string& name) { return std::string(QUILLON_BINARY_DIR) + "/roms/" + name; }
inline std::string Software(const std::string& name) {
  return std::string(QUILLON_TESTDATA_DIR) + "/software/" + name;
}

// FNV-1a over bytes.
inline void Mix(std::uint64_t& hash, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 0x100000001B3ull;
}

struct FrameHashes {
  std::uint64_t picture;
  std::uint64_t sound;
  bool operator==(const FrameHashes&) const = default;
};

// The picture (its pixels, sizes and borders) and the sound of the last frame.
inline FrameHashes Hashes(const quillon::Machine& machine) {
  FrameHashes hashes{0xCBF29CE484222325ull, 0xCBF29CE484222325ull};
  const quillon::Picture picture = machine.picture();
  for (int y = 0; y < picture.height; ++y) {
    Mix(hashes.picture, picture.pixels + static_cast<std::ptrdiff_t>(y) * picture.pitch,
        static_cast<std::size_t>(picture.width) * 4);
    if (picture.rowBorders) Mix(hashes.picture, &picture.rowBorders[y], 4);
  }
  Mix(hashes.picture, &picture.border, 4);
  Mix(hashes.picture, &picture.width, sizeof picture.width);
  const quillon::Sound sound = machine.sound();
  Mix(hashes.sound, sound.samples, static_cast<std::size_t>(sound.frames) * 4);
  return hashes;
}

// What the player holds in frame f of a run: the pads and buttons pressed in
// turn, so games leave their title screens and move.
inline quillon::Input ScriptedInput(int f) {
  quillon::Input input;
  const int phase = f % 120;
  if (phase < 10) input.pads[0] = quillon::kButtonStart | quillon::kButtonA;
  if (phase >= 30 && phase < 60) input.pads[0] = quillon::kButtonRight | quillon::kButtonB;
  if (phase >= 60 && phase < 90) input.pads[0] = quillon::kButtonLeft | quillon::kButtonUp;
  if (phase >= 90 && phase < 95) input.pads[1] = quillon::kButtonA;
  input.pause = f % 240 == 100;
  return input;
}

// Runs frames from..from+count-1 with the scripted input, hashing each.
inline std::vector<FrameHashes> RunFrames(quillon::Machine& machine, int from, int count) {
  std::vector<FrameHashes> hashes;
  for (int f = from; f < from + count; ++f) {
    machine.set_input(ScriptedInput(f));
    machine.run_frame();
    hashes.push_back(Hashes(machine));
  }
  return hashes;
}

}  // namespace machine_test
