// Memory and port maps: page tables, region lists for partly covered pages, handlers.
#include <algorithm>

#include "cpu/z80/z80_internal.h"

namespace {

// Highest Z80 address; every range end is clamped to it, so page numbers stay in 0-255.
constexpr std::uint32_t kLastAddress = 0xFFFF;

// Calls fn(page) for the pages holding low, low + 256, ... while that address is not
// above high (and inside the 64 KB space).
template <typename Fn>
void ForEachPage(std::uint32_t low, std::uint32_t high, Fn fn) {
  // For example, low 0x4000 and high 0x7FFF visit pages 0x40 to 0x7F, and a high past 0xFFFF stops
  // at page 0xFF.
  const std::uint32_t last = std::min(high, kLastAddress);
  for (std::uint32_t address = low; address <= last; address += 256) fn(address >> 8);
}

// Slots fill front to back, so entries keep the order they were added in and a list search prefers
// the earliest entry that holds an address.
template <typename Region>
void AppendRegion(Region (&list)[kZ80RegionSlots], const Region& entry) {
  for (Region& slot : list) {
    if (slot.low == kZ80RegionFree) {
      slot = entry;
      return;
    }
  }
  // A full list drops the entry; addresses only it would have served then fall
  // through to the defaults.
}

// Gives the whole pages of [low, high] to the page setter and hands the pages the
// range covers only partly to the region list (setPartial).
template <typename SetWhole, typename SetPartial>
void MapRegionPages(std::uint32_t low, std::uint32_t high, SetWhole setWhole, SetPartial setPartial) {
  // An empty or inverted range, or one that starts past 0xFFFF, changes nothing; only the top end
  // is clamped.
  if (low > kLastAddress || low > high) return;
  const std::uint32_t top = std::min(high, kLastAddress);
  int first = static_cast<int>(low >> 8);
  int last = static_cast<int>(top >> 8);
  // For 0x1280-0x14FF, page 0x12 goes to the list and pages 0x13-0x14 are whole. For
  // 0x1280-0x12C0, page 0x12 goes to the list twice with the same result and no page is whole.
  if ((low & 0xFF) != 0) {
    setPartial(static_cast<unsigned>(first));
    ++first;
  }
  if ((top & 0xFF) != 0xFF) {
    setPartial(static_cast<unsigned>(last));
    --last;
  }
  // The bounds are signed, so a range inside page 0 such as 0x0010-0x0020 leaves last at -1 and
  // the loop does not run instead of wrapping.
  for (int page = first; page <= last; ++page) setWhole(static_cast<unsigned>(page));
}

}  // namespace

// Handler pages keep their context in base, so the new owner context has to be copied into them
// now.
void z80_set_handler_context(Z80& cpu, void* context) {
  cpu.context.handlerContext = context;
  z80core::PointHandlerPages(cpu);
}

// Memory pages (no handler) keep base as a memory offset. A handler page gets the instance if the
// list search serves it, because the search needs the instance to find the lists; otherwise it
// gets the owner context.
void z80core::PointHandlerPages(Z80& cpu) {
  Z80Context& cx = cpu.context;
  const std::uintptr_t self = reinterpret_cast<std::uintptr_t>(&cpu);
  const std::uintptr_t owner = OwnerContext(cx);
  for (Z80ReadPage& page : cx.read) {
    if (page.handler != nullptr) page.base = page.handler == ReadFromRegionList ? self : owner;
  }
  for (Z80WritePage& page : cx.write) {
    if (page.handler != nullptr) page.base = page.handler == WriteToRegionList ? self : owner;
  }
}

// Resets the read and write pages to the defaults with the current owner context and empties both
// lists; the fetch table is left as it is.
void z80_clear_maps(Z80& cpu) {
  Z80Context& cx = cpu.context;
  const std::uintptr_t owner = z80core::OwnerContext(cx);
  for (Z80ReadPage& page : cx.read) page = {z80core::DefaultRead, owner};
  for (Z80WritePage& page : cx.write) page = {z80core::DefaultWrite, owner};
  for (Z80ReadRegion& region : cx.readRegions) region = {kZ80RegionFree, 0, 0, nullptr, 0};
  for (Z80WriteRegion& region : cx.writeRegions) region = {kZ80RegionFree, 0, 0, nullptr, 0};
  cx.portIn = z80core::DefaultPortRead;
  cx.portOut = z80core::DefaultPortWrite;
  cx.reti = z80core::DefaultReti;
}

// Every page in the range gets the same base, memory minus low: with low 0x8000, pc 0x8123 reads
// memory[0x123]. A null block puts back the pages that read 0xFF.
void z80_fetch_pages(Z80& cpu, std::uint32_t low, std::uint32_t high, const std::uint8_t* memory) {
  Z80Context& cx = cpu.context;
  const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(memory) - low;
  ForEachPage(low, high, [&](unsigned page) {
    cx.fetch[page] = memory != nullptr ? base : z80core::DefaultFetchBase(page);
  });
}

// Maps whole pages only and adds no list entry; a null block maps the default handler with the
// owner context as it stands now.
void z80_read_pages(Z80& cpu, std::uint32_t low, std::uint32_t high, const std::uint8_t* memory) {
  Z80Context& cx = cpu.context;
  const Z80ReadPage entry = memory != nullptr
                                ? Z80ReadPage{nullptr, reinterpret_cast<std::uintptr_t>(memory) - low}
                                : Z80ReadPage{z80core::DefaultRead, z80core::OwnerContext(cx)};
  ForEachPage(low, high, [&](unsigned page) { cx.read[page] = entry; });
}

void z80_write_pages(Z80& cpu, std::uint32_t low, std::uint32_t high, std::uint8_t* memory) {
  Z80Context& cx = cpu.context;
  const Z80WritePage entry = memory != nullptr
                                 ? Z80WritePage{nullptr, reinterpret_cast<std::uintptr_t>(memory) - low}
                                 : Z80WritePage{z80core::DefaultWrite, z80core::OwnerContext(cx)};
  ForEachPage(low, high, [&](unsigned page) { cx.write[page] = entry; });
}

// The region also goes into the list. Pages it fully covers call the handler directly, while its
// edge pages call the list search, where an earlier entry holding the same address still wins.
void z80_read_region(Z80& cpu, std::uint32_t low, std::uint32_t high, Z80ReadHandler handler) {
  Z80Context& cx = cpu.context;
  if (handler == nullptr) handler = z80core::DefaultRead;
  const std::uintptr_t owner = z80core::OwnerContext(cx);
  const std::uintptr_t self = reinterpret_cast<std::uintptr_t>(&cpu);
  AppendRegion(cx.readRegions, Z80ReadRegion{low, high, kZ80RegionHandler, handler, 0});
  MapRegionPages(
      low, high, [&](unsigned page) { cx.read[page] = {handler, owner}; },
      [&](unsigned page) { cx.read[page] = {z80core::ReadFromRegionList, self}; });
}

// Both the direct pages and the list read memory[address - low]; a null block becomes a
// default-handler region.
void z80_read_region(Z80& cpu, std::uint32_t low, std::uint32_t high, const std::uint8_t* memory) {
  if (memory == nullptr) {
    z80_read_region(cpu, low, high, z80core::DefaultRead);
    return;
  }
  Z80Context& cx = cpu.context;
  const std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(memory) - low;
  const std::uintptr_t self = reinterpret_cast<std::uintptr_t>(&cpu);
  AppendRegion(cx.readRegions, Z80ReadRegion{low, high, kZ80RegionMemory, nullptr, offset});
  MapRegionPages(
      low, high, [&](unsigned page) { cx.read[page] = {nullptr, offset}; },
      [&](unsigned page) { cx.read[page] = {z80core::ReadFromRegionList, self}; });
}

void z80_write_region(Z80& cpu, std::uint32_t low, std::uint32_t high, Z80WriteHandler handler) {
  Z80Context& cx = cpu.context;
  if (handler == nullptr) handler = z80core::DefaultWrite;
  const std::uintptr_t owner = z80core::OwnerContext(cx);
  const std::uintptr_t self = reinterpret_cast<std::uintptr_t>(&cpu);
  AppendRegion(cx.writeRegions, Z80WriteRegion{low, high, kZ80RegionHandler, handler, 0});
  MapRegionPages(
      low, high, [&](unsigned page) { cx.write[page] = {handler, owner}; },
      [&](unsigned page) { cx.write[page] = {z80core::WriteToRegionList, self}; });
}

void z80_write_region(Z80& cpu, std::uint32_t low, std::uint32_t high, std::uint8_t* memory) {
  if (memory == nullptr) {
    z80_write_region(cpu, low, high, z80core::DefaultWrite);
    return;
  }
  Z80Context& cx = cpu.context;
  const std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(memory) - low;
  const std::uintptr_t self = reinterpret_cast<std::uintptr_t>(&cpu);
  AppendRegion(cx.writeRegions, Z80WriteRegion{low, high, kZ80RegionMemory, nullptr, offset});
  MapRegionPages(
      low, high, [&](unsigned page) { cx.write[page] = {nullptr, offset}; },
      [&](unsigned page) { cx.write[page] = {z80core::WriteToRegionList, self}; });
}

// A null handler puts back the default, which reads 0xFF.
void z80_port_reader(Z80& cpu, Z80PortReader handler) {
  cpu.context.portIn = handler != nullptr ? handler : z80core::DefaultPortRead;
}

void z80_port_writer(Z80& cpu, Z80PortWriter handler) {
  cpu.context.portOut = handler != nullptr ? handler : z80core::DefaultPortWrite;
}

void z80_reti_hook(Z80& cpu, Z80RetiHook handler) {
  cpu.context.reti = handler != nullptr ? handler : z80core::DefaultReti;
}

// A search takes the first match, so this catch-all serves only addresses that no earlier entry
// holds, and regions added after it are never reached through the list.
void z80_close_maps(Z80& cpu) {
  Z80Context& cx = cpu.context;
  AppendRegion(cx.readRegions, Z80ReadRegion{0, kLastAddress, kZ80RegionHandler, z80core::DefaultRead, 0});
  AppendRegion(cx.writeRegions, Z80WriteRegion{0, kLastAddress, kZ80RegionHandler, z80core::DefaultWrite, 0});
}

// A list search takes the first entry whose range holds the address; an address no
// entry holds reads 0xFF and drops writes, like an unmapped page.
std::uint8_t z80core::ReadFromRegionList(void* cpu, std::uint16_t address) {
  // Pages that call this carry the instance in base.
  const Z80Context& cx = static_cast<Z80*>(cpu)->context;
  for (const Z80ReadRegion& region : cx.readRegions) {
    if (region.low == kZ80RegionFree) break;
    if (region.low <= address && region.high >= address) {
      // Handlers get the owner's context, not the instance.
      if (region.kind == kZ80RegionHandler) return region.handler(cx.handlerContext, address);
      // offset is memory minus low, so this reads memory[address - low].
      return *reinterpret_cast<const std::uint8_t*>(region.offset + address);
    }
  }
  return 0xFF;
}

void z80core::WriteToRegionList(void* cpu, std::uint16_t address, std::uint8_t data) {
  const Z80Context& cx = static_cast<Z80*>(cpu)->context;
  for (const Z80WriteRegion& region : cx.writeRegions) {
    if (region.low == kZ80RegionFree) break;
    if (region.low <= address && region.high >= address) {
      if (region.kind == kZ80RegionHandler) {
        region.handler(cx.handlerContext, address, data);
      } else {
        *reinterpret_cast<std::uint8_t*>(region.offset + address) = data;
      }
      // Only the first matching entry takes the write, even where later entries overlap it.
      return;
    }
  }
}
