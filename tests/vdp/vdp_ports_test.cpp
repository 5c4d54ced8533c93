// Ports: the command protocol, data accesses, status and HV reads, registers.
#include "vdp_fixture.h"

namespace {

using Ports = VdpTest;

TEST_F(Ports, RegisterWriteLeavesHeldCommandWordHeld) {
  VdpWriteWord(0xC00004, 0x4000);
  EXPECT_EQ(vdp.state.pending, 1u);
  VdpWriteWord(0xC00004, 0x8144);
  EXPECT_EQ(vdp.state.registers[1], 0x44u);
  EXPECT_EQ(vdp.state.pending, 1u);
  // Data accesses and status reads do not drop it either.
  VdpReadWord(0xC00004);
  VdpReadWord(0xC00000);
  VdpWriteWord(0xC00000, 0x1111);
  EXPECT_EQ(vdp.state.pending, 1u);
  VdpWriteWord(0xC00004, 0x0000);
  EXPECT_EQ(vdp.state.pending, 0u);
  EXPECT_EQ(vdp.state.code, 1u);
  EXPECT_EQ(vdp.state.address, 0u);
}

TEST_F(Ports, FirstCommandWordAloneChangesNeitherCodeNorAddress) {
  Command(0xC000, 0x0000);
  vdp.state.address = 0x1234;
  VdpWriteWord(0xC00004, 0x4000);
  EXPECT_EQ(vdp.state.code, 3u);
  EXPECT_EQ(vdp.state.address, 0x1234u);
}

struct CommandCase {
  std::uint16_t first, second;
  std::uint32_t code, address;
};

TEST_F(Ports, CommandDecoding) {
  const CommandCase cases[] = {
      {0x4000, 0x0000, 1, 0x0000},  {0xC000, 0x0000, 3, 0x00},   {0x4000, 0x0010, 5, 0x00},
      {0x0000, 0x0020, 8, 0x00},    {0x7FFF, 0x0003, 1, 0xFFFF}, {0x0123, 0x0002, 0, 0x8123},
      {0xC07F, 0x0000, 3, 0x7F},    {0xFFFF, 0x0000, 3, 0x7F},   {0x0042, 0x0010, 4, 0x42},
      {0x4002, 0x0040, 1, 0x0002},  // second-word bit 6 is not part of the code
  };
  for (const CommandCase& c : cases) {
    Command(c.first, c.second);
    EXPECT_EQ(vdp.state.code, c.code) << std::hex << c.first << " " << c.second;
    EXPECT_EQ(vdp.state.address, c.address) << std::hex << c.first << " " << c.second;
  }
  // A code without a memory keeps the address.
  Command(0x0100, 0x0000);
  Command(0x4000, 0x0030);
  EXPECT_EQ(vdp.state.address, 0x100u);
  EXPECT_EQ(vdp.state.code, 13u);
}

TEST_F(Ports, WordWriteAtOddAddressSwapsBytes) {
  Command(0x7FFF, 0x0003);
  VdpWriteWord(0xC00000, 0x1234);
  EXPECT_EQ(VramWordAt(0xFFFE), 0x3412);
}

TEST_F(Ports, AutoIncrementAfterEveryAccess) {
  Reg(15, 2);
  VramWriteAt(0x1000);
  VdpWriteWord(0xC00000, 0x1234);
  VdpWriteWord(0xC00002, 0x5678);
  EXPECT_EQ(VramWordAt(0x1000), 0x1234);
  EXPECT_EQ(VramWordAt(0x1002), 0x5678);
  EXPECT_EQ(vdp.state.address, 0x1004u);

  Command(0x1000, 0x0000);  // VRAM read at 0x1000
  EXPECT_EQ(VdpReadWord(0xC00000), 0x1234);
  EXPECT_EQ(VdpReadWord(0xC00002), 0x5678);
  EXPECT_EQ(vdp.state.address, 0x1004u);
  // The address is never masked as a whole.
  Reg(15, 0xFF);
  vdp.state.address = 0xFFFFFF00u;
  VdpReadWord(0xC00000);
  EXPECT_EQ(vdp.state.address, 0xFFFFFFFFu);
}

TEST_F(Ports, ByteWritesStoreOnlyToVram) {
  Reg(15, 1);
  VramWriteAt(0x2000);
  VdpWriteByte(0xC00001, 0xAB);  // even address: low half of the host word
  VdpWriteByte(0xC00003, 0xCD);  // odd address: high half
  EXPECT_EQ(VramWordAt(0x2000), 0xCDAB);
  EXPECT_EQ(vdp.state.address, 0x2002u);

  Command(0xC000, 0x0000);  // CRAM write
  VdpWriteByte(0xC00000, 0x77);
  EXPECT_EQ(vdp.cram[0], 0);
  EXPECT_EQ(vdp.state.address, 1u);  // still advances
}

TEST_F(Ports, ReadsFollowTheCode) {
  Reg(15, 2);
  SetVramWord(0x0100, 0xBEEF);
  vdp.vsram[3] = 0x0155;
  vdp.cram[5] = 0x0ACE;

  Command(0x0100, 0x0000);
  EXPECT_EQ(VdpReadWord(0xC00000), 0xBEEF);
  Command(0x0006, 0x0010);
  EXPECT_EQ(VdpReadWord(0xC00000), 0x0155);
  Command(0x000A, 0x0020);
  EXPECT_EQ(VdpReadWord(0xC00000), 0x0ACE);
  // A write code reads 0 and still advances.
  Command(0x4100, 0x0000);
  EXPECT_EQ(VdpReadWord(0xC00000), 0);
  EXPECT_EQ(vdp.state.address, 0x102u);
}

TEST_F(Ports, CramAndVsramAccessesWrapInsideTheirMemories) {
  Reg(15, 2);
  Command(0xC07E, 0x0000);  // CRAM 0x7E
  VdpWriteWord(0xC00000, 0x0111);
  VdpWriteWord(0xC00000, 0x0222);  // address 0x80
  EXPECT_EQ(vdp.cram[63], 0x0111);
  EXPECT_EQ(vdp.cram[0], 0x0222);

  // An odd CRAM address holds a word across two entries; at the end it wraps.
  Command(0xC07F, 0x0000);
  VdpWriteWord(0xC00000, 0xABCD);
  EXPECT_EQ(vdp.cram[63] >> 8, 0xCD);
  EXPECT_EQ(vdp.cram[0] & 0xFF, 0xAB);
  Command(0x007F, 0x0020);
  EXPECT_EQ(VdpReadWord(0xC00000), 0xABCD);

  Command(0x404E, 0x0010);  // VSRAM 0x4E, the last entry
  VdpWriteWord(0xC00000, 0x0333);
  VdpWriteWord(0xC00000, 0x0444);  // 0x50: past the 80 bytes
  EXPECT_EQ(vdp.vsram[39], 0x0333);
  EXPECT_EQ(vdp.vsram[0], 0x0444);
  Command(0x007E, 0x0010);  // VSRAM read at 0x7E -> entry 63 % 40
  EXPECT_EQ(VdpReadWord(0xC00000), vdp.vsram[23]);

  Reg(15, 1);
  vdp.state.code = 1;
  vdp.state.address = 0x1FFFF;
  VdpWriteByte(0xC00000, 0x5A);
  EXPECT_EQ(VramByte(0xFFFF), 0x5A);
}

TEST_F(Ports, StatusFlagsToggleOnEveryRead) {
  EXPECT_EQ(VdpReadWord(0xC00004), 0x0128);
  EXPECT_EQ(VdpReadWord(0xC00006), 0x0200);
  EXPECT_EQ(VdpReadByte(0xC00004), 0x01);
  EXPECT_EQ(VdpReadByte(0xC00006), 0x02);
  EXPECT_EQ(VdpReadByte(0xC00005), 0x28);
  EXPECT_EQ(VdpReadByte(0xC00007), 0x00);
  // Timing flags pass through untouched.
  vdp.state.status = 0x0200 | kVdpStatusVInt | kVdpStatusVBlank;
  EXPECT_EQ(VdpReadWord(0xC00004), 0x01ACu);
}

TEST_F(Ports, HvPort) {
  vdp.state.hv = 0x1047F;
  EXPECT_EQ(VdpReadByte(0xC00008), 0x04);
  EXPECT_EQ(VdpReadByte(0xC00009), 0x7F);
  EXPECT_EQ(VdpReadWord(0xC00008), 0x047F);
}

TEST_F(Ports, UnlistedAddressesReadZeroAndIgnoreWrites) {
  vdp.state.code = 0;
  SetVramWord(0, 0x1234);
  EXPECT_EQ(VdpReadByte(0xC00000), 0);  // data-port bytes are not readable
  EXPECT_EQ(VdpReadByte(0xC0000A), 0);
  EXPECT_EQ(VdpReadWord(0xC00009), 0);
  EXPECT_EQ(VdpReadWord(0xC00020), 0);  // no mirrors
  EXPECT_EQ(vdp.state.address, 0u);

  vdp.state.code = 1;
  VdpWriteByte(0xC00004, 0x81);  // control-port bytes are ignored
  VdpWriteByte(0xC00011, 0x9F);  // no PSG here
  VdpWriteWord(0xC00001, 0x8144);
  VdpWriteWord(0xC00020, 0x8144);
  EXPECT_EQ(vdp.state.registers[1], 0u);
  EXPECT_EQ(vdp.state.pending, 0u);
  EXPECT_EQ(VramWordAt(0), 0x1234);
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

  // Indices 24-31 through the port and any larger index are ignored.
  const VdpState before = vdp.state;
  VdpWriteWord(0xC00004, 0x9812);
  VdpSetRegister(24, 0x12);
  VdpSetRegister(0xFFFFFFFF, 0x12);
  EXPECT_EQ(std::memcmp(&before, &vdp.state, sizeof before), 0);
  VdpSetRegister(7, 0x1F3);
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
  VdpWriteWord(0xC00004, 0x4000);
  vdp.state.hv = 0x5555;
  vdp.state.status = 0xFFFF;

  VdpReset();
  EXPECT_EQ(vdp.state.VRAM, vdp.vram);
  EXPECT_EQ(vdp.state.CRAM, vdp.cram);
  EXPECT_EQ(vdp.state.VSRAM, vdp.vsram);
  EXPECT_EQ(vdp.state.pending, 0u);
  EXPECT_EQ(vdp.state.dmaMode, 0u);
  EXPECT_EQ(vdp.state.hv, 0u);
  EXPECT_EQ(vdp.state.status, 0x0200u);
  EXPECT_EQ(vdp.state.planeABase, 0u);
  EXPECT_EQ(vdp.state.hscrollBase, 0u);
  EXPECT_EQ(vdp.state.registers[2], 0x30u);
  EXPECT_EQ(vdp.state.spriteTableBase, 0xF000u);
  EXPECT_EQ(vdp.state.windowLeft, 4u);
  EXPECT_EQ(vdp.state.code, 1u);
  EXPECT_EQ(vdp.state.address, 0x1234u);
  EXPECT_EQ(VramWordAt(0x40), 0x4444);
  EXPECT_EQ(vdp.cram[1], 0x0EEE);
}

}  // namespace
