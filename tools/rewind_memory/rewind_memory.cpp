// What the desktop's rewind history holds for a game: the image runs as many
// frames as asked (1800, 30 s, by default) with Start and button A pressed
// now and then, its state pushed before every frame as the desktop does,
// and the history's memory is printed, with the state's own size and the
// time spent keeping the history; the heap it takes is measured too
// (the allocator's own overhead on each stored difference included). Then the whole history is stepped back
// through and checked against the states as they were (by their hashes).
//   rewind_memory IMAGE [FRAMES]
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/frontend.h"
#include "machine/machine.h"

using namespace quillon;

namespace {

std::size_t Hash(const std::vector<std::uint8_t>& state) {
  return std::hash<std::string_view>()(
      std::string_view(reinterpret_cast<const char*>(state.data()), state.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: rewind_memory IMAGE [FRAMES]\n");
    return 2;
  }
  const long frames = argc > 2 ? std::atol(argv[2]) : 1800;
  frontend::StderrReporter reporter;
  frontend::Image image;
  if (!frontend::OpenImage(argv[1], image, reporter, 1033)) return 1;
  std::string error;
  std::unique_ptr<Machine> machine = CreateMachine(image.console, image.bytes, MachineOptions(), error);
  if (!machine) {
    std::fprintf(stderr, "rewind_memory: %s\n", error.c_str());
    return 1;
  }
  const std::size_t heapBefore = mallinfo2().uordblks;
  frontend::RewindHistory history(static_cast<std::size_t>(frames));
  // The states' hashes, to check what stepping back gives.
  std::vector<std::size_t> kept;
  std::size_t stateBytes = 0;
  std::chrono::nanoseconds keeping{0};
  for (long frame = 0; frame < frames; ++frame) {
    Input input;
    if (frame % 120 >= 100 && frame % 120 < 105) input.pads[0] = kButtonStart;
    if (frame % 40 < 10) input.pads[0] |= kButtonA | kButtonRight;
    machine->set_input(input);
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::uint8_t> state = machine->save_state();
    history.Push(state);
    keeping += std::chrono::steady_clock::now() - start;
    stateBytes = state.size();
    kept.push_back(Hash(state));
    machine->run_frame();
  }
  const std::size_t heapHistory = mallinfo2().uordblks;
  std::printf("%s: %ld frames, state %zu bytes, history %zu states in %zu bytes (%.1f KB, %.0f bytes a frame), "
              "keeping it %.3f ms a frame; the heap grew by %.1f KB\n",
              argv[1], frames, stateBytes, history.size(), history.MemoryBytes(), history.MemoryBytes() / 1024.0,
              static_cast<double>(history.MemoryBytes()) / static_cast<double>(history.size()),
              std::chrono::duration<double, std::milli>(keeping).count() / static_cast<double>(frames),
              (static_cast<double>(heapHistory) - static_cast<double>(heapBefore)) / 1024.0);
  std::vector<std::uint8_t> state;
  for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
    if (!history.Pop(state) || Hash(state) != *it) {
      std::fprintf(stderr, "rewind_memory: stepping back gave another state than the one kept\n");
      return 1;
    }
  }
  return 0;
}
