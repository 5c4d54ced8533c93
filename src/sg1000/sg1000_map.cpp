// The SG-1000's Z80 memory map and ports.
#include "cpu/z80/z80.h"
#include "sound/sound.h"

#include "sg1000/sg1000.h"

namespace {

// The Z80's port handlers are called with the console's state.
std::uint8_t PortRead(void* context, std::uint16_t port) {
  Sg1000Console& console = *static_cast<Sg1000Console*>(context);
  switch (port & 0xFF) {
    case 0xBE: return TmsReadData(console.vdp);
    case 0xBF: return TmsReadStatus(console.vdp);
    case 0xC0:
    case 0xDC: return SgPadByteA(console);
    case 0xC1:
    case 0xDD: return SgPadByteB(console);
    default: return 0xFF;
  }
}

void PortWrite(void* context, std::uint16_t port, std::uint8_t value) {
  Sg1000Console& console = *static_cast<Sg1000Console*>(context);
  switch (port & 0xFF) {
    case 0x7E:
    case 0x7F: PsgWrite(console.psg, value); break;
    case 0xBE: TmsWriteData(console.vdp, value); break;
    case 0xBF: TmsWriteControl(console.vdp, value); break;
    default: break;
  }
}

}  // namespace

void SgSetUpZ80(Sg1000Console& console) {
  Z80& cpu = console.z80;
  std::uint8_t* block = console.block.data();
  std::uint8_t* ram = block + kSgRamStart;
  z80_set_handler_context(cpu, &console);
  z80_clear_maps(cpu);
  // The cartridge, up to 48 KB: read and executed, never written (writes
  // are dropped); past the image's end it reads 0xFF.
  z80_fetch_pages(cpu, 0x0000, kSgImageWindow - 1, block);
  z80_read_pages(cpu, 0x0000, kSgImageWindow - 1, block);
  // The 8 KB of RAM at 0xC000 and its mirror at 0xE000, as plain memory pages.
  for (std::uint32_t mirror = kSgRamStart; mirror < 0x10000; mirror += kSgRamSize) {
    z80_fetch_pages(cpu, mirror, mirror + kSgRamSize - 1, ram);
    z80_read_pages(cpu, mirror, mirror + kSgRamSize - 1, ram);
    z80_write_pages(cpu, mirror, mirror + kSgRamSize - 1, ram);
  }
  z80_port_reader(cpu, PortRead);
  z80_port_writer(cpu, PortWrite);
  z80_close_maps(cpu);
  z80_reset_cpu(cpu);
}
