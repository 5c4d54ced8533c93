// DMA: 68000 memory to each video memory, fill, VRAM copy, and their wrapping.
#include "vdp_fixture.h"

namespace {

// DMA runs only while register 1 allows it.
class Dma : public VdpTest {
 protected:
  void SetUp() override {
    VdpTest::SetUp();
    Reg(1, 0x14);
  }
};

// Source registers for a 68000 address, length registers for a word count.
void SetDma(std::uint32_t source, std::uint32_t length, std::uint32_t kindBits) {
  VdpSetRegister(vdp, 21, (source >> 1) & 0xFF);
  VdpSetRegister(vdp, 22, (source >> 9) & 0xFF);
  VdpSetRegister(vdp, 23, ((source >> 17) & 0x7F) | kindBits);
  VdpSetRegister(vdp, 19, length & 0xFF);
  VdpSetRegister(vdp, 20, length >> 8);
}

TEST_F(Dma, BusToVramReadsWordsAndAdvancesBoth) {
  Reg(15, 2);
  SetDma(0xFF0100, 3, 0x00);
  Command(0x4000 | 0x0200, 0x0080);  // VRAM 0x0200, DMA
  EXPECT_EQ(busReads, (std::vector<std::uint32_t>{0xFF0100, 0xFF0102, 0xFF0104}));
  EXPECT_EQ(VramWordAt(0x200), 0xA100);
  EXPECT_EQ(VramWordAt(0x202), 0xA102);
  EXPECT_EQ(VramWordAt(0x204), 0xA104);
  EXPECT_EQ(vdp.state.address, 0x206u);
  EXPECT_EQ(vdp.state.dmaMode, 1u);  // register 23 = 0x7F: kind 1
  // The registers are left as they were.
  EXPECT_EQ(vdp.state.registers[19], 3u);
  EXPECT_EQ(vdp.state.registers[21], 0x80u);
  // The next data write is an ordinary store.
  VdpWriteWord(vdp, 0xC00000, 0x1111);
  EXPECT_EQ(VramWordAt(0x206), 0x1111);
}

TEST_F(Dma, BusTransferTargetIsChosenByTheCode) {
  Reg(15, 2);
  SetDma(0x000010, 2, 0x00);
  Command(0xC07E, 0x0080);  // CRAM 0x7E: the second word wraps to entry 0
  EXPECT_EQ(vdp.cram[63], 0xA010);
  EXPECT_EQ(vdp.cram[0], 0xA012);
  Command(0x4004, 0x0090);  // VSRAM 0x04
  EXPECT_EQ(vdp.vsram[2], 0xA010);
  EXPECT_EQ(vdp.vsram[3], 0xA012);
  Command(0x7FFF, 0x0083);  // VRAM 0xFFFF: odd, swapped, then wraps to 0
  EXPECT_EQ(VramWordAt(0xFFFE), 0x10A0);
  EXPECT_EQ(VramWordAt(0x0000), 0x12A0);
  // A read code moves nothing but the addresses.
  busReads.clear();
  Command(0x0000, 0x0080);
  EXPECT_EQ(busReads.size(), 2u);
  EXPECT_EQ(vdp.state.address, 4u);
}

TEST_F(Dma, LengthZeroMovesNothing) {
  Reg(15, 2);
  SetDma(0x000000, 0, 0x00);
  Command(0x4000, 0x0080);
  EXPECT_TRUE(busReads.empty());
  EXPECT_EQ(vdp.state.address, 0u);

  SetDma(0, 0, 0x80);
  Command(0x4000, 0x0080);
  VdpWriteWord(vdp, 0xC00000, 0x7777);  // stored as ever, then nothing is filled
  EXPECT_EQ(VramWordAt(0), 0x7777);
  EXPECT_EQ(VramWordAt(2), 0);
  EXPECT_EQ(vdp.state.address, 2u);
  EXPECT_EQ(vdp.state.dmaMode, 0u);
}

TEST_F(Dma, WithoutTheEnableBitACommandIsOnlyACommand) {
  Reg(1, 0x04);
  Reg(15, 2);
  SetDma(0xFF0000, 4, 0x00);
  Command(0x4000, 0x0080);
  EXPECT_TRUE(busReads.empty());
  EXPECT_EQ(vdp.state.code, 1u);
  VdpWriteWord(vdp, 0xC00000, 0x4321);
  EXPECT_EQ(VramWordAt(0), 0x4321);
}

TEST_F(Dma, FillWaitsForTheNextDataWrite) {
  // The data write is stored; then, from the next address on, each step
  // writes the data's high byte to the 68000 byte at address XOR 1, so with
  // an increment of 2 every word gets it in its low half.
  Reg(15, 2);
  SetDma(0, 16, 0x80);
  Command(0x4000 | 0x1000, 0x0080);
  EXPECT_EQ(vdp.state.dmaMode, 2u);
  for (std::uint32_t a = 0x1000; a < 0x1024; a += 2) EXPECT_EQ(VramWordAt(a), 0) << a;
  // Other commands and reads in between leave the fill waiting.
  Command(0x0000, 0x0000);
  VdpReadWord(vdp, 0xC00004);
  VramWriteAt(0x1000);
  VdpWriteWord(vdp, 0xC00000, 0xF00D);
  EXPECT_EQ(VramWordAt(0x1000), 0xF00D);
  for (std::uint32_t a = 0x1002; a <= 0x1020; a += 2) EXPECT_EQ(VramWordAt(a), 0x00F0) << a;
  EXPECT_EQ(VramWordAt(0x1022), 0);
  EXPECT_EQ(vdp.state.address, 0x1022u);
  EXPECT_EQ(vdp.state.dmaMode, 0u);
  VdpWriteWord(vdp, 0xC00000, 0x1234);
  EXPECT_EQ(VramWordAt(0x1022), 0x1234);
}

TEST_F(Dma, FillByIncrementOneWrapsAndCramFillsWords) {
  Reg(15, 1);
  SetDma(0, 3, 0x80);
  Command(0x7FFE, 0x0083);  // VRAM 0xFFFE
  VdpWriteByte(vdp, 0xC00001, 0x5A);  // the word 0x5A5A
  EXPECT_EQ(VramWordAt(0xFFFE), 0x5A5A);
  EXPECT_EQ(VramByte(0x0000), 0x5A);
  EXPECT_EQ(VramByte(0x0001), 0x5A);
  EXPECT_EQ(VramByte(0x0002), 0);

  // A CRAM fill stores words through the CRAM wrap.
  Reg(15, 2);
  SetDma(0, 2, 0x80);
  Command(0xC07E, 0x0080);
  VdpWriteWord(vdp, 0xC00000, 0x0EEE);
  EXPECT_EQ(vdp.cram[63], 0x0EEE);
  EXPECT_EQ(vdp.cram[0], 0x0EEE);
  EXPECT_EQ(vdp.cram[1], 0x0EEE);
  EXPECT_EQ(vdp.cram[2], 0);
}

TEST_F(Dma, CopyMovesVramBytesFromRegisters21And22) {
  // 68000 view: bytes 0x12 0x34 0x56 at VRAM 0x0000-0x0002.
  SetVramWord(0x0000, 0x1234);
  SetVramWord(0x0002, 0x5678);
  Reg(15, 1);
  VdpSetRegister(vdp, 21, 0x00);
  VdpSetRegister(vdp, 22, 0x00);
  VdpSetRegister(vdp, 23, 0xC0);
  VdpSetRegister(vdp, 19, 3);
  VdpSetRegister(vdp, 20, 0);
  Command(0x0101, 0x00C0);  // copy to 0x0101 (code 0)
  EXPECT_EQ(VramWordAt(0x0100), 0x0012);
  EXPECT_EQ(VramWordAt(0x0102), 0x3456);
  EXPECT_EQ(vdp.state.address, 0x104u);
  EXPECT_EQ(vdp.state.dmaMode, 3u);

  // The source wraps at 64 KB.
  SetVramWord(0xFFFE, 0xAABB);
  VdpSetRegister(vdp, 21, 0xFF);
  VdpSetRegister(vdp, 22, 0xFF);
  VdpSetRegister(vdp, 19, 2);
  Reg(15, 2);
  Command(0x0200, 0x00C0);
  EXPECT_EQ(VramWordAt(0x0200) >> 8, 0xBB);
  EXPECT_EQ(VramWordAt(0x0202) >> 8, 0x12);
}

}  // namespace
