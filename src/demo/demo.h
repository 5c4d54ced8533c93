// The demo cartridge: a Genesis program of our own that the emulator runs
// when it is started without an image. It shows the project's name on
// scrolling planes, sprites the pad moves and the keys to press, and plays
// FM music with PSG and DAC drums. Its sources (demo.s, demo_z80.asm and the
// generator in assets/) are assembled at build time and the cartridge's
// bytes are kept in the program; build/roms/demo.bin holds a copy.
#pragma once

#include <cstdint>
#include <span>

namespace quillon {

// The cartridge image, as a .bin file of it would hold it.
std::span<const std::uint8_t> DemoCartridge();

}  // namespace quillon
