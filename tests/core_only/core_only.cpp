// A program that uses the emulation core and nothing else: it is linked
// against quillon_core (and the zlib the core's states use) alone, so its
// building shows that the core needs no window system, sound device, menu
// library, archive or picture library. It runs each image given for a
// second, saves the state, runs on, loads the state and runs again: the
// frames after the load must be the frames after the save.
//
//   core_only CONSOLE:IMAGE...   (CONSOLE: genesis, sms, gg, sg1000)
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "machine/machine.h"

namespace {

// FNV-1a over a frame's picture and sound.
std::uint64_t FrameHash(const quillon::Machine& machine) {
  std::uint64_t hash = 0xCBF29CE484222325ull;
  auto mix = [&hash](std::uint64_t value) {
    hash ^= value;
    hash *= 0x100000001B3ull;
  };
  const quillon::Picture picture = machine.picture();
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) mix(picture.pixels[y * picture.pitch + x]);
  }
  const quillon::Sound sound = machine.sound();
  for (int i = 0; i < 2 * sound.frames; ++i) mix(static_cast<std::uint16_t>(sound.samples[i]));
  return hash;
}

std::vector<std::uint64_t> Run(quillon::Machine& machine, int frames) {
  std::vector<std::uint64_t> hashes;
  for (int i = 0; i < frames; ++i) {
    quillon::Input input;
    if (i % 40 < 5) input.pads[0] = quillon::kButtonStart | quillon::kButtonA;
    machine.set_input(input);
    machine.run_frame();
    hashes.push_back(FrameHash(machine));
  }
  return hashes;
}

bool Check(const std::string& argument) {
  const std::size_t colon = argument.find(':');
  const std::string kind = argument.substr(0, colon);
  const std::string path = colon == std::string::npos ? "" : argument.substr(colon + 1);
  quillon::Console console;
  if (kind == "genesis") {
    console = quillon::Console::kGenesis;
  } else if (kind == "sms") {
    console = quillon::Console::kMasterSystem;
  } else if (kind == "gg") {
    console = quillon::Console::kGameGear;
  } else if (kind == "sg1000") {
    console = quillon::Console::kSg1000;
  } else {
    std::fprintf(stderr, "%s: not CONSOLE:IMAGE\n", argument.c_str());
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> image{std::istreambuf_iterator<char>(in), {}};
  std::string error;
  auto machine = quillon::CreateMachine(console, image, {}, error);
  if (!machine) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  Run(*machine, 60);
  const std::vector<std::uint8_t> state = machine->save_state();
  const auto first = Run(*machine, 120);
  if (!machine->load_state(state, error)) {
    std::fprintf(stderr, "%s: the state did not load: %s\n", path.c_str(), error.c_str());
    return false;
  }
  const auto again = Run(*machine, 120);
  const bool same = first == again && machine->picture().width > 0 && machine->sound().frames > 0;
  std::printf("%s %s: %dx%d, %d sample pairs a frame, %s\n", kind.c_str(), path.c_str(), machine->picture().width,
              machine->picture().height, machine->sound().frames,
              same ? "the same frames after the state was loaded" : "OTHER FRAMES after the state was loaded");
  return same;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: core_only CONSOLE:IMAGE...\n");
    return 2;
  }
  bool ok = true;
  for (int i = 1; i < argc; ++i) ok = Check(argv[i]) && ok;
  return ok ? 0 : 1;
}
