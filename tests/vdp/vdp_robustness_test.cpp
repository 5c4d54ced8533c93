// Whatever the registers, memories and port traffic hold, the chip stays
// inside its memories and the renderer inside the lines' margins.
#include <random>

#include "vdp_fixture.h"

namespace {

using Robustness = VdpRenderTest;

TEST_F(Robustness, RandomStateDrawsOnlyIntoItsLines) {
  std::mt19937 random(12345);
  for (int round = 0; round < 60; ++round) {
    for (std::uint16_t& w : vdp.vram) w = static_cast<std::uint16_t>(random());
    for (std::uint16_t& w : vdp.vsram) w = static_cast<std::uint16_t>(random());
    for (std::uint32_t r = 0; r < kVdpRegisterCount; ++r) VdpSetRegister(vdp, r, random());
    VdpSetRegister(vdp, 1, vdp.state.registers[1] | 0x40);
    std::memset(vdp.frameBuffer, kSentinel, sizeof vdp.frameBuffer);
    VdpBeginFrame(vdp);
    for (std::uint32_t line = 0; line < kVdpActiveLines; ++line) VdpRenderLine(vdp, line);
    // Rows 0-6 and those past the picture are beyond any spill; row 7 takes
    // only the left spill of row 0 (its columns 329-335).
    const int rows = VdpPictureRows(vdp);
    for (int i = 0; i < 7 * kVdpBufferWidth + 329; ++i) ASSERT_EQ(vdp.frameBuffer[i], kSentinel) << round << " " << i;
    for (int i = (8 + rows) * kVdpBufferWidth; i < kVdpBufferSize; ++i)
      ASSERT_EQ(vdp.frameBuffer[i], kSentinel) << round << " " << i;
    // Colour indices: 64 colours, three intensities in the shadow/highlight mode.
    const int colours = (vdp.state.registers[12] & 0x08) ? 192 : 64;
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < 320; ++x) ASSERT_LT(Line(static_cast<std::uint32_t>(y))[x], colours) << round;
  }
}

TEST_F(Robustness, RandomPortTrafficStaysInsideTheMemories) {
  std::mt19937 random(777);
  const VdpHooks hooks = vdp.hooks;
  for (int i = 0; i < 200000; ++i) {
    const std::uint32_t address = 0xC00000 + random() % 12;
    const auto value = static_cast<std::uint16_t>(random());
    switch (random() % 4) {
      case 0:
        VdpWriteWord(vdp, address, value);
        break;
      case 1:
        VdpWriteByte(vdp, address, static_cast<std::uint8_t>(value));
        break;
      case 2:
        VdpReadWord(vdp, address);
        break;
      default:
        VdpReadByte(vdp, address);
        break;
    }
    // Keep DMA lengths short so that the run stays quick.
    VdpSetRegister(vdp, 20, 0);
  }
  EXPECT_EQ(hooks.readBusWord, vdp.hooks.readBusWord);
  EXPECT_EQ(hooks.setInterruptLevel, vdp.hooks.setInterruptLevel);
  EXPECT_EQ(hooks.mainCycles, vdp.hooks.mainCycles);
  for (std::uint8_t b : vdp.frameBuffer) ASSERT_EQ(b, kSentinel);
  EXPECT_FALSE(busReads.empty());
}

}  // namespace
