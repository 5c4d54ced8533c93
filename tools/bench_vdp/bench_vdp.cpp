// Speed of the Genesis line renderer on prepared scenes.
//
//   bench_vdp [frames] [scene]   scene: busy (default), planes, sprites
//
// busy: both planes full of patterned tiles with mixed flips, palettes and
// priorities, per-line horizontal scroll, a window over the right half, and a
// full sprite budget (20 sprites of 16 pixels) on every line.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "vdp/vdp.h"

namespace {

// The chip the benchmark draws with.
Vdp& vdp = *new Vdp();

void SetWord(std::uint32_t address, std::uint32_t value) {
  vdp.vram[(address & 0xFFFF) >> 1] = static_cast<std::uint16_t>(value);
}

void Reg(std::uint32_t index, std::uint32_t value) { VdpSetRegister(vdp, index, value); }

void BuildScene(const std::string& scene) {
  std::memset(static_cast<void*>(&vdp), 0, sizeof vdp);
  VdpReset(vdp);
  Reg(1, 0x44);
  Reg(12, 0x81);
  Reg(2, 0xA000 / 1024);
  Reg(4, 0x8000 / 8192);
  Reg(3, 0xC000 / 1024);
  Reg(5, 0xD000 / 512);
  Reg(13, 0xFC00 / 1024);
  Reg(11, 0x03);
  Reg(15, 2);
  Reg(7, 0x11);

  // 256 tiles of pixels with a quarter of them transparent and some rows empty.
  std::uint32_t seed = 1;
  for (std::uint32_t t = 1; t < 256; ++t)
    for (std::uint32_t r = 0; r < 8; ++r) {
      std::uint32_t v = 0;
      for (int i = 0; i < 8; ++i) {
        seed = seed * 1103515245u + 12345u;
        const std::uint32_t n = (seed >> 16) % 20;
        v = v << 4 | (n < 5 ? 0 : n % 15 + 1);
      }
      if ((t + r) % 11 == 0) v = 0;
      SetWord(t * 32 + r * 4, v >> 16);
      SetWord(t * 32 + r * 4 + 2, v & 0xFFFF);
    }

  const bool planes = scene != "sprites";
  for (std::uint32_t row = 0; row < 32; ++row)
    for (std::uint32_t col = 0; col < 32; ++col) {
      const std::uint32_t tileA = 1 + (row * 32 + col) * 7 % 255;
      const std::uint32_t tileB = 1 + (row * 32 + col) * 13 % 255;
      const std::uint32_t flagsA = ((row + col) % 4) << 11 | ((col % 3) << 13) | (col % 8 == 0 ? 0x8000 : 0);
      const std::uint32_t flagsB = ((row * 3 + col) % 4) << 11 | ((row % 4) << 13) | (row % 5 == 0 ? 0x8000 : 0);
      SetWord(0xA000 + (row * 32 + col) * 2, planes ? tileA | flagsA : 0);
      SetWord(0x8000 + (row * 32 + col) * 2, planes ? tileB | flagsB : 0);
    }
  for (std::uint32_t l = 0; l < 224; ++l) {
    SetWord(0xFC00 + l * 4, l * 3);
    SetWord(0xFC00 + l * 4 + 2, 0x3FF - l);
  }
  vdp.vsram[0] = 5;
  vdp.vsram[1] = 17;

  if (scene == "busy") {
    Reg(17, 0x8A);  // window from column 20 to the right edge, all rows
    Reg(18, 0x00);
    for (std::uint32_t row = 0; row < 28; ++row)
      for (std::uint32_t col = 0; col < 64; ++col)
        SetWord(0xC000 + (row * 64 + col) * 2, (1 + (row + col) % 255) | (col % 2) << 15 | 0x2000);
  }

  // Sprites: 80 of 2 x 4 cells in four bands of 20 side by side, so every
  // line meets 20 of them (320 pixels, the whole budget).
  if (scene != "planes") {
    for (std::uint32_t i = 0; i < 80; ++i) {
      const std::uint32_t band = i / 20, slot = i % 20;
      const std::uint32_t a = 0xD000 + i * 8;
      SetWord(a, 128 + band * 32 + slot % 3);
      SetWord(a + 2, 0x0700 | (i + 1 < 80 ? i + 1 : 0));
      SetWord(a + 4, (1 + i * 3) | (i % 2) << 15 | (i % 4) << 13 | (i % 5 == 0 ? 0x0800 : 0));
      SetWord(a + 6, 128 + slot * 16);
    }
  } else {
    SetWord(0xD000, 0);
    SetWord(0xD002, 0);
  }
  // The table was written straight into VRAM: the sprite cache reads it.
  VdpMemoriesReplaced(vdp);
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 2000;
  const std::string scene = argc > 2 ? argv[2] : "busy";
  if (frames <= 0 || (scene != "busy" && scene != "planes" && scene != "sprites")) {
    std::fprintf(stderr, "usage: bench_vdp [frames] [busy|planes|sprites]\n");
    return 2;
  }
  BuildScene(scene);
  const auto start = std::chrono::steady_clock::now();
  for (int f = 0; f < frames; ++f) {
    VdpBeginFrame(vdp);
    for (std::uint32_t line = 0; line < kVdpActiveLines; ++line) VdpRenderLine(vdp, line);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double lines = static_cast<double>(frames) * kVdpActiveLines;
  unsigned sum = 0;
  for (std::uint8_t b : vdp.frameBuffer) sum = sum * 31 + b;
  std::printf("scene %s: %d frames, %.0f lines in %.3f s: %.0f lines/s, %.1f ns/line, %.0f frames/s (checksum %08x)\n",
              scene.c_str(), frames, lines, seconds, lines / seconds, seconds * 1e9 / lines, frames / seconds, sum);
  return 0;
}
