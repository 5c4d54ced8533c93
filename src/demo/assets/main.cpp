// Writes the demo cartridge's generated sources:
//   make_demo_assets GRAPHICS.inc SOUND.inc
// GRAPHICS.inc is included by the 68000 program (GNU as), SOUND.inc by the
// Z80 sound driver (z80asm).
#include <cstdio>
#include <exception>
#include <fstream>

#include "assets.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s GRAPHICS.inc SOUND.inc\n", argv[0]);
    return 2;
  }
  try {
    std::ofstream graphics(argv[1]);
    graphics << "| Generated at build time by make_demo_assets: edit the generator, not this file.\n";
    demo_assets::WriteGraphics(graphics);
    std::ofstream sound(argv[2]);
    sound << "; Generated at build time by make_demo_assets: edit the generator, not this file.\n";
    demo_assets::WriteSound(sound);
    if (!graphics.flush() || !sound.flush()) {
      std::fprintf(stderr, "make_demo_assets: could not write the output files\n");
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_demo_assets: %s\n", e.what());
    return 1;
  }
  return 0;
}
