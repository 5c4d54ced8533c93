// The Genesis memory map of both CPUs and the I/O registers.
#include <gtest/gtest.h>

#include <cstring>

#include "cpu/m68k/m68k.h"
#include "cpu/z80/z80.h"
#include "genesis/genesis.h"
#include "genesis_fixture.h"
#include "vdp/vdp.h"

namespace {

class MemoryMapTest : public GenesisTest {
 protected:
  void SetUp() override { Start(ImageWithCode({})); }

  // Sets the console up again around 68000 code at 0x200 (stack at
  // 0xFFFE00) and returns once the code has run for `cycles`.
  void Run68k(std::initializer_list<std::uint16_t> code, std::uint32_t cycles = 200) {
    std::vector<std::uint8_t> image = ImageWithCode(code);
    image.resize(kImageBufferSize);
    image[0x3FFFFE] = imageEnd_[0];
    image[0x3FFFFF] = imageEnd_[1];
    Start(image);
    m68k_run(*genesis.main, cycles);
  }

  std::uint32_t D(int n) { return Main().data_regs[n]; }

  std::uint8_t imageEnd_[2] = {};
};

TEST_F(MemoryMapTest, IoRegistersAnswerOnlyWhereListed) {
  genesis.versionByte = 0xA1;
  EXPECT_EQ(IoReadWord(genesis, 0xA10000), 0);
  EXPECT_EQ(IoReadByte(genesis, 0xA10000), 0);
  EXPECT_EQ(IoReadByte(genesis, 0xA10001), 0xA1);
  EXPECT_EQ(IoReadWord(genesis, 0xA10001), 0);
  EXPECT_EQ(IoReadByte(genesis, 0xA12005), 0);
  EXPECT_EQ(IoReadWord(genesis, 0xB00000), 0);
}

TEST_F(MemoryMapTest, Z80RamFromThe68000) {
  genesis.z80BusGranted = 1;
  IoWriteWord(genesis, 0xA00010, 0x1234);  // word writes never land
  EXPECT_EQ(genesis.z80Ram[0x10], 0);
  EXPECT_EQ(genesis.z80Ram[0x11], 0);
  IoWriteByte(genesis, 0xA00010, 0x56);
  EXPECT_EQ(genesis.z80Ram[0x10], 0x56);
  EXPECT_EQ(IoReadByte(genesis, 0xA00010), 0x56);
  EXPECT_EQ(IoReadWord(genesis, 0xA00010), 0);

  genesis.z80BusGranted = 0;
  EXPECT_EQ(IoReadByte(genesis, 0xA00010), 0);
  IoWriteByte(genesis, 0xA00010, 0x99);
  EXPECT_EQ(genesis.z80Ram[0x10], 0x56);
  EXPECT_EQ(IoReadByte(genesis, 0xA11100), 1);
  EXPECT_EQ(IoReadWord(genesis, 0xA11100), 0x0100);
  IoWriteWord(genesis, 0xA11100, 0x0100);
  EXPECT_EQ(genesis.z80BusGranted, 1);
  EXPECT_EQ(IoReadByte(genesis, 0xA11100), 0);
  EXPECT_EQ(IoReadWord(genesis, 0xA11100), 0);
  IoWriteByte(genesis, 0xA11100, 0x00);
  EXPECT_EQ(genesis.z80BusGranted, 0);
}

TEST_F(MemoryMapTest, PadPortsFollowTh) {
  genesis.pads[0].word = 0x237F;  // A held
  IoWriteByte(genesis, 0xA10003, 0x40);
  EXPECT_EQ(IoReadByte(genesis, 0xA10003), 0x7F);
  EXPECT_EQ(IoReadWord(genesis, 0xA10002), 0x7F7F);
  IoWriteByte(genesis, 0xA10003, 0x00);
  EXPECT_EQ(IoReadByte(genesis, 0xA10003), 0x23);
  IoWriteWord(genesis, 0xA10002, 0x4000);  // bit 14 sets TH too
  EXPECT_EQ(IoReadByte(genesis, 0xA10002), 0x7F);
  // Port 2 holds a pad of its own, released until its keys are held.
  IoWriteByte(genesis, 0xA10005, 0x40);
  EXPECT_EQ(IoReadByte(genesis, 0xA10005), 0x7F);
  IoWriteByte(genesis, 0xA10005, 0x00);
  EXPECT_EQ(IoReadByte(genesis, 0xA10005), 0x33);
  EXPECT_EQ(IoReadWord(genesis, 0xA10004), 0x3333);
  // The control registers keep what is written to them.
  IoWriteByte(genesis, 0xA10009, 0x40);
  IoWriteWord(genesis, 0xA1000A, 0x0040);
  EXPECT_EQ(IoReadByte(genesis, 0xA10009), 0x40);
  EXPECT_EQ(IoReadWord(genesis, 0xA1000A), 0x40);
  EXPECT_EQ(IoReadByte(genesis, 0xA1000D), 0);
}

TEST_F(MemoryMapTest, BankRegisterTakesOneBitPerWrite) {
  const int bits[9] = {1, 0, 1, 1, 0, 0, 1, 0, 1};  // b0 ... b8
  for (int bit : bits) Z80BusWrite(genesis, 0x6000, static_cast<std::uint8_t>(bit | 0xFE));
  Z80BusWrite(genesis, 0x6001, 1);  // not the bank register
  EXPECT_EQ(genesis.z80Bank, 0b101001101);
}

TEST_F(MemoryMapTest, BankWindowReachesWorkRamAndIo) {
  genesis.z80Bank = 0x1FF;
  WriteBusByte(genesis, 0xFFFFFF, 0x5A);
  EXPECT_EQ(Z80BusRead(genesis, 0xFFFF), 0x5A);
  Z80BusWrite(genesis, 0x8000, 0x33);  // 68000 address 0xFF8000
  EXPECT_EQ(ReadBusByte(genesis, 0xFF8000), 0x33);

  genesis.z80Bank = 0x142;  // 0xA10000
  genesis.versionByte = 0xE0;
  EXPECT_EQ(Z80BusRead(genesis, 0x8001), 0xE0);

  genesis.z80Bank = 0;  // cartridge: readable, not writable
  genesis.imageBuffer[0x1234 ^ 1] = 0x77;
  EXPECT_EQ(Z80BusRead(genesis, 0x9234), 0x77);
  genesis.z80Bank = 0x7F;  // 0x3F8000: the image reaches the end of the cartridge space
  genesis.imageBuffer[0x3FFFFF ^ 1] = 0x66;
  EXPECT_EQ(Z80BusRead(genesis, 0xFFFF), 0x66);
  EXPECT_EQ(Z80BusRead(genesis, 0x2000), 0);  // nothing between its RAM and the FM chip
}

TEST_F(MemoryMapTest, TheZ80CannotReachTheVideoProcessor) {
  genesis.z80Bank = 0x180;  // 0xC00000
  const std::uint32_t before = genesis.vdp.state.registers[1];
  Z80BusWrite(genesis, 0x8004, 0x81);
  Z80BusWrite(genesis, 0x8004, 0x44);
  Z80BusWrite(genesis, 0x7F04, 0x81);
  EXPECT_EQ(genesis.vdp.state.registers[1], before);
}

TEST_F(MemoryMapTest, The68000SeesItsMapThroughInstructions) {
  imageEnd_[0] = 0xCA;  // file order: the last word of a 4 MB image
  imageEnd_[1] = 0xFE;
  Run68k({
      0x1039, 0x003F, 0xFFFF,          // move.b 0x3fffff,d0   (the image, to the end of 4 MB)
      0x3239, 0x003F, 0xFFFE,          // move.w 0x3ffffe,d1
      0x33FC, 0xBEEF, 0x00FF, 0x1234,  // move.w #0xbeef,0xff1234
      0x3439, 0x00E0, 0x1234,          // move.w 0xe01234,d2   (work RAM mirror)
      0x13FC, 0x0042, 0x0003, 0x0000,  // move.b #0x42,0x030000 (write dropped)
      0x1639, 0x0003, 0x0000,          // move.b 0x030000,d3   (reads the image)
      0x1839, 0x00A1, 0x0001,          // move.b 0xa10001,d4   (version byte)
      0x3A39, 0x0050, 0x0000,          // move.w 0x500000,d5   (reads 0)
  }, 400);
  EXPECT_EQ(D(0) & 0xFF, 0xFEu);
  EXPECT_EQ(D(1) & 0xFFFF, 0xCAFEu);
  EXPECT_EQ(D(2) & 0xFFFF, 0xBEEFu);
  EXPECT_EQ(D(3) & 0xFF, 0u);
  EXPECT_EQ(D(4) & 0xFF, 0xA1u);  // no region in the header: an overseas console
  EXPECT_EQ(D(5) & 0xFFFF, 0u);
}

TEST_F(MemoryMapTest, Z80SetUpRunsItsRamAndReachesTheBus) {
  // ld a,0x5a / ld (0x8000),a / halt, with the bank on work RAM
  genesis.z80Bank = 0x1FF;
  const std::uint8_t program[] = {0x3E, 0x5A, 0x32, 0x00, 0x80, 0x76};
  Run68k({});
  std::memcpy(genesis.z80Ram, program, sizeof program);
  z80_reset_cpu(genesis.z80);
  z80_run(genesis.z80, 100);
  EXPECT_EQ(ReadBusByte(genesis, 0xFF8000), 0x5A);
  IoWriteByte(genesis, 0xA11200, 0x00);  // reset: the Z80 starts over
  EXPECT_EQ(z80_read_reg(genesis.z80, kZ80RegPC), 0u);
  EXPECT_EQ(genesis.z80Reset, 1) << "and is held until the reset is let go";
  IoWriteWord(genesis, 0xA11200, 0x0100);
  EXPECT_EQ(genesis.z80Reset, 0);
}

TEST_F(MemoryMapTest, The68000ReachesThePsgBesideTheVideoPorts) {
  Run68k({
      0x13FC, 0x0090, 0x00C0, 0x0011,  // move.b #0x90,0xc00011  (tone 0 at full volume)
      0x33FC, 0x00B3, 0x00C0, 0x0010,  // move.w #0x00b3,0xc00010 (tone 1 attenuation 3)
      0x13FC, 0x00D5, 0x00C0, 0x0017,  // move.b #0xd5,0xc00017  (tone 2 attenuation 5)
      0x13FC, 0x00F0, 0x00C0, 0x0018,  // move.b #0xf0,0xc00018  (no PSG there)
  }, 200);
  EXPECT_EQ(genesis.sound.psg.registers[1], 0);
  EXPECT_EQ(genesis.sound.psg.registers[3], 3);
  EXPECT_EQ(genesis.sound.psg.registers[5], 5);
  EXPECT_EQ(genesis.sound.psg.registers[7], 15);
}

}  // namespace
