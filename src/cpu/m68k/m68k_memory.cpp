// Data maps: the list walk, the page caches derived from the lists, long
// accesses that leave their region, and the program-region lookup.
#include <array>

#include "cpu/m68k/m68k_internal.h"

namespace m68k_detail {
namespace {

constexpr std::uint32_t kListEnd = 0xFFFFFFFFu;

std::uint32_t UnmappedRead(std::uint32_t, const MemoryRegion*) { return 0xFFFFFFFFu; }
void UnmappedWrite(std::uint32_t, std::uint32_t, const MemoryRegion*) {}

// Pages no list entry touches: one internal region per page, so that a long
// access leaving the page still takes the path that looks at the next page.
template <bool Writes> constexpr std::array<MemoryRegion, 256> MakeUnmappedPages() {
  std::array<MemoryRegion, 256> pages{};
  for (std::uint32_t p = 0; p < 256; ++p) {
    pages[p].low = p << 16;
    pages[p].high = (p << 16) | 0xFFFF;
    if constexpr (Writes) pages[p].handler = M68kMemoryHandler(&UnmappedWrite);
    else pages[p].handler = M68kMemoryHandler(&UnmappedRead);
    pages[p].host_base = nullptr;
  }
  return pages;
}
constinit const std::array<MemoryRegion, 256> kUnmappedReadPages = MakeUnmappedPages<false>();
constinit const std::array<MemoryRegion, 256> kUnmappedWritePages = MakeUnmappedPages<true>();

// Stands for "no list cached yet" (a null list is a valid, empty map).
const MemoryRegion kNoList[1] = {};

const MemoryRegion* FindRegion(const MemoryRegion* list, std::uint32_t a) {
  if (list == nullptr) return nullptr;
  for (const MemoryRegion* r = list; r->low != kListEnd; ++r) {
    if (r->low <= a && a <= r->high) return r;
  }
  return nullptr;
}

void BuildPageCache(M68kPageCache& cache, const MemoryRegion* list, bool for_writes) {
  cache.list = list;
  cache.for_writes = for_writes;
  cache.valid = true;
  for (std::uint32_t p = 0; p < 256; ++p) {
    const std::uint32_t start = p << 16;
    const std::uint32_t end = start | 0xFFFF;
    const MemoryRegion* first = nullptr;
    if (list != nullptr) {
      for (const MemoryRegion* r = list; r->low != kListEnd; ++r) {
        if (r->low <= end && r->high >= start) {
          first = r;
          break;
        }
      }
    }
    if (first == nullptr) {
      cache.page[p] = for_writes ? &kUnmappedWritePages[p] : &kUnmappedReadPages[p];
    } else if (first->low <= start && first->high >= end) {
      cache.page[p] = first;
    } else {
      cache.page[p] = nullptr;  // shared or partly covered: walk the list
    }
  }
}

const MemoryRegion* const* PagesFor(M68k& c, const MemoryRegion* list, bool for_writes) {
  for (M68kPageCache& cache : c.caches) {
    if (cache.valid && cache.list == list && cache.for_writes == for_writes) return cache.page;
  }
  // Reuse a slot that none of the current maps is using.
  for (int tries = 0; tries < kPageCacheSlots; ++tries) {
    M68kPageCache& cache = c.caches[c.next_victim];
    c.next_victim = (c.next_victim + 1) % kPageCacheSlots;
    const bool in_use = cache.valid && (cache.page == c.page_read_byte || cache.page == c.page_read_word ||
                                        cache.page == c.page_write_byte || cache.page == c.page_write_word);
    if (!in_use) {
      BuildPageCache(cache, list, for_writes);
      return cache.page;
    }
  }
  // Not reachable with more slots than maps; stay correct anyway.
  M68kPageCache& cache = c.caches[0];
  BuildPageCache(cache, list, for_writes);
  return cache.page;
}

std::uint32_t ReadWordIn(const MemoryRegion* r, std::uint32_t a) {
  if (r->handler.read == nullptr) {
    std::uint16_t w;
    std::memcpy(&w, r->host_base + (a - r->low), 2);
    return w;
  }
  return r->handler.read(a, r) & 0xFFFF;
}

void WriteWordIn(const MemoryRegion* r, std::uint32_t a, std::uint32_t data) {
  if (r->handler.write == nullptr) {
    const std::uint16_t w = static_cast<std::uint16_t>(data);
    std::memcpy(r->host_base + (a - r->low), &w, 2);
  } else {
    r->handler.write(a, data & 0xFFFF, r);
  }
}

}  // namespace

void sync_page_caches(M68k& c) {
  const MemoryRegion* lists[4] = {c.ctx.read_byte_map, c.ctx.read_word_map, c.ctx.write_byte_map,
                                  c.ctx.write_word_map};
  const MemoryRegion* const** slots[4] = {&c.page_read_byte, &c.page_read_word, &c.page_write_byte,
                                          &c.page_write_word};
  for (int i = 0; i < 4; ++i) {
    if (c.cached_lists[i] != lists[i]) {
      *slots[i] = nullptr;  // not in use while its replacement is chosen
      c.cached_lists[i] = lists[i];
    }
  }
  for (int i = 0; i < 4; ++i) {
    if (*slots[i] == nullptr) *slots[i] = PagesFor(c, lists[i], i >= 2);
  }
}

void invalidate_page_caches(M68k& c) {
  for (M68kPageCache& cache : c.caches) cache.valid = false;
  c.page_read_byte = c.page_read_word = c.page_write_byte = c.page_write_word = nullptr;
  for (const MemoryRegion*& list : c.cached_lists) list = kNoList;
}

std::uint32_t read_slow(M68k& c, std::uint32_t a, int size) {
  a &= 0xFFFFFF;
  const MemoryRegion* r = FindRegion(size == 1 ? c.ctx.read_byte_map : c.ctx.read_word_map, a);
  if (r == nullptr) return size == 1 ? 0xFFu : size == 2 ? 0xFFFFu : 0xFFFFFFFFu;
  if (size == 1) {
    if (r->handler.read == nullptr) {
      const std::uintptr_t host = reinterpret_cast<std::uintptr_t>(r->host_base) + (a - r->low);
      return *reinterpret_cast<const std::uint8_t*>(host ^ 1);
    }
    return r->handler.read(a, r) & 0xFF;
  }
  if (size == 2) return ReadWordIn(r, a);
  if (a + 3 <= r->high) {
    if (r->handler.read == nullptr) {
      std::uint32_t v;
      std::memcpy(&v, r->host_base + (a - r->low), 4);
      return (v << 16) | (v >> 16);
    }
    const std::uint32_t high = r->handler.read(a, r) & 0xFFFF;
    return (high << 16) | (r->handler.read(a + 2, r) & 0xFFFF);
  }
  // The long runs past the region: the second word is looked up afresh.
  const std::uint32_t high = ReadWordIn(r, a);
  return (high << 16) | read<2>(c, a + 2);
}

void write_slow(M68k& c, std::uint32_t a, std::uint32_t data, int size) {
  a &= 0xFFFFFF;
  const MemoryRegion* r = FindRegion(size == 1 ? c.ctx.write_byte_map : c.ctx.write_word_map, a);
  if (r == nullptr) {
    // A long whose first word is unmapped still writes its second word.
    if (size == 4) write<2>(c, a + 2, data & 0xFFFF);
    return;
  }
  if (size == 1) {
    if (r->handler.write == nullptr) {
      const std::uintptr_t host = reinterpret_cast<std::uintptr_t>(r->host_base) + (a - r->low);
      *reinterpret_cast<std::uint8_t*>(host ^ 1) = static_cast<std::uint8_t>(data);
    } else {
      r->handler.write(a, data & 0xFF, r);
    }
    return;
  }
  if (size == 2) {
    WriteWordIn(r, a, data);
    return;
  }
  if (a + 3 <= r->high) {
    if (r->handler.write == nullptr) {
      const std::uint32_t v = (data << 16) | (data >> 16);
      std::memcpy(r->host_base + (a - r->low), &v, 4);
    } else {
      r->handler.write(a, data >> 16, r);
      r->handler.write(a + 2, data & 0xFFFF, r);
    }
    return;
  }
  WriteWordIn(r, a, data >> 16);
  write<2>(c, a + 2, data & 0xFFFF);
}

const FetchRegion* find_fetch_region(const FetchRegion* list, std::uint32_t a) {
  if (list == nullptr) return nullptr;
  for (const FetchRegion* r = list; r->low != kListEnd; ++r) {
    if (r->low <= a && a <= r->high) return r;
  }
  return nullptr;
}

bool lookup_pc(M68k& c, std::uint32_t pc) {
  const std::uint32_t a = pc & 0xFFFFFF;
  const std::uint32_t top = pc & 0xFF000000u;
  const FetchRegion* r = find_fetch_region(c.ctx.fetch_map, a);
  if (r != nullptr) {
    c.pc_bias = r->offset - top;
    c.hpc = reinterpret_cast<const std::uint8_t*>(r->offset + a);
    c.fetch_low = r->low | top;
    c.fetch_high = r->high | top;
    c.host_low = r->offset + r->low;
    c.host_high = r->offset + r->high;
    c.run_flags &= ~kRunLookupFailed;
    return true;
  }
  // The PC stays a plain 68000 address (hpc - pc_bias still gives it); no
  // instruction is fetched from it because the slice ends here.
  c.pc_bias = 0;
  c.hpc = reinterpret_cast<const std::uint8_t*>(static_cast<std::uintptr_t>(pc));
  c.fetch_low = 0xFFFFFFFFu;
  c.fetch_high = 0;
  c.host_low = UINTPTR_MAX;
  c.host_high = 0;
  c.run_flags |= kRunLookupFailed;
  if (c.run_flags & kRunActive) {
    c.requested -= c.cycles + c.deferred;
    c.cycles = 0;
    c.deferred = 0;
  }
  return false;
}

}  // namespace m68k_detail
