// bench_m68k: speed of the 68000 interpreter on a game-like program, with
// memory reached as the Genesis map reaches it (ROM executed in place and
// read through a handler, work RAM through handler regions, one level-6
// interrupt per frame, 262 lines of 488 cycles).
//
//   bench_m68k [--frames N]
//
// A first pass steps the same schedule one instruction at a time to count the
// instructions; the timed pass then runs it normally.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cpu/m68k/m68k.h"

namespace {

// Each 68000 word is stored high byte first. SetUp swaps every pair so that RomReadWord's two-byte
// host load gives the 68000 word on a little-endian host.
const std::uint8_t kProgram[] = {
#include "program.inc"
};

constexpr double kRealClock = 7670000.0;  // a Genesis 68000, cycles per second
constexpr int kLinesPerFrame = 262;
constexpr std::uint32_t kCyclesPerLine = 488;
constexpr int kVblankLine = 224;

// The ROM is 4 MiB and the RAM 64 KiB, both zero-filled. They are global so the plain handler
// functions can reach them.
struct Machine {
  std::vector<std::uint8_t> rom = std::vector<std::uint8_t>(0x400000);
  std::vector<std::uint8_t> ram = std::vector<std::uint8_t>(0x10000);
};
Machine machine;

// Bytes are stored swapped within each word, so the 68000 byte at an even address sits at the odd
// host index, and XOR with 1 finds it.
std::uint32_t RomReadByte(std::uint32_t a, const MemoryRegion*) { return machine.rom[a ^ 1]; }
std::uint32_t RomReadWord(std::uint32_t a, const MemoryRegion*) {
  std::uint16_t w;
  std::memcpy(&w, &machine.rom[a & 0x3FFFFE], 2);
  return w;
}
// Masking to 0xFFFF mirrors the 64 KiB across the whole 0xE00000–0xFFFFFF region, so 0xE01234 and
// 0xFF1234 reach the same byte.
std::uint32_t RamReadByte(std::uint32_t a, const MemoryRegion*) { return machine.ram[(a ^ 1) & 0xFFFF]; }
std::uint32_t RamReadWord(std::uint32_t a, const MemoryRegion*) {
  std::uint16_t w;
  std::memcpy(&w, &machine.ram[a & 0xFFFE], 2);
  return w;
}
// ROM ignores writes.
void RomWrite(std::uint32_t, std::uint32_t, const MemoryRegion*) {}
void RamWriteByte(std::uint32_t a, std::uint32_t d, const MemoryRegion*) {
  machine.ram[(a ^ 1) & 0xFFFF] = static_cast<std::uint8_t>(d);
}
void RamWriteWord(std::uint32_t a, std::uint32_t d, const MemoryRegion*) {
  const std::uint16_t w = static_cast<std::uint16_t>(d);
  std::memcpy(&machine.ram[a & 0xFFFE], &w, 2);
}
void NoReset(void*) {}

// Instruction fetches go through direct offsets, reaching RAM only from 0xFF0000, while data
// accesses use handlers over the wider range. Rows of all ones end each table, and SetUp fills in
// the offsets.
FetchRegion fetchMap[] = {{0x000000, 0x3FFFFF, 0}, {0xFF0000, 0xFFFFFF, 0}, {0xFFFFFFFF, 0xFFFFFFFF, 0}};
const MemoryRegion readByteMap[] = {{0x000000, 0x3FFFFF, &RomReadByte, nullptr},
                                    {0xE00000, 0xFFFFFF, &RamReadByte, nullptr},
                                    {0xFFFFFFFF, 0xFFFFFFFF, nullptr, nullptr}};
const MemoryRegion readWordMap[] = {{0x000000, 0x3FFFFF, &RomReadWord, nullptr},
                                    {0xE00000, 0xFFFFFF, &RamReadWord, nullptr},
                                    {0xFFFFFFFF, 0xFFFFFFFF, nullptr, nullptr}};
const MemoryRegion writeByteMap[] = {{0x000000, 0x3FFFFF, &RomWrite, nullptr},
                                     {0xE00000, 0xFFFFFF, &RamWriteByte, nullptr},
                                     {0xFFFFFFFF, 0xFFFFFFFF, nullptr, nullptr}};
const MemoryRegion writeWordMap[] = {{0x000000, 0x3FFFFF, &RomWrite, nullptr},
                                     {0xE00000, 0xFFFFFF, &RamWriteWord, nullptr},
                                     {0xFFFFFFFF, 0xFFFFFFFF, nullptr, nullptr}};

// ROM, RAM, context and maps are rebuilt from nothing, so each pass starts from the same state.
// The context is cleared before the maps and reset callback are set, and m68k_init comes before
// m68k_reset. A failed reset ends the program.
void SetUp(M68k& cpu) {
  std::fill(machine.rom.begin(), machine.rom.end(), 0);
  std::fill(machine.ram.begin(), machine.ram.end(), 0);
  for (std::size_t i = 0; i + 1 < sizeof kProgram; i += 2) {
    machine.rom[i] = kProgram[i + 1];  // host word order
    machine.rom[i + 1] = kProgram[i];
  }
  // An offset plus a CPU address gives the host pointer. The RAM offset subtracts 0xFF0000, so
  // 0xFF0000–0xFFFFFF lands on ram[0] to ram[0xFFFF].
  fetchMap[0].offset = reinterpret_cast<std::uintptr_t>(machine.rom.data());
  fetchMap[1].offset = reinterpret_cast<std::uintptr_t>(machine.ram.data()) - 0xFF0000;
  M68kContext* ctx = m68k_live_context(cpu);
  *ctx = M68kContext{};
  m68k_use_same_maps(*ctx, fetchMap, readByteMap, readWordMap, writeByteMap, writeWordMap);
  ctx->reset_callback = &NoReset;
  m68k_init(cpu);
  if (m68k_reset(cpu) != 0) {
    std::fprintf(stderr, "bench_m68k: reset failed\n");
    std::exit(1);
  }
}

// The schedule of the timed pass, one instruction per call: the same
// instructions run in the same order, so counting them here is exact.
std::uint64_t CountingPass(M68k& cpu, int frames, std::uint64_t& cycles) {
  std::uint64_t instructions = 0;
  cycles = 0;
  for (int f = 0; f < frames; ++f) {
    for (int line = 0; line < kLinesPerFrame; ++line) {
      m68k_take_cycles(cpu);
      std::int64_t left = kCyclesPerLine;
      // A budget of 0 runs one instruction, and the loop repeats while budget remains, as a budget
      // of 488 would. At 486 used, an 8-cycle instruction still runs and leaves -6. The count read
      // at the line's end includes that overrun, matching what TimedPass collects with the next
      // m68k_take_cycles.
      do {
        const std::uint32_t before = m68k_read_cycles(cpu);
        m68k_run(cpu, 0);
        left -= m68k_read_cycles(cpu) - before;
        ++instructions;
      } while (left > 0);
      cycles += m68k_read_cycles(cpu);
      if (line == kVblankLine) m68k_interrupt(cpu, 6, -1);
    }
  }
  return instructions;
}

// Adds what each m68k_take_cycles returns at the start of a line. One more take after the loop
// collects the last line's cycles.
__attribute__((noinline)) std::uint64_t TimedPass(M68k& cpu, int frames) {
  std::uint64_t cycles = 0;
  for (int f = 0; f < frames; ++f) {
    for (int line = 0; line < kLinesPerFrame; ++line) {
      cycles += m68k_take_cycles(cpu);
      m68k_run(cpu, kCyclesPerLine);
      if (line == kVblankLine) m68k_interrupt(cpu, 6, -1);
    }
  }
  return cycles + m68k_take_cycles(cpu);
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 3000;
  // Arguments other than --frames are skipped. A value atoi cannot read gives 0, which leads to
  // the usage message.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) frames = std::atoi(argv[++i]);
  }
  if (frames <= 0) {
    std::fprintf(stderr, "usage: bench_m68k [--frames N]\n");
    return 2;
  }
  M68k* instance = m68k_create();
  if (!instance) {
    std::fprintf(stderr, "bench_m68k: no memory for the interpreter\n");
    return 1;
  }
  M68k& cpu = *instance;
  SetUp(cpu);
  std::uint64_t counted_cycles = 0;
  const std::uint64_t instructions = CountingPass(cpu, frames, counted_cycles);

  // SetUp runs again so the timed pass starts from the state the counting pass did.
  SetUp(cpu);
  const auto start = std::chrono::steady_clock::now();
  const std::uint64_t cycles = TimedPass(cpu, frames);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  // Equal totals show both passes followed the same schedule. Only then does the counted
  // instruction total apply to the timed run.
  if (cycles != counted_cycles) {
    std::fprintf(stderr, "bench_m68k: the passes differ (%llu and %llu cycles)\n",
                 static_cast<unsigned long long>(counted_cycles), static_cast<unsigned long long>(cycles));
    return 1;
  }
  // The program's own counters show that it ran as written.
  auto ram_word = [](std::uint32_t a) { return RamReadWord(a, nullptr); };
  const std::uint32_t loops = ram_word(0xFF0800);
  const std::uint32_t vblanks = (ram_word(0xFF0804) << 16) | ram_word(0xFF0806);
  if (vblanks != static_cast<std::uint32_t>(frames) || loops == 0) {
    std::fprintf(stderr, "bench_m68k: the program did not run as written (%u interrupts, %u loops)\n", vblanks,
                 loops);
    return 1;
  }
  std::printf("program loops: %u, interrupts: %u\n", loops, vblanks);
  std::printf("frames: %d, emulated instructions: %llu, emulated cycles: %llu, %.3f s\n", frames,
              static_cast<unsigned long long>(instructions), static_cast<unsigned long long>(cycles), seconds);
  std::printf("emulated instructions per second: %.0f\n", static_cast<double>(instructions) / seconds);
  std::printf("emulated cycles per second: %.0f\n", static_cast<double>(cycles) / seconds);
  std::printf("ratio to a real 7.67 MHz 68000: %.1fx\n", static_cast<double>(cycles) / seconds / kRealClock);
  return 0;
}
