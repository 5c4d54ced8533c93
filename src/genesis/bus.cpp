// The Genesis bus: cartridge image, work RAM and the I/O registers as the
// 68000, the Z80's bank window and the video processor's DMA reach them.
#include <cstring>

#include "genesis/genesis.h"

namespace {

// Returns the word at offset exactly as it lies in the buffer, with no swap, since the buffers
// already hold host-order words. memcpy lets an odd offset be read without an aligned load.
std::uint16_t HostWord(const std::uint8_t* base, std::uint32_t offset) {
  std::uint16_t word;
  std::memcpy(&word, base + offset, 2);
  return word;
}

// While the reset line is held the Z80 stays in its reset state and does not
// run; the FM chip shares the line and is reset when it goes low.
void SetZ80Reset(GenesisConsole& genesis, bool held) {
  // The Z80 is reset again on every write that holds the line. The FM chip is reset only on the
  // change from running to held, after sound is brought up to the present so samples already due
  // use the old state.
  if (held) {
    z80_reset_cpu(genesis.z80);
    if (!genesis.z80Reset) {
      GenesisSoundToNow(genesis);
      Ym2612Reset(genesis.sound.fm);
    }
  }
  genesis.z80Reset = held ? 1 : 0;
}

// Both bounds are inclusive, and unmapped RAM never matches, so the cartridge image shows through.
bool InCartridgeRam(const GenesisConsole& genesis, std::uint32_t address) {
  const CartridgeRam& ram = genesis.cartRam;
  return ram.mapped && address >= ram.start && address <= ram.end;
}

}  // namespace

std::uint8_t ReadBusByte(GenesisConsole& genesis, std::uint32_t address) {
  // Work RAM is 64 KB, so the mask repeats it through the whole range from 0xE00000 up. Flipping
  // bit 0 picks the byte because the buffers hold each word in host order.
  if (address >= 0xE00000) return genesis.workRam[(address ^ 1) & 0xFFFF];
  if (address < kCartridgeSpaceEnd) {
    // The RAM check comes first, so mapped RAM hides the image bytes at the same addresses.
    if (InCartridgeRam(genesis, address)) return CartridgeRamReadByte(genesis, address);
    return genesis.imageBuffer[address ^ 1];
  }
  // Addresses outside work RAM and cartridge space read 0 here.
  return 0;
}

std::uint16_t ReadBusWord(GenesisConsole& genesis, std::uint32_t address) {
  if (address >= 0xE00000) return HostWord(genesis.workRam, address & 0xFFFE);
  if (address < kCartridgeSpaceEnd) {
    // A word that touches RAM on either byte is built one byte at a time. A byte outside the RAM
    // range still comes from the image, because CartridgeRamReadByte falls back to it.
    if (InCartridgeRam(genesis, address) || InCartridgeRam(genesis, address + 1)) {
      return static_cast<std::uint16_t>(CartridgeRamReadByte(genesis, address) << 8 |
                                        CartridgeRamReadByte(genesis, address + 1));
    }
    // The image is read at the address as it comes (an odd address reads the
    // bytes across two words); the last word of the buffer stays inside it.
    return HostWord(genesis.imageBuffer, address < 0x3FFFFF ? address : 0x3FFFFE);
  }
  return 0;
}

void WriteBusByte(GenesisConsole& genesis, std::uint32_t address, std::uint8_t byte) {
  // Only work RAM takes byte writes here; any other address is ignored.
  if (address >= 0xE00000) genesis.workRam[(address ^ 1) & 0xFFFF] = byte;
}

std::uint8_t IoReadByte(GenesisConsole& genesis, std::uint32_t address) {
  if (address >= 0xA00000 && address <= 0xA07FFF) {
    // The Z80 window is reached only while the 68000 holds the Z80 bus; otherwise reads give 0 and
    // writes are dropped.
    return genesis.z80BusGranted ? Z80BusRead(genesis, static_cast<std::uint16_t>(address & 0x7FFF)) : 0;
  }
  switch (address) {
    case 0xA10001: return genesis.versionByte;
    case 0xA10002:
    case 0xA10003: return PadReadData(genesis, 0);
    case 0xA10004:
    case 0xA10005: return PadReadData(genesis, 1);
    case 0xA10009: return genesis.pads[0].control;
    case 0xA1000B: return genesis.pads[1].control;
    case 0xA1000D: return genesis.extControl;
    // Reads 0 while the bus is granted and 1 while it is not.
    case 0xA11100: return genesis.z80BusGranted ? 0 : 1;
    default: return 0;
  }
}

std::uint16_t IoReadWord(GenesisConsole& genesis, std::uint32_t address) {
  switch (address) {
    // The pad byte appears in both halves of the word, for example 0x7F gives 0x7F7F.
    case 0xA10002: return static_cast<std::uint16_t>(PadReadData(genesis, 0) * 0x0101);
    case 0xA10004: return static_cast<std::uint16_t>(PadReadData(genesis, 1) * 0x0101);
    case 0xA10008: return genesis.pads[0].control;
    case 0xA1000A: return genesis.pads[1].control;
    case 0xA1000C: return genesis.extControl;
    // The word form reports the same state in bit 8.
    case 0xA11100: return genesis.z80BusGranted ? 0 : 0x0100;
    default: return 0;
  }
}

void IoWriteByte(GenesisConsole& genesis, std::uint32_t address, std::uint8_t byte) {
  if (address >= 0xA00000 && address <= 0xA07FFF) {
    if (genesis.z80BusGranted) Z80BusWrite(genesis, static_cast<std::uint16_t>(address & 0x7FFF), byte);
    return;
  }
  switch (address) {
    case 0xA10002:
    case 0xA10003: PadWriteData(genesis, 0, byte); break;
    case 0xA10004:
    case 0xA10005: PadWriteData(genesis, 1, byte); break;
    case 0xA10009: genesis.pads[0].control = byte; break;
    case 0xA1000B: genesis.pads[1].control = byte; break;
    case 0xA1000D: genesis.extControl = byte; break;
    case 0xA11100: genesis.z80BusGranted = byte & 1; break;
    // A clear bit 0 holds the Z80 in reset, and a set bit releases it.
    case 0xA11200: SetZ80Reset(genesis, !(byte & 1)); break;
    case 0xA130F1: CartridgeRamSwitch(genesis, byte); break;
    case 0xA12000: ScdWriteControl(genesis.segaCd, byte); break;
    default: break;
  }
}

void IoWriteWord(GenesisConsole& genesis, std::uint32_t address, std::uint16_t word) {
  switch (address) {
    // Only the select bit is passed on: bit 6 of either byte gives 0x40, and all other bits are
    // dropped.
    case 0xA10002: PadWriteData(genesis, 0, (word & 0x4040) ? 0x40 : 0x00); break;
    case 0xA10004: PadWriteData(genesis, 1, (word & 0x4040) ? 0x40 : 0x00); break;
    case 0xA10008: genesis.pads[0].control = static_cast<std::uint8_t>(word); break;
    case 0xA1000A: genesis.pads[1].control = static_cast<std::uint8_t>(word); break;
    case 0xA1000C: genesis.extControl = static_cast<std::uint8_t>(word); break;
    case 0xA11100: genesis.z80BusGranted = (word >> 8) & 1; break;
    case 0xA11200: SetZ80Reset(genesis, !(word & 0x0100)); break;
    case 0xA130F0: CartridgeRamSwitch(genesis, static_cast<std::uint8_t>(word)); break;
    case 0xA12000:
      ScdWriteControl(genesis.segaCd, static_cast<std::uint8_t>(word >> 8));
      // A set bit 0 also raises interrupt 2 on the SegaCD unit, after the control byte is written.
      if (word & 1) ScdRaiseInterrupt(genesis.segaCd, 2);
      break;
    default: break;
  }
}
