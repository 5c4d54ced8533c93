// Shared fixture for the video processor tests: a chip as new, with fake
// hooks, and helpers to program it the way a game would.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "vdp/vdp.h"

// The chip under test, made new for every test (a chip is large: it stays in
// static storage rather than on the stack).
inline Vdp vdp{};

class VdpTest : public ::testing::Test {
 protected:
  static inline std::vector<std::uint32_t> busReads;
  static inline std::vector<int> levels;  // every level the chip put on the lines
  static inline std::uint32_t cycles;     // the main CPU's clock, moved by the tests

  // The hooks are called with the context they were installed with.
  static inline int hookContext;
  static std::uint16_t FakeBusWord(void* context, std::uint32_t address) {
    EXPECT_EQ(context, &hookContext);
    busReads.push_back(address);
    return static_cast<std::uint16_t>(0xA000 + (address & 0xFFF));
  }
  static void FakeLevel(void* context, int level) {
    EXPECT_EQ(context, &hookContext);
    levels.push_back(level);
  }
  static std::uint32_t FakeCycles(void*) { return cycles; }

  void SetUp() override {
    std::memset(static_cast<void*>(&vdp), 0, sizeof vdp);
    cycles = 0x12345;
    VdpInstallHooks(vdp, {FakeBusWord, FakeLevel, FakeCycles, &hookContext});
    VdpReset(vdp);
    busReads.clear();
    levels.clear();
  }

  static int Level() { return vdp.state.interruptLevel; }

  // Through the control port, as a game does.
  static void Reg(std::uint32_t index, std::uint32_t value) {
    VdpWriteWord(vdp, 0xC00004, static_cast<std::uint16_t>(0x8000 | index << 8 | value));
  }
  static void Command(std::uint16_t first, std::uint16_t second) {
    VdpWriteWord(vdp, 0xC00004, first);
    VdpWriteWord(vdp, 0xC00004, second);
  }
  // Command words for a VRAM write at a 16-bit address.
  static void VramWriteAt(std::uint32_t address) {
    Command(static_cast<std::uint16_t>(0x4000 | (address & 0x3FFF)), static_cast<std::uint16_t>(address >> 14));
  }

  static std::uint16_t VramWordAt(std::uint32_t address) { return vdp.vram[(address & 0xFFFF) >> 1]; }
  static void SetVramWord(std::uint32_t address, std::uint32_t value) {
    vdp.vram[(address & 0xFFFF) >> 1] = static_cast<std::uint16_t>(value);
  }
  static std::uint8_t VramByte(std::uint32_t offset) { return reinterpret_cast<std::uint8_t*>(vdp.vram)[offset]; }
};

// A chip ready to draw: display on, 40-cell mode, 32 x 32 planes, tables at
// fixed places, frame buffer filled with a sentinel.
class VdpRenderTest : public VdpTest {
 protected:
  static constexpr std::uint32_t kPlaneA = 0xA000;
  static constexpr std::uint32_t kPlaneB = 0x8000;
  static constexpr std::uint32_t kWindow = 0xC000;
  static constexpr std::uint32_t kSprites = 0xD000;
  static constexpr std::uint32_t kHScroll = 0xFC00;
  static constexpr std::uint8_t kSentinel = 0xEE;

  void SetUp() override {
    VdpTest::SetUp();
    Reg(1, 0x44);
    Reg(12, 0x81);
    Reg(2, kPlaneA / 1024);
    Reg(4, kPlaneB / 8192);
    Reg(3, kWindow / 1024);
    Reg(5, kSprites / 512);
    Reg(13, kHScroll / 1024);
    // Sprite 0 parked off screen with no link: an empty list.
    SetSprite(0, 0, 0, 0, 0, 0);
    std::memset(vdp.frameBuffer, kSentinel, sizeof vdp.frameBuffer);
  }

  // Pattern row r of tile t, pixel 0 in the top nibble; normal 8-row tiles.
  static void SetTileRow(std::uint32_t tile, std::uint32_t row, std::uint32_t pixels) {
    const std::uint32_t address = tile * 32 + row * 4;
    SetVramWord(address, pixels >> 16);
    SetVramWord(address + 2, pixels & 0xFFFF);
  }
  static void SetSolidTile(std::uint32_t tile, std::uint32_t colour) {
    for (std::uint32_t r = 0; r < 8; ++r) SetTileRow(tile, r, colour * 0x11111111u);
  }
  static void SetPlaneEntry(std::uint32_t base, std::uint32_t width, std::uint32_t column, std::uint32_t row,
                            std::uint32_t entry) {
    SetVramWord(base + (row * width + column) * 2, entry);
  }
  // A sprite attribute entry; X and Y are raw (screen position + 128).
  static void SetSprite(std::uint32_t index, std::uint32_t rawY, std::uint32_t size, std::uint32_t link,
                        std::uint32_t pattern, std::uint32_t rawX) {
    const std::uint32_t a = kSprites + index * 8;
    SetVramWord(a, rawY);
    SetVramWord(a + 2, size << 8 | link);
    SetVramWord(a + 4, pattern);
    SetVramWord(a + 6, rawX);
    VdpMemoriesReplaced(vdp);  // the sprite cache as a write through the port would leave it
  }

  // A picture row (line y, or a field row in the double-height mode).
  static const std::uint8_t* Line(std::uint32_t y) {
    return vdp.frameBuffer + kVdpPictureOrigin + y * kVdpBufferWidth;
  }
  static std::vector<std::uint8_t> Pixels(std::uint32_t y, int x, int count) {
    const std::uint8_t* p = Line(y) + x;
    return std::vector<std::uint8_t>(p, p + count);
  }
};
