// The Z80's memory map: the cartridge image in three 16 KB slots (the first
// 1 KB always on bank 0), the cartridge's own RAM that can take slot 2's
// place, the paging registers at the top of work RAM, and the work RAM
// mirrored every 8 KB.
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

std::uint32_t ImageSize() { return static_cast<std::uint32_t>(sms.image.size()); }

// Where the image page holding the end of the image starts (the image size
// when it ends on a page boundary: then there is no such page).
std::uint32_t TailStart() { return ImageSize() & ~(kPage - 1); }

// The image offset behind a Z80 address of 0x0000-0xBFFF.
std::uint32_t ImageOffset(std::uint16_t address) {
  if (address < kFixedEnd) return address;
  return sms.slotBank[address / kSlotSize] + (address & (kSlotSize - 1));
}

std::uint8_t TailRead(std::uint16_t address) {
  const std::uint32_t offset = ImageOffset(address);
  return offset < ImageSize() ? sms.image[offset] : 0xFF;
}

// Maps the whole pages low..high (inclusive) onto the image from offset on,
// as far as the image goes.
void MapImage(std::uint32_t low, std::uint32_t high, std::uint64_t offset) {
  const std::uint64_t size = ImageSize();
  const std::uint64_t pages = high / kPage - low / kPage + 1;
  const std::uint64_t whole = offset >= size ? 0 : std::min<std::uint64_t>(pages, (size - offset) / kPage);
  if (whole > 0) {
    std::uint8_t* memory = sms.image.data() + offset;
    const auto last = static_cast<std::uint32_t>(low + whole * kPage - 1);
    z80_fetch_pages(low, last, memory);
    z80_read_pages(low, last, memory);
    z80_write_pages(low, last, nullptr);
  }
  std::uint32_t page = static_cast<std::uint32_t>(low + whole * kPage);
  if (page > high) return;
  if (offset + whole * kPage < size) {  // the image ends inside this page
    z80_fetch_pages(page, page + kPage - 1, sms.tailPage);
    z80_read_region(page, page + kPage - 1, TailRead);
    z80_write_pages(page, page + kPage - 1, nullptr);
    page += kPage;
  }
  if (page <= high) {
    z80_fetch_pages(page, high, nullptr);
    z80_read_pages(page, high, nullptr);
    z80_write_pages(page, high, nullptr);
  }
}

void MapSlot(int slot) {
  const std::uint32_t start = static_cast<std::uint32_t>(slot) * kSlotSize;
  if (slot == 2 && (sms.cartRamControl & kCartRamInSlot2)) {
    // The cartridge's RAM, one of its two 16 KB banks, in place of the image.
    std::uint8_t* ram = sms.cartRam.data() + ((sms.cartRamControl & kCartRamBank) ? kSlotSize : 0);
    z80_fetch_pages(start, start + kSlotSize - 1, ram);
    z80_read_pages(start, start + kSlotSize - 1, ram);
    z80_write_pages(start, start + kSlotSize - 1, ram);
    return;
  }
  const std::uint32_t skip = slot == 0 ? kFixedEnd : 0;
  MapImage(start + skip, start + kSlotSize - 1, std::uint64_t{sms.slotBank[slot]} + skip);
}

void SelectBank(int slot, std::uint8_t bank) {
  sms.slotBank[slot] = bank * kSlotSize;
  MapSlot(slot);
}

}  // namespace

std::uint8_t SmsRamRead(std::uint16_t address) { return sms.ram[address & kRamMask]; }

void SmsRamWrite(std::uint16_t address, std::uint8_t value) {
  const std::uint32_t offset = address & kRamMask;
  sms.ram[offset] = value;
  // The cartridge's paging registers answer to their full addresses only:
  // clearing work RAM through its 0xC000 copy never moves a slot.
  switch (address) {
    case 0xFFFC:
      sms.cartRamControl = value;
      MapSlot(2);
      break;
    case 0xFFFD: SelectBank(0, value); break;
    case 0xFFFE: SelectBank(1, value); break;
    case 0xFFFF: SelectBank(2, value); break;
    default: break;
  }
}

void SmsMapMemory() {
  z80_clear_maps();

  const std::uint32_t tail = TailStart();
  std::memset(sms.tailPage, 0xFF, sizeof sms.tailPage);
  if (ImageSize() > tail) std::memcpy(sms.tailPage, sms.image.data() + tail, ImageSize() - tail);
  sms.slotBank[0] = 0;
  sms.slotBank[1] = kSlotSize;
  sms.slotBank[2] = 2 * kSlotSize;
  sms.cartRamControl = 0;
  sms.cartRam.assign(kSmsCartRamSize, 0);  // nothing is kept between runs
  MapImage(0, kFixedEnd - 1, 0);
  for (int slot = 0; slot < 3; ++slot) MapSlot(slot);

  // Work RAM, twice. Reads give the same bytes as SmsRamRead straight from
  // memory; writes go through SmsRamWrite only on the page holding the
  // paging registers (0xFF00-0xFFFF).
  std::uint8_t* ram = sms.ram.data();
  for (std::uint32_t mirror = kImageEnd; mirror <= 0xE000; mirror += kSmsRamSize) {
    const std::uint32_t last = mirror + kSmsRamSize - 1;
    z80_fetch_pages(mirror, last, ram);
    z80_read_pages(mirror, last, ram);
    z80_write_pages(mirror, last, ram);
  }
  z80_write_region(0x10000 - kPage, 0xFFFF, SmsRamWrite);

  z80_port_reader(SmsPortRead);
  z80_port_writer(SmsPortWrite);
  z80_close_maps();
}

void SmsUnmapImage() {
  z80_fetch_pages(0, kImageEnd - 1, nullptr);
  z80_read_pages(0, kImageEnd - 1, nullptr);
  z80_write_pages(0, kImageEnd - 1, nullptr);
}
