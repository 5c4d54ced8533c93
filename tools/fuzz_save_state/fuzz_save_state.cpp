// libFuzzer target for loading Genesis save states: the buffer goes to the
// machine's own load_state, and a state it takes is then run for a frame
// (both CPUs, the video processor's lines and drawing, the sound chips), so
// that every field reaches the code that uses it.
//
// The first input byte picks how the rest becomes the state:
//   0: the rest is the whole buffer (any size, any header);
//   1: the rest, after a 3-byte big-endian offset, is written over the first
//      part of a real state (the layout other tools read) at that offset;
//   2: the same over a real whole state, whose block is then sealed again
//      (its checksum made to fit), so that the chunks' own checks are what
//      stands between the input and the machine.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <zlib.h>

#include "genesis/genesis.h"
#include "machine/machine.h"

namespace {

// A state block's marks, kind and version, before its first chunk.
constexpr std::size_t kStateBlockHeaderSize = 10;

struct Setup {
  std::unique_ptr<quillon::Machine> machine;
  std::vector<std::uint8_t> reference;  // a whole state of the running cartridge
};

// A machine around a cartridge that loops at 0x200, run for a few frames.
Setup& TheSetup() {
  static Setup setup = [] {
    std::vector<std::uint8_t> cartridge(0x1000);
    const std::uint8_t vectors[8] = {0x00, 0xFF, 0xFE, 0x00, 0x00, 0x00, 0x02, 0x00};
    std::copy(vectors, vectors + 8, cartridge.begin());
    cartridge[0x200] = 0x60;  // bra.s *
    cartridge[0x201] = 0xFE;
    Setup made;
    std::string error;
    made.machine = quillon::CreateMachine(quillon::Console::kGenesis, cartridge, {}, error);
    if (!made.machine) std::abort();
    for (int frame = 0; frame < 3; ++frame) made.machine->run_frame();
    made.reference = made.machine->save_state();
    return made;
  }();
  return setup;
}

void Reseal(std::vector<std::uint8_t>& state) {
  if (state.size() < kSaveStateSize + kStateBlockHeaderSize + 4) return;
  const std::size_t sealed = state.size() - 4;
  const std::uint32_t crc = static_cast<std::uint32_t>(crc32(crc32(0L, Z_NULL, 0), state.data() + kSaveStateSize, static_cast<uInt>(sealed - kSaveStateSize)));
  for (int i = 0; i < 4; ++i) state[sealed + i] = static_cast<std::uint8_t>(crc >> (8 * i));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  Setup& setup = TheSetup();

  std::vector<std::uint8_t> state;
  const int mode = data[0] % 3;
  if (mode == 0) {
    state.assign(data + 1, data + size);
  } else {
    if (size < 4) return 0;
    state = setup.reference;
    if (mode == 1) state.resize(kSaveStateSize);
    const std::size_t offset = ((std::size_t{data[1]} << 16) | (std::size_t{data[2]} << 8) | data[3]) % state.size();
    const std::size_t length = std::min(size - 4, state.size() - offset);
    std::memcpy(state.data() + offset, data + 4, length);
    if (mode == 2) Reseal(state);
  }

  // Each input starts from the same console.
  std::string error;
  if (!setup.machine->load_state(setup.reference, error)) std::abort();
  if (setup.machine->load_state(state, error)) setup.machine->run_frame();
  return 0;
}
