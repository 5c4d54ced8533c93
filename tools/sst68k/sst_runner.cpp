/*
 * Runs one case on the 68000 interpreter over a flat 16 MB memory and compares the outcome with
 * what was recorded. Run builds the expected state with Expect, once as recorded and once with the
 * designed differences, and skips cases with address errors. It then executes the instruction
 * twice, through the byte and word handlers and with direct memory access, comparing each result.
 * memory_ stores each 16-bit word with its bytes swapped (address ^ 1) and is all zeros between
 * runs: ClearMemory wipes every byte a case listed or a handler noted writing.
 */
#include "sst_runner.h"

#include <cstdio>
#include <memory>

#include "cpu/m68k/m68k.h"
#include "sst_design.h"

namespace {

constexpr std::uint32_t kMemorySize = 0x1000000;
constexpr std::uint32_t kSrSuper = 0x2000;
constexpr std::uint32_t kSrTrace = 0x8000;

// Lets the plain-function handlers reach the runner; it is set only for the duration of m68k_run.
SstRunner* activeRunner = nullptr;

std::uint32_t ReadByteHandler(std::uint32_t address, const MemoryRegion*) {
  // The byte at 0x1000 lives at memory_[0x1001].
  return activeRunner->memory()[(address & 0xFFFFFF) ^ 1];
}
std::uint32_t ReadWordHandler(std::uint32_t address, const MemoryRegion*) {
  const std::uint8_t* m = activeRunner->memory();
  const std::uint32_t a = address & 0xFFFFFF;
  // The second byte's address wraps at the top of the 24-bit space, like the first.
  return (static_cast<std::uint32_t>(m[a ^ 1]) << 8) | m[((a + 1) & 0xFFFFFF) ^ 1];
}
void WriteByteHandler(std::uint32_t address, std::uint32_t data, const MemoryRegion*) {
  activeRunner->memory()[(address & 0xFFFFFF) ^ 1] = static_cast<std::uint8_t>(data);
  activeRunner->NoteWrite(address);
}
void WriteWordHandler(std::uint32_t address, std::uint32_t data, const MemoryRegion*) {
  std::uint8_t* m = activeRunner->memory();
  const std::uint32_t a = address & 0xFFFFFF;
  m[a ^ 1] = static_cast<std::uint8_t>(data >> 8);
  m[((a + 1) & 0xFFFFFF) ^ 1] = static_cast<std::uint8_t>(data);
  activeRunner->NoteWrite(a);
  activeRunner->NoteWrite(a + 1);
}

// A RESET in a case calls this, and it does nothing.
void NoReset(void*) {}

constexpr MemoryRegion kEnd = {0xFFFFFFFF, 0xFFFFFFFF, nullptr, nullptr};

// The recording stops after the instruction; an exception it started shows as
// frame writes followed by the two reads of a vector in the table.
bool StartedException(const SstCase& c) {
  bool wrote = false;
  const auto& t = c.transactions;
  for (std::size_t i = 0; i + 1 < t.size(); ++i) {
    if (t[i].kind == 1) wrote = true;
    if (wrote && t[i].kind == 2 && t[i].fc == 5 && t[i].address < 0x400 && (t[i].address & 3) == 0 &&
        t[i + 1].kind == 2 && t[i + 1].address == t[i].address + 2) {
      return true;
    }
  }
  return false;
}

bool HasAddressError(const SstCase& c) {
  for (const SstTransaction& t : c.transactions) {
    if (t.kind == 4 || t.kind == 5) return true;
  }
  return false;
}

std::string Hex(std::uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", v);
  return text;
}

}  // namespace

struct SstRunner::Actual {
  M68kContext ctx;
  std::uint32_t cycles;
  std::uint32_t result;
  std::map<std::uint32_t, std::uint8_t> memory;  // the same bytes, as found
  std::vector<std::uint32_t> written;
};

SstRunner::SstRunner() : memory_(kMemorySize, 0) {}

// Builds the expected state from the recording. With design, it returns false when the instruction
// has no designed difference; otherwise it applies that difference before any trace frame, so the
// frame holds the designed SR and PC. reason must be non-null only in that case.
bool SstRunner::Expect(const SstCase& c, bool design, SstExpected& e, std::string* reason) const {
  const SstState& f = c.final;
  e = SstExpected{};
  e.exception = StartedException(c);
  e.traced = (c.initial.sr & kSrTrace) && !e.exception;
  // Initial words go in first and final ones over them, so final values win; keys are real
  // addresses with bytes in big-endian order, unlike memory_.
  for (const SstState* s : {&c.initial, &f}) {
    for (const SstMemoryWord& w : s->memory) {
      e.memory[w.address & 0xFFFFFF] = static_cast<std::uint8_t>(w.word >> 8);
      e.memory[(w.address + 1) & 0xFFFFFF] = static_cast<std::uint8_t>(w.word);
    }
  }
  for (int i = 0; i < 8; ++i) e.d[i] = f.d[i];
  for (int i = 0; i < 7; ++i) e.a[i] = f.a[i];
  e.usp = f.usp;
  e.ssp = f.ssp;
  e.sr = f.sr;
  // The recorded PC runs two words ahead, except after a STOP that stopped.
  const bool stopped = c.initial.prefetch[0] == 0x4E72 && (c.initial.sr & kSrSuper);
  e.pc = stopped ? f.pc : f.pc - 4;
  e.cycles = c.cycles;
  if (design && !ApplyDesign(c, e, *reason)) return false;
  if (e.traced) {
    // The recording ends before the trace exception this interpreter takes
    // at the end of the instruction: add it to the expected state. A frame
    // pushed at an odd stack pointer is an address error on the real CPU.
    e.frame_at_odd_address = (e.ssp & 1) != 0;
    auto put = [&e](std::uint32_t a, std::uint8_t v) { e.memory[a & 0xFFFFFF] = v; };
    // Six-byte frame: with SSP 0x2000, the PC goes big-endian to 0x1FFC-0x1FFF, the SR goes to
    // 0x1FFA, and SSP ends at 0x1FFA.
    std::uint32_t sp = e.ssp - 4;
    for (int i = 0; i < 4; ++i) put(sp + i, static_cast<std::uint8_t>(e.pc >> (24 - 8 * i)));
    sp -= 2;
    put(sp, static_cast<std::uint8_t>(e.sr >> 8));
    put(sp + 1, static_cast<std::uint8_t>(e.sr));
    e.ssp = sp;
    // Clears T and the unused bits, keeps the interrupt mask and CCR, and enters supervisor mode.
    e.sr = (e.sr & 0x271F) | kSrSuper;
    auto byte = [&e](std::uint32_t a) -> std::uint32_t {
      const auto it = e.memory.find(a);
      return it == e.memory.end() ? 0 : it->second;
    };
    // The handler address is the long at 0x24 in the expected memory; bytes the case does not list
    // count as 0. The trace adds 34 cycles.
    e.pc = (byte(0x24) << 24) | (byte(0x25) << 16) | (byte(0x26) << 8) | byte(0x27);
    e.cycles += 34;
  }
  // A7 is picked after the trace frame may have set S.
  const bool super = (e.sr & kSrSuper) != 0;
  e.a[7] = super ? e.ssp : e.usp;
  e.other_sp = super ? e.usp : e.ssp;
  return true;
}

void SstRunner::LoadMemory(const SstState& s) {
  for (const SstMemoryWord& w : s.memory) {
    // Word 0x4E71 at 0x1000 puts 0x4E at memory_[0x1001] and 0x71 at memory_[0x1000].
    memory_[(w.address & 0xFFFFFF) ^ 1] = static_cast<std::uint8_t>(w.word >> 8);
    memory_[((w.address + 1) & 0xFFFFFF) ^ 1] = static_cast<std::uint8_t>(w.word);
  }
}

void SstRunner::ClearMemory(const SstCase& c) {
  for (const SstState* s : {&c.initial, &c.final}) {
    for (const SstMemoryWord& w : s->memory) {
      memory_[(w.address & 0xFFFFFF) ^ 1] = 0;
      memory_[((w.address + 1) & 0xFFFFFF) ^ 1] = 0;
    }
  }
  // Written bytes outside the listed memory are wiped too; written_ keeps every run's writes until
  // Run clears it.
  for (std::uint32_t a : written_) memory_[a ^ 1] = 0;
}

SstRunner::Actual SstRunner::Execute(const SstCase& c, SstMemoryMode mode) {
  LoadMemory(c.initial);
  const std::size_t written_before = written_.size();

  // The regions cover the whole 24-bit space. In handler mode each access goes through the
  // handlers above; in direct mode the regions carry only memory_'s pointer.
  const FetchRegion program[] = {{0, 0xFFFFFF, reinterpret_cast<std::uintptr_t>(memory_.data())},
                                 {0xFFFFFFFF, 0xFFFFFFFF, 0}};
  const bool direct = mode == SstMemoryMode::kDirect;
  const MemoryRegion read_byte[] = {
      {0, 0xFFFFFF, direct ? M68kMemoryHandler() : M68kMemoryHandler(&ReadByteHandler), memory_.data()}, kEnd};
  const MemoryRegion read_word[] = {
      {0, 0xFFFFFF, direct ? M68kMemoryHandler() : M68kMemoryHandler(&ReadWordHandler), memory_.data()}, kEnd};
  const MemoryRegion write_byte[] = {
      {0, 0xFFFFFF, direct ? M68kMemoryHandler() : M68kMemoryHandler(&WriteByteHandler), memory_.data()}, kEnd};
  const MemoryRegion write_word[] = {
      {0, 0xFFFFFF, direct ? M68kMemoryHandler() : M68kMemoryHandler(&WriteWordHandler), memory_.data()}, kEnd};

  M68kContext ctx{};
  m68k_use_same_maps(ctx, program, read_byte, read_word, write_byte, write_word);
  ctx.reset_callback = &NoReset;
  const SstState& s = c.initial;
  for (int i = 0; i < 8; ++i) ctx.data_regs[i] = s.d[i];
  for (int i = 0; i < 7; ++i) ctx.addr_regs[i] = s.a[i];
  const bool super = (s.sr & kSrSuper) != 0;
  ctx.addr_regs[7] = super ? s.ssp : s.usp;
  ctx.other_sp = super ? s.usp : s.ssp;
  ctx.pc = s.pc - 4;
  ctx.sr = static_cast<std::uint16_t>(s.sr);

  std::unique_ptr<M68k, void (*)(M68k*)> cpu(m68k_create(), &m68k_destroy);
  m68k_init(*cpu);
  m68k_set_context(*cpu, &ctx);
  activeRunner = this;
  Actual a{};
  a.result = m68k_run(*cpu, 0);
  activeRunner = nullptr;
  m68k_get_context(*cpu, &a.ctx);
  a.cycles = a.ctx.cycle_total;
  // Only the addresses noted during this run are kept; in direct mode the handlers, and with them
  // NoteWrite, are not installed.
  a.written.assign(written_.begin() + static_cast<std::ptrdiff_t>(written_before), written_.end());
  return a;
}

// Returns an empty string on a full match, otherwise each difference as " NAME got (want
// expected)". A system-byte difference reports the whole SR; otherwise only the CCR is compared.
// At most four memory differences are listed, though any one makes the result non-empty.
std::string SstRunner::Compare(const SstExpected& e, const Actual& a, SstMemoryMode mode) const {
  std::string out;
  auto note = [&out](const char* what, std::uint32_t want, std::uint32_t got) {
    char text[96];
    std::snprintf(text, sizeof text, " %s %s (want %s)", what, Hex(got).c_str(), Hex(want).c_str());
    out += text;
  };
  static const char* const kDataNames[8] = {"D0", "D1", "D2", "D3", "D4", "D5", "D6", "D7"};
  static const char* const kAddressNames[8] = {"A0", "A1", "A2", "A3", "A4", "A5", "A6", "A7"};
  for (int i = 0; i < 8; ++i) {
    if (a.ctx.data_regs[i] != e.d[i]) note(kDataNames[i], e.d[i], a.ctx.data_regs[i]);
    if (a.ctx.addr_regs[i] != e.a[i]) note(kAddressNames[i], e.a[i], a.ctx.addr_regs[i]);
  }
  if (a.ctx.other_sp != e.other_sp) note("other SP", e.other_sp, a.ctx.other_sp);
  if ((a.ctx.sr & 0xFF00) != (e.sr & 0xFF00)) {
    note("SR", e.sr, a.ctx.sr);
  } else if ((a.ctx.sr & 0xFF) != (e.sr & 0xFF)) {
    note("CCR", e.sr & 0xFF, a.ctx.sr & 0xFF);
  }
  if (a.ctx.pc != e.pc) note("PC", e.pc, a.ctx.pc);
  if (a.cycles != e.cycles) {
    out.append(" cycles ").append(std::to_string(a.cycles)).append(" (want ").append(std::to_string(e.cycles)).append(")");
  }
  int shown = 0;
  auto memory_at = [this](std::uint32_t addr) { return memory_[addr ^ 1]; };
  for (const auto& [addr, want] : e.memory) {
    const std::uint8_t got = memory_at(addr);
    if (got != want && shown++ < 4) note(("byte@" + Hex(addr)).c_str(), want, got);
  }
  // Only the handlers see writes, so only in that mode can a byte written outside the expected
  // memory be caught; such a byte must still read 0.
  if (mode == SstMemoryMode::kHandlers) {
    for (std::uint32_t addr : a.written) {
      if (e.memory.count(addr) == 0 && memory_at(addr) != 0 && shown++ < 4) {
        note(("stray byte@" + Hex(addr)).c_str(), 0, memory_at(addr));
      }
    }
  }
  if (a.result != kM68kRunDone) note("run result", kM68kRunDone, a.result);
  return out;
}

SstResult SstRunner::Run(const SstCase& c) {
  SstResult result;
  SstExpected recorded;
  // Without design, the reason is never touched, so nullptr is passed.
  Expect(c, false, recorded, nullptr);
  if (HasAddressError(c) || recorded.frame_at_odd_address) {
    result.outcome = SstOutcome::kSkipped;
    result.detail = "address error (not part of this interpreter)";
    return result;
  }
  // Where this interpreter is designed to differ from the real CPU, the case
  // is also checked against the designed outcome.
  SstExpected designed;
  std::string reason;
  const bool has_design = Expect(c, true, designed, &reason);
  // A designed match must hold in both memory modes; a recorded mismatch keeps only the first
  // mismatching mode's detail.
  bool matches_recorded = true, matches_designed = has_design;
  std::string detail;
  for (SstMemoryMode mode : {SstMemoryMode::kHandlers, SstMemoryMode::kDirect}) {
    const Actual actual = Execute(c, mode);
    const std::string prefix = mode == SstMemoryMode::kDirect ? "direct:" : "handlers:";
    const std::string against_recorded = Compare(recorded, actual, mode);
    if (!against_recorded.empty() && matches_recorded) {
      matches_recorded = false;
      detail = prefix + against_recorded;
    }
    if (has_design && !Compare(designed, actual, mode).empty()) matches_designed = false;
    // Memory goes back to zeros before the second mode runs, so both modes start from the same
    // state.
    ClearMemory(c);
  }
  written_.clear();
  // A match with the recording returns result unchanged. A match with only the design counts as
  // skipped under its reason, and anything else fails with the first recorded mismatch.
  if (matches_recorded) return result;
  if (matches_designed) {
    result.outcome = SstOutcome::kSkipped;
    result.detail = reason;
  } else {
    result.outcome = SstOutcome::kFailed;
    result.detail = detail;
  }
  return result;
}
