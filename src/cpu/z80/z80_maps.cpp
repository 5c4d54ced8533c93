// Memory and port maps: page tables, region lists for partly covered pages, handlers.
#include <algorithm>

#include "cpu/z80/z80_internal.h"

using z80core::core;

namespace {

constexpr std::uint32_t kLastAddress = 0xFFFF;

// Calls fn(page) for the pages holding low, low + 256, ... while that address is not
// above high (and inside the 64 KB space).
template <typename Fn>
void ForEachPage(std::uint32_t low, std::uint32_t high, Fn fn) {
  const std::uint32_t last = std::min(high, kLastAddress);
  for (std::uint32_t address = low; address <= last; address += 256) fn(address >> 8);
}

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
  if (low > kLastAddress || low > high) return;
  const std::uint32_t top = std::min(high, kLastAddress);
  int first = static_cast<int>(low >> 8);
  int last = static_cast<int>(top >> 8);
  if ((low & 0xFF) != 0) {
    setPartial(static_cast<unsigned>(first));
    ++first;
  }
  if ((top & 0xFF) != 0xFF) {
    setPartial(static_cast<unsigned>(last));
    --last;
  }
  for (int page = first; page <= last; ++page) setWhole(static_cast<unsigned>(page));
}

}  // namespace

void z80core::ClearMaps(Z80Context& cx) {
  for (Z80ReadPage& page : cx.read) page = {z80core::DefaultRead, 0};
  for (Z80WritePage& page : cx.write) page = {z80core::DefaultWrite, 0};
  for (Z80ReadRegion& region : cx.readRegions) region = {kZ80RegionFree, 0, 0, nullptr, 0};
  for (Z80WriteRegion& region : cx.writeRegions) region = {kZ80RegionFree, 0, 0, nullptr, 0};
  cx.portIn = z80core::DefaultPortRead;
  cx.portOut = z80core::DefaultPortWrite;
  cx.reti = z80core::DefaultReti;
}

void z80_clear_maps() { z80core::ClearMaps(core.context); }

void z80_fetch_pages(std::uint32_t low, std::uint32_t high, const std::uint8_t* memory) {
  Z80Context& cx = core.context;
  const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(memory) - low;
  ForEachPage(low, high, [&](unsigned page) {
    cx.fetch[page] = memory != nullptr ? base : z80core::DefaultFetchBase(page);
  });
}

void z80_read_pages(std::uint32_t low, std::uint32_t high, const std::uint8_t* memory) {
  Z80Context& cx = core.context;
  const Z80ReadPage entry = memory != nullptr
                                ? Z80ReadPage{nullptr, reinterpret_cast<std::uintptr_t>(memory) - low}
                                : Z80ReadPage{z80core::DefaultRead, 0};
  ForEachPage(low, high, [&](unsigned page) { cx.read[page] = entry; });
}

void z80_write_pages(std::uint32_t low, std::uint32_t high, std::uint8_t* memory) {
  Z80Context& cx = core.context;
  const Z80WritePage entry = memory != nullptr
                                 ? Z80WritePage{nullptr, reinterpret_cast<std::uintptr_t>(memory) - low}
                                 : Z80WritePage{z80core::DefaultWrite, 0};
  ForEachPage(low, high, [&](unsigned page) { cx.write[page] = entry; });
}

void z80_read_region(std::uint32_t low, std::uint32_t high, Z80ReadHandler handler) {
  Z80Context& cx = core.context;
  if (handler == nullptr) handler = z80core::DefaultRead;
  AppendRegion(cx.readRegions, Z80ReadRegion{low, high, kZ80RegionHandler, handler, 0});
  MapRegionPages(
      low, high, [&](unsigned page) { cx.read[page] = {handler, 0}; },
      [&](unsigned page) { cx.read[page] = {z80core::ReadFromRegionList, 0}; });
}

void z80_read_region(std::uint32_t low, std::uint32_t high, const std::uint8_t* memory) {
  if (memory == nullptr) {
    z80_read_region(low, high, z80core::DefaultRead);
    return;
  }
  Z80Context& cx = core.context;
  const std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(memory) - low;
  AppendRegion(cx.readRegions, Z80ReadRegion{low, high, kZ80RegionMemory, nullptr, offset});
  MapRegionPages(
      low, high, [&](unsigned page) { cx.read[page] = {nullptr, offset}; },
      [&](unsigned page) { cx.read[page] = {z80core::ReadFromRegionList, 0}; });
}

void z80_write_region(std::uint32_t low, std::uint32_t high, Z80WriteHandler handler) {
  Z80Context& cx = core.context;
  if (handler == nullptr) handler = z80core::DefaultWrite;
  AppendRegion(cx.writeRegions, Z80WriteRegion{low, high, kZ80RegionHandler, handler, 0});
  MapRegionPages(
      low, high, [&](unsigned page) { cx.write[page] = {handler, 0}; },
      [&](unsigned page) { cx.write[page] = {z80core::WriteToRegionList, 0}; });
}

void z80_write_region(std::uint32_t low, std::uint32_t high, std::uint8_t* memory) {
  if (memory == nullptr) {
    z80_write_region(low, high, z80core::DefaultWrite);
    return;
  }
  Z80Context& cx = core.context;
  const std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(memory) - low;
  AppendRegion(cx.writeRegions, Z80WriteRegion{low, high, kZ80RegionMemory, nullptr, offset});
  MapRegionPages(
      low, high, [&](unsigned page) { cx.write[page] = {nullptr, offset}; },
      [&](unsigned page) { cx.write[page] = {z80core::WriteToRegionList, 0}; });
}

void z80_port_reader(Z80PortReader handler) {
  core.context.portIn = handler != nullptr ? handler : z80core::DefaultPortRead;
}

void z80_port_writer(Z80PortWriter handler) {
  core.context.portOut = handler != nullptr ? handler : z80core::DefaultPortWrite;
}

void z80_reti_hook(Z80RetiHook handler) {
  core.context.reti = handler != nullptr ? handler : z80core::DefaultReti;
}

void z80_close_maps() {
  Z80Context& cx = core.context;
  AppendRegion(cx.readRegions, Z80ReadRegion{0, kLastAddress, kZ80RegionHandler, z80core::DefaultRead, 0});
  AppendRegion(cx.writeRegions, Z80WriteRegion{0, kLastAddress, kZ80RegionHandler, z80core::DefaultWrite, 0});
}

// A list search takes the first entry whose range holds the address; an address no
// entry holds reads 0xFF and drops writes, like an unmapped page.
std::uint8_t z80core::ReadFromRegionList(std::uint16_t address) {
  for (const Z80ReadRegion& region : core.context.readRegions) {
    if (region.low == kZ80RegionFree) break;
    if (region.low <= address && region.high >= address) {
      if (region.kind == kZ80RegionHandler) return region.handler(address);
      return *reinterpret_cast<const std::uint8_t*>(region.offset + address);
    }
  }
  return 0xFF;
}

void z80core::WriteToRegionList(std::uint16_t address, std::uint8_t data) {
  for (const Z80WriteRegion& region : core.context.writeRegions) {
    if (region.low == kZ80RegionFree) break;
    if (region.low <= address && region.high >= address) {
      if (region.kind == kZ80RegionHandler) {
        region.handler(address, data);
      } else {
        *reinterpret_cast<std::uint8_t*>(region.offset + address) = data;
      }
      return;
    }
  }
}
