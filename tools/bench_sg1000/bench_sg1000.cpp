// Speed of SG-1000 frames on a busy scene: the Z80 never idles and the video
// chip draws a full graphics I screen with four 16 x 16 sprites on most lines.
// The frame is the machine's: the 192 lines with their Z80 slices, the
// drawing (every second frame) and its colours, the PSG's frame of sound and
// the interrupt; framing and presentation are the front end's and left out.
//
//   bench_sg1000 [frames]
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <memory>
#include <vector>

#include "sg1000/sg1000.h"

namespace {

// The Z80's work: a read-modify-write loop over RAM with a port write per
// byte (to a port nothing answers, so the scene stays as built), and an
// interrupt handler that reads the status and the keypad.
const std::uint8_t kProgram[] = {
    0xF3, 0xED, 0x56, 0x31, 0x00, 0xE0,  // di; im 1; ld sp, 0xE000
    0xFB,                                // ei
    0x21, 0x00, 0xC0,                    // loop: ld hl, 0xC000
    0x06, 0x00,                          //       ld b, 0
    0x7E,                                // inner: ld a, (hl)
    0x80,                                //       add a, b
    0x77,                                //       ld (hl), a
    0x23,                                //       inc hl
    0xD3, 0x00,                          //       out (0x00), a
    0x10, 0xF8,                          //       djnz inner
    0x18, 0xF1,                          //       jr loop
};
const std::uint8_t kHandler[] = {
    0xF5,        // push af
    0xDB, 0xBF,  // in a, (0xBF)
    0xDB, 0xDC,  // in a, (0xDC)
    0xF1,        // pop af
    0xFB,        // ei
    0xED, 0x4D,  // reti
};

void BuildScene(Tms9918& vdp) {
  // Graphics I: names 0x1800, colours 0x2000, patterns 0, sprites 0x1B00 / 0x3800, 16 x 16.
  const std::uint8_t registers[8] = {0x00, 0xE2, 0x06, 0x80, 0x00, 0x36, 0x07, 0xF4};
  for (int r = 0; r < 8; ++r) TmsWriteRegister(vdp, r, registers[r]);
  std::uint32_t seed = 1;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<std::uint8_t>(seed >> 16);
  };
  for (std::uint32_t a = 0; a < 0x800; ++a) vdp.memory[a] = next();             // patterns
  for (std::uint32_t a = 0x1800; a < 0x1B00; ++a) vdp.memory[a] = next();       // names
  for (std::uint32_t a = 0x2000; a < 0x2020; ++a) vdp.memory[a] = next() | 0x11;  // colours
  for (std::uint32_t a = 0x3800; a < 0x4000; ++a) vdp.memory[a] = next();       // sprite patterns
  // 32 sprites in 8 bands of 4, each band 24 lines apart and 16 high.
  for (int i = 0; i < 32; ++i) {
    std::uint8_t* s = vdp.memory + 0x1B00 + i * 4;
    s[0] = static_cast<std::uint8_t>((i / 4) * 24);
    s[1] = static_cast<std::uint8_t>((i % 4) * 60 + 10);
    s[2] = static_cast<std::uint8_t>(i * 4);
    s[3] = static_cast<std::uint8_t>(2 + i % 14);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const long frames = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 6000;
  std::vector<std::uint8_t> image(0x100, 0);
  std::copy(std::begin(kProgram), std::end(kProgram), image.begin());
  std::copy(std::begin(kHandler), std::end(kHandler), image.begin() + 0x38);
  const auto machine = std::make_unique<Sg1000Machine>(image, quillon::MachineOptions{});
  BuildScene(machine->hardware().vdp);

  const auto start = std::chrono::steady_clock::now();
  for (long f = 0; f < frames; ++f) machine->run_frame();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%ld frames in %.3f s: %.0f frames/s, %.1f us per frame\n", frames, seconds, frames / seconds,
              seconds * 1e6 / static_cast<double>(frames));
  return 0;
}
