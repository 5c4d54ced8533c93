// The instance record of the 68000 interpreter: the public register record
// plus everything the run loop and the instruction handlers keep while code
// runs. Only the interpreter's own files include this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "cpu/m68k/m68k.h"

#define M68K_INLINE inline __attribute__((always_inline))
#define M68K_NOINLINE __attribute__((noinline))
#define M68K_LIKELY(x) __builtin_expect(!!(x), 1)
#define M68K_UNLIKELY(x) __builtin_expect(!!(x), 0)

// An instruction handler: entered with the opcode word and the host PC just
// past it.
using M68kOp = void (*)(M68k& cpu, std::uint32_t opcode);

// Which region holds each 64 KB page of one data list: the region when it is
// the first match for every address of the page, an internal "nothing here"
// region for pages no entry touches, or null where the page has to be
// searched address by address.
struct M68kPageCache {
  const MemoryRegion* list;
  bool for_writes;
  bool valid;
  const MemoryRegion* page[256];
};

// Run flags.
constexpr std::uint32_t kRunActive = 1;        // a run is in progress
constexpr std::uint32_t kRunLookupFailed = 2;  // the last program-region lookup failed

// SR bits.
constexpr std::uint32_t kSrTrace = 0x8000;
constexpr std::uint32_t kSrSuper = 0x2000;
constexpr std::uint32_t kSrMask = 0x0700;
constexpr std::uint32_t kSrWritable = 0xA71F;  // what an instruction can set

constexpr int kPageCacheSlots = 8;

struct M68k {
  // --- Hot state, touched by nearly every instruction ---
  const std::uint8_t* hpc;  // host address of the next instruction word
  std::int32_t cycles;      // remaining budget; an instruction starts while > 0
  // Working flags: N is bit 31 of flag_n, Z is set when flag_z is 0, V, C and
  // X are 0 or 1. SR's low byte is packed from these only where it is seen.
  std::uint32_t flag_n;
  std::uint32_t flag_z;
  std::uint32_t flag_v;
  std::uint32_t flag_c;
  std::uint32_t flag_x;
  // Page caches of the four current data maps.
  const MemoryRegion* const* page_read_byte;
  const MemoryRegion* const* page_read_word;
  const MemoryRegion* const* page_write_byte;
  const MemoryRegion* const* page_write_word;
  // Host PC <-> 68000 PC: pc = hpc - pc_bias (with the PC's top byte).
  std::uintptr_t pc_bias;
  // Program region of the PC: 68000 bounds with the PC's top byte merged in
  // (the impossible pair 0xFFFFFFFF / 0 after a failed lookup), and the host
  // addresses of its first and last byte.
  std::uint32_t fetch_low;
  std::uint32_t fetch_high;
  std::uintptr_t host_low;
  std::uintptr_t host_high;

  M68kContext ctx;

  // --- Run state; idle values between runs ---
  std::int32_t requested;  // budget of the run in progress (0 when idle)
  std::int32_t deferred;   // budget set aside while a slice is cut short
  std::uint32_t run_flags;
  bool trace_pending;      // the running instruction started with T set
  bool sr_written;         // an instruction wrote SR; re-check interrupts and T
  bool stop_now;           // RESET without a callback: leave the run at once
  std::uint32_t result;    // what m68k_run returns

  // Interrupt lines held by a device until it is acknowledged
  // (m68k_set_irq_level). The 68000 samples its lines during an instruction,
  // so a level a write sets near the end of an instruction is acted on only
  // after the next one: irq_seen follows irq_line one instruction behind.
  std::int32_t irq_line;   // what the lines carry now
  std::int32_t irq_seen;   // what the interrupt check acts on
  std::int32_t irq_start;  // what the lines carried when the running instruction began
  bool irq_tracking;       // a change made during an instruction is not yet seen
  bool irq_one_more;       // the next instruction runs alone before the next check
  bool acknowledging;      // inside the acknowledge callback: changes are seen at once
  void (*irq_acknowledge)(void* owner, std::int32_t level);

  // Lists the page caches were made for (to notice map changes cheaply).
  const MemoryRegion* cached_lists[4];
  M68kPageCache caches[kPageCacheSlots];
  int next_victim;

  M68kOp table[65536];
};

static_assert(offsetof(M68kContext, addr_regs) == offsetof(M68kContext, data_regs) + 32,
              "index registers are addressed as one file of sixteen");

namespace m68k_detail {

// ---- Registers ----

M68K_INLINE std::uint32_t& D(M68k& c, unsigned r) { return c.ctx.data_regs[r]; }
M68K_INLINE std::uint32_t& A(M68k& c, unsigned r) { return c.ctx.addr_regs[r]; }
// D0-D7 then A0-A7, as the index field of an extension word numbers them.
M68K_INLINE std::uint32_t& R(M68k& c, unsigned r) {
  return *reinterpret_cast<std::uint32_t*>(reinterpret_cast<char*>(&c.ctx) +
                                           offsetof(M68kContext, data_regs) + r * 4);
}

// ---- Operand sizes ----

template <int S> constexpr std::uint32_t kMask = S == 1 ? 0xFFu : S == 2 ? 0xFFFFu : 0xFFFFFFFFu;
template <int S> constexpr int kBits = S * 8;

template <int S> M68K_INLINE std::int32_t sext(std::uint32_t v) {
  if constexpr (S == 1) return static_cast<std::int8_t>(v);
  else if constexpr (S == 2) return static_cast<std::int16_t>(v);
  else return static_cast<std::int32_t>(v);
}
template <int S> M68K_INLINE std::uint32_t msb(std::uint32_t v) { return (v >> (kBits<S> - 1)) & 1; }

// Writes the low S bytes of a data register.
template <int S> M68K_INLINE void set_d(M68k& c, unsigned r, std::uint32_t v) {
  if constexpr (S == 4) D(c, r) = v;
  else D(c, r) = (D(c, r) & ~kMask<S>) | (v & kMask<S>);
}

// ---- Flags ----

template <int S> M68K_INLINE void set_nz(M68k& c, std::uint32_t v) {
  c.flag_n = c.flag_z = static_cast<std::uint32_t>(sext<S>(v));
}
// N and Z from the result, V and C cleared (moves and logical operations).
template <int S> M68K_INLINE void set_logic(M68k& c, std::uint32_t v) {
  set_nz<S>(c, v);
  c.flag_v = 0;
  c.flag_c = 0;
}

M68K_INLINE std::uint32_t get_ccr(const M68k& c) {
  return (c.flag_x << 4) | ((c.flag_n >> 31) << 3) | (static_cast<std::uint32_t>(c.flag_z == 0) << 2) |
         (c.flag_v << 1) | c.flag_c;
}
M68K_INLINE void set_ccr(M68k& c, std::uint32_t v) {
  c.flag_x = (v >> 4) & 1;
  c.flag_n = (v & 8) ? 0x80000000u : 0;
  c.flag_z = (v & 4) ? 0 : 1;
  c.flag_v = (v >> 1) & 1;
  c.flag_c = v & 1;
}
M68K_INLINE std::uint32_t get_sr(const M68k& c) { return (c.ctx.sr & 0xA700u) | get_ccr(c); }

// The sixteen conditions of Bcc, DBcc and Scc.
M68K_INLINE bool condition(const M68k& c, unsigned cc) {
  const bool n = (c.flag_n >> 31) != 0;
  const bool z = c.flag_z == 0;
  const bool v = c.flag_v != 0;
  const bool cy = c.flag_c != 0;
  switch (cc & 15) {
    case 0: return true;
    case 1: return false;
    case 2: return !cy && !z;   // HI
    case 3: return cy || z;     // LS
    case 4: return !cy;         // CC
    case 5: return cy;          // CS
    case 6: return !z;          // NE
    case 7: return z;           // EQ
    case 8: return !v;          // VC
    case 9: return v;           // VS
    case 10: return !n;         // PL
    case 11: return n;          // MI
    case 12: return n == v;     // GE
    case 13: return n != v;     // LT
    case 14: return !z && n == v;  // GT
    default: return z || n != v;   // LE
  }
}

// ---- Program counter ----

M68K_INLINE std::uint32_t current_pc(const M68k& c) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(c.hpc) - c.pc_bias);
}
M68K_INLINE std::uint32_t fetch16(M68k& c) {
  std::uint16_t w;
  std::memcpy(&w, c.hpc, 2);
  c.hpc += 2;
  return w;
}
M68K_INLINE std::uint32_t fetch32(M68k& c) {
  std::uint32_t v;
  std::memcpy(&v, c.hpc, 4);
  c.hpc += 4;
  return (v << 16) | (v >> 16);
}

}  // namespace m68k_detail
