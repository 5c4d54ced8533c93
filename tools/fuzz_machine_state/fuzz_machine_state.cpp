// libFuzzer target for loading the 8-bit machines' save states: the block is
// given to load_state, and a state it takes is run for a few frames, so that
// every value it set reaches the code that uses it.
//
// Input: byte 0 picks the machine (Master System, Game Gear, SG-1000);
// byte 1 how the rest becomes the block, which is then given a checksum that
// fits (else nearly every input would stop there):
//   even: the rest is the whole block but its checksum;
//   odd:  the rest, after a 3-byte big-endian offset, is written over the
//         machine's own state at that offset (modulo its size), so that
//         small inputs reach every value of every part.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "machine/machine.h"

namespace {

struct Fuzzed {
  std::unique_ptr<quillon::Machine> machine;
  std::vector<std::uint8_t> state;  // the machine's state after a few frames
};

// A cartridge that enables the frame interrupt, plays a tone and loops,
// taking interrupts (im 1, ei) with a handler that reads the status.
std::vector<std::uint8_t> Cartridge() {
  std::vector<std::uint8_t> image(16 * 1024, 0);
  const std::uint8_t start[] = {0xF3, 0xED, 0x56, 0x31, 0xF0, 0xDF, 0x3E, 0x60, 0xD3, 0xBF, 0x3E, 0x81, 0xD3,
                                0xBF, 0x3E, 0x8E, 0xD3, 0x7F, 0x3E, 0x90, 0xD3, 0x7F, 0xFB, 0x18, 0xFE};
  const std::uint8_t handler[] = {0xF5, 0xDB, 0xBF, 0xF1, 0xFB, 0xED, 0x4D};
  std::copy(std::begin(start), std::end(start), image.begin());
  std::copy(std::begin(handler), std::end(handler), image.begin() + 0x38);
  return image;
}

Fuzzed& Machine(int which) {
  static Fuzzed machines[3];
  Fuzzed& fuzzed = machines[which];
  if (!fuzzed.machine) {
    const quillon::Console consoles[3] = {quillon::Console::kMasterSystem, quillon::Console::kGameGear,
                                          quillon::Console::kSg1000};
    std::string error;
    fuzzed.machine = quillon::CreateMachine(consoles[which], Cartridge(), {}, error);
    if (!fuzzed.machine) std::abort();
    for (int f = 0; f < 3; ++f) fuzzed.machine->run_frame();
    fuzzed.state = fuzzed.machine->save_state();
  }
  return fuzzed;
}

void Seal(std::vector<std::uint8_t>& block) {
  const uLong crc = crc32(crc32(0L, Z_NULL, 0), block.data(), static_cast<uInt>(block.size()));
  for (int i = 0; i < 4; ++i) block.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  Fuzzed& fuzzed = Machine(data[0] % 3);
  std::vector<std::uint8_t> block;
  if ((data[1] & 1) == 0) {
    block.assign(data + 2, data + size);
  } else {
    if (size < 5) return 0;
    block.assign(fuzzed.state.begin(), fuzzed.state.end() - 4);
    const std::size_t offset = (static_cast<std::size_t>(data[2]) << 16 | data[3] << 8 | data[4]) % block.size();
    for (std::size_t i = 5; i < size && offset + i - 5 < block.size(); ++i) block[offset + i - 5] = data[i];
  }
  Seal(block);
  std::string error;
  if (fuzzed.machine->load_state(block, error)) {
    for (int f = 0; f < 2; ++f) fuzzed.machine->run_frame();
    // Back to the machine's own state for the next input.
    if (!fuzzed.machine->load_state(fuzzed.state, error)) std::abort();
  }
  return 0;
}
