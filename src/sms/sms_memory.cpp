// The Z80's memory map: the cartridge image in three 16 KB slots (the first
// 1 KB always on bank 0), the cartridge's own RAM that can take slot 2's
// place (its writes counted, so the front end knows when to keep it), the
// paging registers at the top of work RAM, and the work RAM mirrored every
// 8 KB.
//
// The image is read only: writes to it are dropped, so a stray write never
// changes the program. The maps never reach past the image: a page of the
// address space with no image bytes behind it reads 0xFF (fetches too); the
// one page where the image ends is served by a handler, with a padded copy
// for opcode fetches.
#include <algorithm>
#include <cstring>

#include "cpu/z80/z80.h"

#include "sms/sms.h"

namespace {

constexpr std::uint32_t kPage = 256;
constexpr std::uint32_t kSlotSize = 0x4000;
constexpr std::uint32_t kFixedEnd = 0x0400;   // 0x0000-0x03FF stays on bank 0
constexpr std::uint32_t kImageEnd = 0xC000;   // the image window ends here
constexpr std::uint32_t kRamMask = kSmsRamSize - 1;
// Register 0xFFFC: bit 3 puts the cartridge's RAM in slot 2, bit 2 picks its bank.
constexpr std::uint8_t kCartRamInSlot2 = 0x08;
constexpr std::uint8_t kCartRamBank = 0x04;

std::uint32_t ImageSize(const SmsConsole& console) { return static_cast<std::uint32_t>(console.image.size()); }

// Where the image page holding the end of the image starts (the image size
// when it ends on a page boundary: then there is no such page).
std::uint32_t TailStart(const SmsConsole& console) { return ImageSize(console) & ~(kPage - 1); }

// The image offset behind a Z80 address of 0x0000-0xBFFF.
std::uint32_t ImageOffset(const SmsConsole& console, std::uint16_t address) {
  if (address < kFixedEnd) return address;
  return console.slotBank[address / kSlotSize] + (address & (kSlotSize - 1));
}

// The Z80's handlers are called with the console's state.
std::uint8_t TailRead(void* context, std::uint16_t address) {
  const SmsConsole& console = *static_cast<const SmsConsole*>(context);
  const std::uint32_t offset = ImageOffset(console, address);
  return offset < ImageSize(console) ? console.image[offset] : 0xFF;
}

void RamWriteHandler(void* context, std::uint16_t address, std::uint8_t value) {
  SmsRamWrite(*static_cast<SmsConsole*>(context), address, value);
}

// The bank of the cartridge's RAM that slot 2 shows.
std::uint8_t* CartRamBank(SmsConsole& console) {
  return console.cartRam.data() + ((console.cartRamControl & kCartRamBank) ? kSlotSize : 0);
}

void CartRamWriteHandler(void* context, std::uint16_t address, std::uint8_t value) {
  SmsConsole& console = *static_cast<SmsConsole*>(context);
  CartRamBank(console)[address & (kSlotSize - 1)] = value;
  ++console.cartRamWrites;
}

std::uint8_t PortReadHandler(void* context, std::uint16_t port) {
  return SmsPortRead(*static_cast<SmsConsole*>(context), port);
}

void PortWriteHandler(void* context, std::uint16_t port, std::uint8_t value) {
  SmsPortWrite(*static_cast<SmsConsole*>(context), port, value);
}

// Maps the whole pages low..high (inclusive) onto the image from offset on,
// as far as the image goes.
void MapImage(SmsConsole& console, std::uint32_t low, std::uint32_t high, std::uint64_t offset) {
  Z80& cpu = console.z80;
  const std::uint64_t size = ImageSize(console);
  const std::uint64_t pages = high / kPage - low / kPage + 1;
  const std::uint64_t whole = offset >= size ? 0 : std::min<std::uint64_t>(pages, (size - offset) / kPage);
  if (whole > 0) {
    std::uint8_t* memory = console.image.data() + offset;
    const auto last = static_cast<std::uint32_t>(low + whole * kPage - 1);
    z80_fetch_pages(cpu, low, last, memory);
    z80_read_pages(cpu, low, last, memory);
    z80_write_pages(cpu, low, last, nullptr);
  }
  std::uint32_t page = static_cast<std::uint32_t>(low + whole * kPage);
  if (page > high) return;
  if (offset + whole * kPage < size) {  // the image ends inside this page
    z80_fetch_pages(cpu, page, page + kPage - 1, console.tailPage);
    z80_read_region(cpu, page, page + kPage - 1, TailRead);
    z80_write_pages(cpu, page, page + kPage - 1, nullptr);
    page += kPage;
  }
  if (page <= high) {
    z80_fetch_pages(cpu, page, high, nullptr);
    z80_read_pages(cpu, page, high, nullptr);
    z80_write_pages(cpu, page, high, nullptr);
  }
}

void MapSlot(SmsConsole& console, int slot) {
  Z80& cpu = console.z80;
  const std::uint32_t start = static_cast<std::uint32_t>(slot) * kSlotSize;
  if (slot == 2 && (console.cartRamControl & kCartRamInSlot2)) {
    // The cartridge's RAM, one of its two 16 KB banks, in place of the image.
    const std::uint8_t* ram = CartRamBank(console);
    z80_fetch_pages(cpu, start, start + kSlotSize - 1, ram);
    z80_read_pages(cpu, start, start + kSlotSize - 1, ram);
    z80_write_region(cpu, start, start + kSlotSize - 1, CartRamWriteHandler);
    console.cartRamPresent = true;
    return;
  }
  const std::uint32_t skip = slot == 0 ? kFixedEnd : 0;
  MapImage(console, start + skip, start + kSlotSize - 1, std::uint64_t{console.slotBank[slot]} + skip);
}

void SelectBank(SmsConsole& console, int slot, std::uint8_t bank) {
  console.slotBank[slot] = bank * kSlotSize;
  MapSlot(console, slot);
}

}  // namespace

std::uint8_t SmsRamRead(const SmsConsole& console, std::uint16_t address) { return console.ram[address & kRamMask]; }

void SmsRamWrite(SmsConsole& console, std::uint16_t address, std::uint8_t value) {
  const std::uint32_t offset = address & kRamMask;
  console.ram[offset] = value;
  // The cartridge's paging registers answer to their full addresses only:
  // clearing work RAM through its 0xC000 copy never moves a slot.
  switch (address) {
    case 0xFFFC:
      console.cartRamControl = value;
      MapSlot(console, 2);
      break;
    case 0xFFFD: SelectBank(console, 0, value); break;
    case 0xFFFE: SelectBank(console, 1, value); break;
    case 0xFFFF: SelectBank(console, 2, value); break;
    default: break;
  }
}

void SmsMapMemory(SmsConsole& console) {
  Z80& cpu = console.z80;
  z80_set_handler_context(cpu, &console);
  z80_clear_maps(cpu);

  const std::uint32_t tail = TailStart(console);
  std::memset(console.tailPage, 0xFF, sizeof console.tailPage);
  if (ImageSize(console) > tail) std::memcpy(console.tailPage, console.image.data() + tail, ImageSize(console) - tail);
  MapImage(console, 0, kFixedEnd - 1, 0);
  for (int slot = 0; slot < 3; ++slot) MapSlot(console, slot);

  // Work RAM, twice. Reads give the same bytes as SmsRamRead straight from
  // memory; writes go through SmsRamWrite only on the page holding the
  // paging registers (0xFF00-0xFFFF).
  std::uint8_t* ram = console.ram.data();
  for (std::uint32_t mirror = kImageEnd; mirror <= 0xE000; mirror += kSmsRamSize) {
    const std::uint32_t last = mirror + kSmsRamSize - 1;
    z80_fetch_pages(cpu, mirror, last, ram);
    z80_read_pages(cpu, mirror, last, ram);
    z80_write_pages(cpu, mirror, last, ram);
  }
  z80_write_region(cpu, 0x10000 - kPage, 0xFFFF, RamWriteHandler);

  z80_port_reader(cpu, PortReadHandler);
  z80_port_writer(cpu, PortWriteHandler);
  z80_close_maps(cpu);
}
