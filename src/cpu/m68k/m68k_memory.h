// Data accesses through the current data maps, and the program-region
// operations the handlers need. The inline paths serve pages that one region
// covers whole (looked up in the page cache); everything else walks the list
// in m68k_memory.cpp, so every access behaves exactly as the lists say.
#pragma once

#include "cpu/m68k/m68k_state.h"

namespace m68k_detail {

// Out-of-line paths (list walk, long accesses that leave their region).
std::uint32_t read_slow(M68k& c, std::uint32_t address, int size);
void write_slow(M68k& c, std::uint32_t address, std::uint32_t data, int size);

template <int S> M68K_INLINE std::uint32_t read(M68k& c, std::uint32_t address) {
  const std::uint32_t a = address & 0xFFFFFF;
  const MemoryRegion* r = (S == 1 ? c.page_read_byte : c.page_read_word)[a >> 16];
  if (M68K_LIKELY(r != nullptr)) {
    if constexpr (S == 4) {
      if (M68K_UNLIKELY(a + 3 > r->high)) return read_slow(c, a, 4);
    }
    const M68kReadHandler h = r->handler.read;
    if (h == nullptr) {
      const std::uintptr_t host = reinterpret_cast<std::uintptr_t>(r->host_base) + (a - r->low);
      if constexpr (S == 1) {
        return *reinterpret_cast<const std::uint8_t*>(host ^ 1);
      } else if constexpr (S == 2) {
        std::uint16_t w;
        std::memcpy(&w, reinterpret_cast<const void*>(host), 2);
        return w;
      } else {
        std::uint32_t v;
        std::memcpy(&v, reinterpret_cast<const void*>(host), 4);
        return (v << 16) | (v >> 16);
      }
    }
    if constexpr (S == 1) {
      return h(a, r) & 0xFF;
    } else if constexpr (S == 2) {
      return h(a, r) & 0xFFFF;
    } else {
      const std::uint32_t high = h(a, r) & 0xFFFF;
      return (high << 16) | (h(a + 2, r) & 0xFFFF);
    }
  }
  return read_slow(c, a, S);
}

template <int S> M68K_INLINE void write(M68k& c, std::uint32_t address, std::uint32_t data) {
  const std::uint32_t a = address & 0xFFFFFF;
  const MemoryRegion* r = (S == 1 ? c.page_write_byte : c.page_write_word)[a >> 16];
  if (M68K_LIKELY(r != nullptr)) {
    if constexpr (S == 4) {
      if (M68K_UNLIKELY(a + 3 > r->high)) {
        write_slow(c, a, data, 4);
        return;
      }
    }
    const M68kWriteHandler h = r->handler.write;
    if (h == nullptr) {
      const std::uintptr_t host = reinterpret_cast<std::uintptr_t>(r->host_base) + (a - r->low);
      if constexpr (S == 1) {
        *reinterpret_cast<std::uint8_t*>(host ^ 1) = static_cast<std::uint8_t>(data);
      } else if constexpr (S == 2) {
        const std::uint16_t w = static_cast<std::uint16_t>(data);
        std::memcpy(reinterpret_cast<void*>(host), &w, 2);
      } else {
        const std::uint32_t v = (data << 16) | (data >> 16);
        std::memcpy(reinterpret_cast<void*>(host), &v, 4);
      }
      return;
    }
    if constexpr (S == 1) {
      h(a, data & 0xFF, r);
    } else if constexpr (S == 2) {
      h(a, data & 0xFFFF, r);
    } else {
      h(a, data >> 16, r);
      h(a + 2, data & 0xFFFF, r);
    }
    return;
  }
  write_slow(c, a, data, S);
}

// A long written by a pre-decrementing access (MOVE.L and MOVEM.L to
// -(An)): the 68000 writes its low word first, then the high word, which a
// device behind a handler can tell apart (two commands to the video
// processor's control port, for one).
M68K_INLINE void write_long_descending(M68k& c, std::uint32_t address, std::uint32_t data) {
  const std::uint32_t a = address & 0xFFFFFF;
  const MemoryRegion* r = c.page_write_word[a >> 16];
  if (M68K_LIKELY(r != nullptr && r->handler.write == nullptr && a + 3 <= r->high)) {
    write<4>(c, a, data);
    return;
  }
  write<2>(c, a + 2, data & 0xFFFF);
  write<2>(c, a, data >> 16);
}

// ---- Program regions, exceptions, SR ----

// Looks up the program region of pc and moves the host PC there; on failure
// the slice ends after the current instruction. Returns success.
bool lookup_pc(M68k& c, std::uint32_t pc);

// Continues at a PC loaded from memory or computed (JMP, JSR, RTS, ...):
// no lookup while it stays within the current region's bounds.
M68K_INLINE void jump(M68k& c, std::uint32_t pc) {
  if (pc >= c.fetch_low && pc <= c.fetch_high) {
    c.hpc = reinterpret_cast<const std::uint8_t*>(c.pc_bias + pc);
  } else {
    lookup_pc(c, pc);
  }
}

// Relative branch from the host address base (the displacement word's
// address). A target that leaves the region is looked up like a jump rather
// than letting the host PC wander outside the block.
M68K_INLINE void branch(M68k& c, const std::uint8_t* base, std::int32_t displacement) {
  const std::uintptr_t target = reinterpret_cast<std::uintptr_t>(base) + static_cast<std::intptr_t>(displacement);
  if (M68K_LIKELY(target >= c.host_low && target <= c.host_high)) {
    c.hpc = reinterpret_cast<const std::uint8_t*>(target);
  } else {
    lookup_pc(c, static_cast<std::uint32_t>(target - c.pc_bias));
  }
}

// Exception processing through vector, pushing return_pc.
void exception(M68k& c, std::uint32_t vector, std::uint32_t return_pc);
// The exception of an instruction that faulted (illegal, privilege, line
// 1010/1111): its own address is pushed. Charges the 34 cycles.
void fault(M68k& c, std::uint32_t vector);
// SR written by an instruction (MOVE to SR, ANDI/ORI/EORI to SR, RTE, STOP):
// T, S and the mask kept, S changes exchange stacks and maps, flags unpacked.
void write_sr(M68k& c, std::uint32_t value);
// After an instruction wrote SR: let the run loop check interrupts and T
// before the next instruction.
void sr_changed(M68k& c);

}  // namespace m68k_detail
