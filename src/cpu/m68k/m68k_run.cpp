// The run loop, interrupts, exception processing, mode switches, reset and
// the cycle counter: everything of an instance that is not an instruction.
#include <algorithm>
#include <iterator>
#include <new>

#include "cpu/m68k/m68k_internal.h"

using namespace m68k_detail;

namespace m68k_detail {

void switch_maps(M68k& c, bool supervisor) {
  M68kContext& x = c.ctx;
  if (supervisor) {
    x.fetch_map = x.super_fetch_map;
    x.read_byte_map = x.super_read_byte_map;
    x.read_word_map = x.super_read_word_map;
    x.write_byte_map = x.super_write_byte_map;
    x.write_word_map = x.super_write_word_map;
  } else {
    x.fetch_map = x.user_fetch_map;
    x.read_byte_map = x.user_read_byte_map;
    x.read_word_map = x.user_read_word_map;
    x.write_byte_map = x.user_write_byte_map;
    x.write_word_map = x.user_write_word_map;
  }
  sync_page_caches(c);
}

void write_sr(M68k& c, std::uint32_t value) {
  value &= kSrWritable;
  const std::uint32_t old = c.ctx.sr;
  c.ctx.sr = static_cast<std::uint16_t>(value);
  set_ccr(c, value);
  if ((old ^ value) & kSrSuper) {
    std::swap(A(c, 7), c.ctx.other_sp);
    switch_maps(c, (value & kSrSuper) != 0);
  }
}

void sr_changed(M68k& c) {
  // While the instruction is traced the budget is already set aside and the
  // run loop goes to the trace exception next; otherwise set the budget aside
  // so the loop returns to its interrupt check before the next instruction.
  if (c.trace_pending) return;
  c.deferred += c.cycles;
  c.cycles = 0;
  c.sr_written = true;
}

void exception(M68k& c, std::uint32_t vector, std::uint32_t return_pc) {
  c.ctx.interrupt_requests[0] &= ~1u;
  const std::uint32_t new_pc = read<4>(c, vector * 4);
  const std::uint32_t old_sr = get_sr(c);
  if (!(c.ctx.sr & kSrSuper)) {
    std::swap(A(c, 7), c.ctx.other_sp);
    c.ctx.sr |= kSrSuper;
    switch_maps(c, true);
  }
  c.ctx.sr &= 0x27FF;  // T cleared
  c.trace_pending = false;
  const std::uint32_t sp = A(c, 7);
  write<4>(c, sp - 4, return_pc);
  write<2>(c, sp - 6, old_sr);
  A(c, 7) = sp - 6;
  jump(c, new_pc);
}

void fault(M68k& c, std::uint32_t vector) {
  c.cycles -= 34;
  exception(c, vector, current_pc(c) - 2);
}

}  // namespace m68k_detail

namespace {

// Takes the highest pending interrupt if it is due; true if one was taken.
// Requests made with m68k_interrupt are cleared when taken; the lines of
// m68k_set_irq_level stay as the device holds them, and the device hears of
// the acknowledge instead.
bool TakeInterrupt(M68k& c) {
  const std::uint32_t pending = c.ctx.interrupt_requests[0] & 0xFE;
  const std::uint32_t line = static_cast<std::uint32_t>(c.irq_seen);
  if (pending == 0 && line == 0) return false;
  const std::uint32_t requested = pending ? 31 - static_cast<std::uint32_t>(__builtin_clz(pending)) : 0;
  const std::uint32_t level = requested > line ? requested : line;
  if (level != 7 && level <= ((c.ctx.sr >> 8) & 7)) return false;
  std::uint32_t vector;
  if (requested >= line) {
    c.ctx.interrupt_requests[0] &= static_cast<std::uint8_t>(~(1u << level));
    vector = c.ctx.interrupt_requests[level];
  } else {
    vector = 24 + level;
    if (c.irq_acknowledge) {
      c.acknowledging = true;
      c.irq_acknowledge(c.ctx.owner, static_cast<std::int32_t>(level));
      c.acknowledging = false;
    }
  }
  exception(c, vector, current_pc(c));
  c.ctx.sr = static_cast<std::uint16_t>((c.ctx.sr & ~kSrMask) | (level << 8));
  c.cycles -= 44;
  return true;
}

// At an instruction boundary while a change of the lines is on its way: the
// check acts on what the lines carried when the finished instruction began;
// if they carry something else now, the next instruction runs alone so that
// its boundary brings the check one step closer.
void StepIrqSample(M68k& c) {
  c.irq_seen = c.irq_start;
  if (c.irq_line == c.irq_seen) {
    c.irq_tracking = false;
    c.irq_one_more = false;
    return;
  }
  c.irq_start = c.irq_line;
  c.irq_one_more = true;
}

// Leaves one cycle of the budget for the next instruction and sets the rest
// aside, so that the run loop is back after exactly one instruction.
void RunOneInstructionIfWaiting(M68k& c) {
  if (!c.irq_one_more || c.cycles <= 0) return;
  c.irq_one_more = false;
  if (c.cycles > 1) {
    c.deferred += c.cycles - 1;
    c.cycles = 1;
  }
}

// With T set, exactly one instruction runs before the trace exception: the
// rest of the budget waits aside.
void ArmTrace(M68k& c) {
  if ((c.ctx.sr & kSrTrace) && !c.trace_pending) {
    c.trace_pending = true;
    c.deferred += c.cycles;
    c.cycles = 0;
  }
}

// Puts the instance into the running form: flags unpacked, caches current.
void Enter(M68k& c, std::int32_t budget) {
  c.requested = budget;
  c.cycles = budget;
  c.deferred = 0;
  c.result = kM68kRunDone;
  c.trace_pending = false;
  c.sr_written = false;
  c.stop_now = false;
  c.run_flags = kRunActive;
  set_ccr(c, c.ctx.sr);
  ensure_page_caches(c);
  RunOneInstructionIfWaiting(c);
}

// Back to the record form; returns the cycles executed.
std::int32_t Leave(M68k& c) {
  c.ctx.sr = static_cast<std::uint16_t>(get_sr(c));
  c.ctx.pc = current_pc(c);
  const std::int32_t executed = c.requested - c.cycles - c.deferred;
  c.run_flags = 0;
  c.requested = 0;
  c.deferred = 0;
  c.cycles = 0;
  c.trace_pending = false;
  c.sr_written = false;
  c.stop_now = false;
  return executed;
}

constexpr std::uint32_t kMaxBudget = 0x40000000;

}  // namespace

std::uint32_t m68k_run(M68k& c, std::uint32_t budget) {
  if (c.run_flags & kRunActive) return kM68kRunDone;  // not re-entrant
  if (c.ctx.interrupt_requests[0] & 1) {
    if (c.ctx.pc & 1) return kM68kRunHalted;
    // Stopped: held lines above the mask end the wait.
    const std::int32_t mask = (c.ctx.sr >> 8) & 7;
    if (c.irq_seen != 7 && c.irq_seen <= mask) {
      c.ctx.cycle_total += budget;
      return kM68kRunDone;
    }
    c.ctx.interrupt_requests[0] &= static_cast<std::uint8_t>(~1u);
  }
  Enter(c, static_cast<std::int32_t>(budget < kMaxBudget ? budget : kMaxBudget));
  if (lookup_pc(c, c.ctx.pc)) {
    bool check_interrupts = true;
    for (;;) {
      if (check_interrupts && TakeInterrupt(c) && (c.run_flags & kRunLookupFailed)) {
        c.result = kM68kRunNoRegion;
        break;
      }
      ArmTrace(c);
      for (;;) {
        do {
          const std::uint32_t op = fetch16(c);
          c.table[op](c, op);
        } while (c.cycles > 0 && reinterpret_cast<std::uintptr_t>(c.hpc) < c.host_high);
        // Execution ran to the end of its program region: carry on wherever
        // the next address leads (another region, or the end of the slice).
        if (reinterpret_cast<std::uintptr_t>(c.hpc) < c.host_high || (c.run_flags & kRunLookupFailed)) break;
        lookup_pc(c, current_pc(c));
        if (c.cycles <= 0) break;
      }
      if (c.irq_tracking) StepIrqSample(c);
      if (c.stop_now) break;
      if (c.sr_written) {
        c.sr_written = false;
        c.cycles += c.deferred;
        c.deferred = 0;
        if (c.cycles > 0 && !(c.run_flags & kRunLookupFailed)) {
          RunOneInstructionIfWaiting(c);
          check_interrupts = true;
          continue;
        }
      }
      if (c.trace_pending) {
        c.trace_pending = false;
        c.cycles -= 34;
        exception(c, 9, current_pc(c));
      }
      TakeInterrupt(c);
      c.cycles += c.deferred;
      c.deferred = 0;
      if (c.cycles <= 0 || (c.run_flags & kRunLookupFailed)) break;
      RunOneInstructionIfWaiting(c);
      check_interrupts = false;
    }
  } else {
    c.result = kM68kRunNoRegion;
  }
  const std::uint32_t result = c.result;
  c.ctx.cycle_total += static_cast<std::uint32_t>(Leave(c));
  return result;
}

std::uint32_t m68k_init(M68k& c) {
  build_table(c.table);
  invalidate_page_caches(c);
  return 0;
}

std::uint32_t m68k_reset(M68k& c) {
  if ((c.run_flags & kRunActive) || c.ctx.super_fetch_map == nullptr) return 1;
  M68kContext& x = c.ctx;
  c.run_flags = 0;
  c.trace_pending = false;
  for (std::uint32_t& r : x.data_regs) r = 0;
  for (std::uint32_t& r : x.addr_regs) r = 0;
  x.other_sp = 0;
  x.sr = 0x2700;
  x.fetch_map = x.super_fetch_map;
  x.read_byte_map = x.super_read_byte_map;
  x.read_word_map = x.super_read_word_map;
  x.write_byte_map = x.super_write_byte_map;
  x.write_word_map = x.super_write_word_map;
  invalidate_page_caches(c);
  x.pc = 1;
  x.interrupt_requests[0] = 1;
  c.irq_seen = c.irq_line;
  c.irq_tracking = false;
  c.irq_one_more = false;
  const FetchRegion* r = find_fetch_region(x.fetch_map, 0);
  if (r == nullptr) return 1;
  auto read_long = [r](std::uint32_t a) {
    std::uint32_t v;
    std::memcpy(&v, reinterpret_cast<const void*>(r->offset + a), 4);
    return (v << 16) | (v >> 16);
  };
  x.addr_regs[7] = read_long(0);
  x.pc = read_long(4);
  x.interrupt_requests[0] = static_cast<std::uint8_t>(x.pc & 1);
  return (x.pc & 1) ? 0xFFFFFFFFu : 0;
}

std::uint32_t m68k_interrupt(M68k& c, std::int32_t level, std::int32_t vector) {
  if (level < 1 || level > 7 || vector > 255 || vector < -2) return 2;
  if (vector == -2) vector = 24;
  else if (vector == -1) vector = 24 + level;
  std::uint8_t* requests = c.ctx.interrupt_requests;
  if (requests[0] & (1u << level)) return 1;
  requests[0] = static_cast<std::uint8_t>((requests[0] | (1u << level)) & ~1u);
  requests[level] = static_cast<std::uint8_t>(vector);
  if (c.run_flags & kRunActive) {
    // Raised from a memory handler: finish the instruction, take the
    // interrupt at the end-of-slice check, then carry on with the budget.
    c.deferred += c.cycles;
    c.cycles = 0;
  }
  return 0;
}

void m68k_set_irq_level(M68k& c, std::int32_t level) {
  level &= 7;
  if ((c.run_flags & kRunActive) && !c.acknowledging) {
    if (level == c.irq_line) return;
    if (!c.irq_tracking) {
      // The running instruction sampled the old level: end the slice after
      // it so the run loop can follow the change from its boundary.
      c.irq_tracking = true;
      c.irq_start = c.irq_line;
      c.deferred += c.cycles;
      c.cycles = 0;
    }
    c.irq_line = level;
    return;
  }
  c.irq_line = c.irq_seen = level;
  c.irq_tracking = false;
  c.irq_one_more = false;
  if (level == 7 || level > ((c.ctx.sr >> 8) & 7)) c.ctx.interrupt_requests[0] &= static_cast<std::uint8_t>(~1u);
}

void m68k_set_irq_acknowledge(M68k& c, void (*acknowledge)(void* owner, std::int32_t level)) {
  c.irq_acknowledge = acknowledge;
}

void m68k_service_interrupts(M68k& c) {
  if (c.run_flags & kRunActive) return;
  Enter(c, 0);
  lookup_pc(c, c.ctx.pc);
  const bool taken = TakeInterrupt(c);
  Leave(c);
  if (taken) c.ctx.cycle_total += 44;
}

std::uint32_t m68k_get_context(M68k& c, M68kContext* out) {
  if (out != nullptr) *out = c.ctx;
  return 0;
}

std::uint32_t m68k_set_context(M68k& c, const M68kContext* in) {
  if (in != nullptr) c.ctx = *in;
  return 0;
}

std::uint32_t m68k_context_size(M68k&) { return sizeof(M68kContext); }

std::uint32_t m68k_peek_word(M68k& c, std::uint32_t address) {
  // Instruction space is read in words: an odd address gives the word it
  // lies in, so the last byte of a region never reads past its block.
  const std::uint32_t a = address & 0xFFFFFE;
  const FetchRegion* r = find_fetch_region(c.ctx.super_fetch_map, a);
  if (r == nullptr) return 0xFFFFFFFFu;
  std::uint16_t w;
  std::memcpy(&w, reinterpret_cast<const void*>(r->offset + a), 2);
  return w;
}

std::uint32_t m68k_read_cycles(M68k& c) {
  std::uint32_t total = c.ctx.cycle_total;
  if (c.run_flags & kRunActive) total += static_cast<std::uint32_t>(c.requested - c.cycles - c.deferred);
  return total;
}

std::uint32_t m68k_take_cycles(M68k& c) {
  const std::uint32_t total = m68k_read_cycles(c);
  c.ctx.cycle_total = 0;
  if (c.run_flags & kRunActive) c.requested = c.cycles + c.deferred;
  return total;
}

std::uint32_t m68k_cycles(M68k& c, std::uint32_t take) {
  return take != 0 ? m68k_take_cycles(c) : m68k_read_cycles(c);
}

std::uint32_t m68k_end_slice(M68k& c) {
  if (c.run_flags & kRunActive) {
    c.requested -= c.cycles + c.deferred;
    c.cycles = 0;
    c.deferred = 0;
  }
  return 0;
}

std::uint32_t m68k_current_pc(M68k& c) {
  return (c.run_flags & kRunActive) ? current_pc(c) : c.ctx.pc;
}

M68kContext* m68k_live_context(M68k& c) { return &c.ctx; }

void m68k_maps_changed(M68k& c) {
  invalidate_page_caches(c);
  if (c.run_flags & kRunActive) sync_page_caches(c);
}

bool m68k_save_state(const M68k& c, M68kSavedState& out) {
  if (c.run_flags & kRunActive) return false;
  const M68kContext& x = c.ctx;
  std::copy(std::begin(x.data_regs), std::end(x.data_regs), out.data_regs);
  std::copy(std::begin(x.addr_regs), std::end(x.addr_regs), out.addr_regs);
  out.other_sp = x.other_sp;
  out.pc = x.pc;
  out.cycle_total = x.cycle_total;
  std::copy(std::begin(x.interrupt_requests), std::end(x.interrupt_requests), out.interrupt_requests);
  out.sr = x.sr;
  out.irq_line = c.irq_line;
  out.irq_seen = c.irq_seen;
  out.irq_start = c.irq_start;
  out.irq_tracking = c.irq_tracking;
  out.irq_one_more = c.irq_one_more;
  return true;
}

bool m68k_load_state(M68k& c, const M68kSavedState& in) {
  if (c.run_flags & kRunActive) return false;
  M68kContext& x = c.ctx;
  std::copy(std::begin(in.data_regs), std::end(in.data_regs), x.data_regs);
  std::copy(std::begin(in.addr_regs), std::end(in.addr_regs), x.addr_regs);
  x.other_sp = in.other_sp;
  x.pc = in.pc;
  x.cycle_total = in.cycle_total;
  std::copy(std::begin(in.interrupt_requests), std::end(in.interrupt_requests), x.interrupt_requests);
  x.sr = in.sr;
  c.irq_line = in.irq_line;
  c.irq_seen = in.irq_seen;
  c.irq_start = in.irq_start;
  c.irq_tracking = in.irq_tracking;
  c.irq_one_more = in.irq_one_more;
  // The maps of the mode in force; their page caches are made again.
  switch_maps(c, (x.sr & kSrSuper) != 0);
  invalidate_page_caches(c);
  return true;
}

M68k* m68k_create() { return new (std::nothrow) M68k(); }
void m68k_destroy(M68k* c) { delete c; }
