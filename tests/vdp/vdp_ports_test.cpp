// Ports: the command protocol, data accesses, byte accesses, registers.
#include "vdp_fixture.h"

namespace {

using Ports = VdpTest;

TEST_F(Ports, FirstWordSetsAddressAndCodeAtOnce) {
  Command(0xC000, 0x0010);  // code 7, address 0
  VdpWriteWord(vdp, 0xC00004, 0x5234);
  EXPECT_EQ(vdp.state.pending, 1u);
  EXPECT_EQ(vdp.state.code, 5u);  // bits 1-0 from the first word, 3-2 kept
  EXPECT_EQ(vdp.state.address, 0x1234u);
  // While a first word is held, a register-like word is the second word.
  VdpWriteWord(vdp, 0xC00004, 0x8001);
  EXPECT_EQ(vdp.state.pending, 0u);
  EXPECT_EQ(vdp.state.registers[0], 0u);
  EXPECT_EQ(vdp.state.code, 1u);
  EXPECT_EQ(vdp.state.address, 0x5234u);
}

TEST_F(Ports, DataAccessesAndStatusReadsEndAHalfWrittenCommand) {
  for (int access = 0; access < 3; ++access) {
    Command(0x4000, 0x0000);
    VdpWriteWord(vdp, 0xC00004, 0x5000);  // VRAM write at 0x1000, half written
    switch (access) {
      case 0:
        VdpWriteWord(vdp, 0xC00000, 0x5678);  // lands at 0x1000
        EXPECT_EQ(VramWordAt(0x1000), 0x5678);
        break;
      case 1:
        VdpReadWord(vdp, 0xC00000);
        break;
      default:
        VdpReadWord(vdp, 0xC00004);
        break;
    }
    EXPECT_EQ(vdp.state.pending, 0u) << access;
    // So the next word starts a new command.
    Command(0x6000, 0x0000);
    EXPECT_EQ(vdp.state.address, 0x2000u) << access;
  }
}

TEST_F(Ports, RegisterWritesChangeTheCodeSoDataGoesNowhere) {
  VramWriteAt(0x2000);
  VdpWriteWord(vdp, 0xC00004, 0x83FF);
  EXPECT_EQ(vdp.state.registers[3], 0xFFu);
  EXPECT_EQ(vdp.state.code, 2u);
  EXPECT_EQ(vdp.state.pending, 0u);
  VdpWriteWord(vdp, 0xC00000, 0x1234);
  for (std::uint16_t w : vdp.vram) ASSERT_EQ(w, 0);
}

struct CommandCase {
  std::uint16_t first, second;
  std::uint32_t code, address;
};

TEST_F(Ports, CommandDecoding) {
  const CommandCase cases[] = {
      {0x4000, 0x0000, 1, 0x0000},  {0xC000, 0x0000, 3, 0x00},   {0x4000, 0x0010, 5, 0x00},
      {0x0000, 0x0020, 8, 0x00},    {0x7FFF, 0x0003, 1, 0xFFFF}, {0x0123, 0x0002, 0, 0x8123},
      {0xC07F, 0x0000, 3, 0x7F},    {0xFFFF, 0x0000, 3, 0x3FFF}, {0x0042, 0x0010, 4, 0x42},
      {0x4002, 0x0040, 1, 0x0002},  // second-word bit 6 is not part of the code
      {0x0100, 0x0030, 12, 0x0100},
  };
  for (const CommandCase& c : cases) {
    Command(c.first, c.second);
    EXPECT_EQ(vdp.state.code, c.code) << std::hex << c.first << " " << c.second;
    EXPECT_EQ(vdp.state.address, c.address) << std::hex << c.first << " " << c.second;
  }
}

TEST_F(Ports, WordWriteAtOddAddressSwapsBytes) {
  Command(0x7FFF, 0x0003);
  VdpWriteWord(vdp, 0xC00000, 0x1234);
  EXPECT_EQ(VramWordAt(0xFFFE), 0x3412);
}

TEST_F(Ports, AutoIncrementAfterEveryAccess) {
  Reg(15, 2);
  VramWriteAt(0x1000);
  VdpWriteWord(vdp, 0xC00000, 0x1234);
  VdpWriteWord(vdp, 0xC00002, 0x5678);
  EXPECT_EQ(VramWordAt(0x1000), 0x1234);
  EXPECT_EQ(VramWordAt(0x1002), 0x5678);
  EXPECT_EQ(vdp.state.address, 0x1004u);

  Command(0x1000, 0x0000);  // VRAM read at 0x1000
  EXPECT_EQ(VdpReadWord(vdp, 0xC00000), 0x1234);
  EXPECT_EQ(VdpReadWord(vdp, 0xC00002), 0x5678);
  EXPECT_EQ(vdp.state.address, 0x1004u);
  // The address is never masked as a whole.
  Reg(15, 0xFF);
  vdp.state.address = 0xFFFFFF00u;
  VdpReadWord(vdp, 0xC00000);
  EXPECT_EQ(vdp.state.address, 0xFFFFFFFFu);
}

TEST_F(Ports, ByteAccessesUseTheWholeWord) {
  // A byte write is a word of two equal bytes, whatever the port's half.
  Reg(15, 2);
  VramWriteAt(0x2000);
  VdpWriteByte(vdp, 0xC00001, 0xAB);
  VdpWriteByte(vdp, 0xC00002, 0xCD);
  EXPECT_EQ(VramWordAt(0x2000), 0xABAB);
  EXPECT_EQ(VramWordAt(0x2002), 0xCDCD);
  Command(0xC000, 0x0000);
  VdpWriteByte(vdp, 0xC00000, 0x07);
  EXPECT_EQ(vdp.cram[0], 0x0707);
  VdpWriteByte(vdp, 0xC00005, 0x81);  // control port: register 1 = 0x81
  EXPECT_EQ(vdp.state.registers[1], 0x81u);
  // A byte read takes its half of the word the port gives.
  Command(0x2000, 0x0000);
  SetVramWord(0x2000, 0x1234);
  SetVramWord(0x2002, 0x5678);
  EXPECT_EQ(VdpReadByte(vdp, 0xC00000), 0x12);
  EXPECT_EQ(VdpReadByte(vdp, 0xC00001), 0x78);
}

TEST_F(Ports, ReadsFollowTheCode) {
  Reg(15, 2);
  SetVramWord(0x0100, 0xBEEF);
  vdp.vsram[3] = 0x0155;
  vdp.cram[5] = 0x0ACE;

  Command(0x0100, 0x0000);
  EXPECT_EQ(VdpReadWord(vdp, 0xC00000), 0xBEEF);
  Command(0x0006, 0x0010);
  EXPECT_EQ(VdpReadWord(vdp, 0xC00000), 0x0155);
  Command(0x000A, 0x0020);
  EXPECT_EQ(VdpReadWord(vdp, 0xC00000), 0x0ACE);
  // A write code reads 0 and still advances.
  Command(0x4100, 0x0000);
  EXPECT_EQ(VdpReadWord(vdp, 0xC00000), 0);
  EXPECT_EQ(vdp.state.address, 0x102u);
}

TEST_F(Ports, CramAndVsramAccessesWrapInsideTheirMemories) {
  Reg(15, 2);
  Command(0xC07E, 0x0000);  // CRAM 0x7E
  VdpWriteWord(vdp, 0xC00000, 0x0111);
  VdpWriteWord(vdp, 0xC00000, 0x0222);  // address 0x80
  EXPECT_EQ(vdp.cram[63], 0x0111);
  EXPECT_EQ(vdp.cram[0], 0x0222);

  // An odd CRAM address holds a word across two entries; at the end it wraps.
  Command(0xC07F, 0x0000);
  VdpWriteWord(vdp, 0xC00000, 0xABCD);
  EXPECT_EQ(vdp.cram[63] >> 8, 0xCD);
  EXPECT_EQ(vdp.cram[0] & 0xFF, 0xAB);
  Command(0x007F, 0x0020);
  EXPECT_EQ(VdpReadWord(vdp, 0xC00000), 0xABCD);

  Command(0x404E, 0x0010);  // VSRAM 0x4E, the last entry
  VdpWriteWord(vdp, 0xC00000, 0x0333);
  VdpWriteWord(vdp, 0xC00000, 0x0444);  // 0x50: past the 80 bytes
  EXPECT_EQ(vdp.vsram[39], 0x0333);
  EXPECT_EQ(vdp.vsram[0], 0x0444);
  Command(0x007E, 0x0010);  // VSRAM read at 0x7E -> entry 63 % 40
  EXPECT_EQ(VdpReadWord(vdp, 0xC00000), vdp.vsram[23]);

  Reg(15, 1);
  vdp.state.code = 1;
  vdp.state.address = 0x1FFFE;
  VdpWriteWord(vdp, 0xC00000, 0x5AA5);
  EXPECT_EQ(VramWordAt(0xFFFE), 0x5AA5);
}

TEST_F(Ports, UnlistedAddressesReadZeroAndIgnoreWrites) {
  vdp.state.code = 1;
  SetVramWord(0, 0x1234);
  EXPECT_EQ(VdpReadByte(vdp, 0xC00010), 0);
  EXPECT_EQ(VdpReadWord(vdp, 0xC0001E), 0);
  EXPECT_EQ(VdpReadWord(vdp, 0xC00020), 0);  // no mirrors
  VdpWriteByte(vdp, 0xC00011, 0x9F);  // the PSG's port is not the chip's
  VdpWriteWord(vdp, 0xC00008, 0x8144);
  VdpWriteWord(vdp, 0xC00020, 0x8144);
  EXPECT_EQ(vdp.state.registers[1], 0u);
  EXPECT_EQ(vdp.state.pending, 0u);
  EXPECT_EQ(VramWordAt(0), 0x1234);
  EXPECT_EQ(vdp.state.address, 0u);
}

TEST_F(Ports, RegisterSettersDeriveTableBases) {
  Reg(2, 0xFF);
  Reg(3, 0xFF);
  Reg(4, 0xFF);
  Reg(5, 0xFF);
  Reg(13, 0xFF);
  EXPECT_EQ(vdp.state.planeABase, 0xE000u);
  EXPECT_EQ(vdp.state.windowBase, 0xF800u);
  EXPECT_EQ(vdp.state.planeBBase, 0xE000u);
  EXPECT_EQ(vdp.state.spriteTableBase, 0xFE00u);
  EXPECT_EQ(vdp.state.hscrollBase, 0xFC00u);
  // In the 40-cell mode the window's table lies on 4 KB and the sprite
  // table on 1 KB; back in the 32-cell mode the registers' bits count again.
  Reg(12, 0x81);
  EXPECT_EQ(vdp.state.windowBase, 0xF000u);
  EXPECT_EQ(vdp.state.spriteTableBase, 0xFC00u);
  Reg(12, 0x00);
  EXPECT_EQ(vdp.state.windowBase, 0xF800u);
  EXPECT_EQ(vdp.state.spriteTableBase, 0xFE00u);

  // Indices 24-31 through the port and any larger index are ignored.
  const VdpState before = vdp.state;
  VdpWriteWord(vdp, 0xC00004, 0x9812);
  VdpSetRegister(vdp, 24, 0x12);
  VdpSetRegister(vdp, 0xFFFFFFFF, 0x12);
  EXPECT_EQ(std::memcmp(before.registers, vdp.state.registers, sizeof before.registers), 0);
  EXPECT_EQ(before.planeABase, vdp.state.planeABase);
  VdpSetRegister(vdp, 7, 0x1F3);
  EXPECT_EQ(vdp.state.registers[7], 0xF3u);
}

struct WindowCase {
  std::uint32_t reg12, reg17, reg18;
  std::uint32_t left, right, top, bottom;
};

TEST_F(Ports, WindowBounds) {
  const WindowCase cases[] = {
      {0x81, 0x02, 0x00, 0, 3, 0, 27},  {0x81, 0x82, 0x85, 4, 39, 5, 27}, {0x00, 0x82, 0x05, 4, 31, 0, 4},
      {0x81, 0x00, 0x9F, 0, 39, 0, 27}, {0x00, 0x00, 0x9C, 0, 31, 0, 27}, {0x81, 0x9F, 0x1F, 62, 39, 0, 30},
  };
  for (const WindowCase& c : cases) {
    Reg(12, c.reg12);
    Reg(17, c.reg17);
    Reg(18, c.reg18);
    EXPECT_EQ(vdp.state.windowLeft, c.left) << std::hex << c.reg17;
    EXPECT_EQ(vdp.state.windowRight, c.right) << std::hex << c.reg17;
    EXPECT_EQ(vdp.state.windowTop, c.top) << std::hex << c.reg18;
    EXPECT_EQ(vdp.state.windowBottom, c.bottom) << std::hex << c.reg18;
  }
  // Switching the screen width recomputes the columns from register 17.
  Reg(12, 0x00);
  Reg(17, 0x84);
  EXPECT_EQ(vdp.state.windowRight, 31u);
  Reg(12, 0x01);
  EXPECT_EQ(vdp.state.windowRight, 39u);
  EXPECT_EQ(vdp.state.windowLeft, 8u);
}

TEST_F(Ports, ResetKeepsRegistersMemoriesAndLatches) {
  Reg(2, 0x30);
  Reg(5, 0x78);
  Reg(13, 0x3F);
  Reg(17, 0x82);
  Reg(15, 2);
  SetVramWord(0x40, 0x4444);
  vdp.cram[1] = 0x0EEE;
  VramWriteAt(0x1234);
  vdp.state.dmaMode = 2;
  VdpWriteWord(vdp, 0xC00004, 0x4000);
  vdp.state.hv = 0x5555;
  vdp.state.status = 0xFFFF;
  vdp.state.hintPending = 1;

  VdpReset(vdp);
  EXPECT_EQ(vdp.state.VRAM, vdp.vram);
  EXPECT_EQ(vdp.state.CRAM, vdp.cram);
  EXPECT_EQ(vdp.state.VSRAM, vdp.vsram);
  EXPECT_EQ(vdp.state.pending, 0u);
  EXPECT_EQ(vdp.state.dmaMode, 0u);
  EXPECT_EQ(vdp.state.hv, 0u);
  EXPECT_EQ(vdp.state.status, 0x0200u);
  EXPECT_EQ(vdp.state.hintPending, 0u);
  EXPECT_EQ(Level(), 0);
  EXPECT_EQ(vdp.state.planeABase, 0u);
  EXPECT_EQ(vdp.state.hscrollBase, 0u);
  EXPECT_EQ(vdp.state.registers[2], 0x30u);
  EXPECT_EQ(vdp.state.spriteTableBase, 0xF000u);
  EXPECT_EQ(vdp.state.windowLeft, 4u);
  EXPECT_EQ(vdp.state.code, 1u);
  EXPECT_EQ(vdp.state.address, 0x0000u);  // the held first word's
  EXPECT_EQ(VramWordAt(0x40), 0x4444);
  EXPECT_EQ(vdp.cram[1], 0x0EEE);
}

}  // namespace
