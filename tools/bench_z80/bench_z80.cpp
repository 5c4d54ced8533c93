// bench_z80: speed of the Z80 interpreter on a sound-driver-like workload (banked ROM
// reads through plain pages, FM register writes and bank switching through handlers,
// port writes, indexed records, block copies, loops and calls).
//
//   bench_z80 [--cycles N]    emulated cycles to run (default 4,000,000,000)
//
// Prints emulated instructions and cycles per second and the ratio to a real 3.58 MHz
// Z80. The instruction count comes from the average cost per instruction, measured by
// single-stepping the same (deterministic) workload first.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cpu/z80/z80.h"

namespace {

const std::uint8_t kWorkload[] = {
#include "sound_driver.inc"
};

constexpr double kRealClock = 3'579'545.0;
constexpr int kSlice = 59'659;  // one 60 Hz frame of Z80 cycles

// The handlers reach the machine through their context, as a console's do.
struct Machine {
  Z80 cpu;
  std::uint8_t ram[0x2000];
  std::uint8_t rom[8 * 0x8000];
  std::uint8_t fmRegisters[0x200];
  std::uint8_t fmAddress;
  std::uint8_t psg;
  std::uint64_t handlerCalls;
};
Machine machine;

void FmWrite(void* context, std::uint16_t address, std::uint8_t data) {
  Machine& m = *static_cast<Machine*>(context);
  ++m.handlerCalls;
  if ((address & 1) == 0) {
    m.fmAddress = data;
  } else {
    m.fmRegisters[((address & 2) << 7) | m.fmAddress] = data;
  }
}

std::uint8_t FmRead(void* context, std::uint16_t) {
  ++static_cast<Machine*>(context)->handlerCalls;
  return 0;
}

void BankWrite(void* context, std::uint16_t, std::uint8_t data) {
  Machine& m = *static_cast<Machine*>(context);
  ++m.handlerCalls;
  z80_read_pages(m.cpu, 0x8000, 0xFFFF, m.rom + (data & 7) * 0x8000);
}

void PortWrite(void* context, std::uint16_t, std::uint8_t data) {
  Machine& m = *static_cast<Machine*>(context);
  ++m.handlerCalls;
  m.psg = data;
}

void SetUp() {
  std::memset(machine.ram, 0, sizeof machine.ram);
  std::memcpy(machine.ram, kWorkload, sizeof kWorkload);
  std::uint32_t seed = 12345;
  for (std::uint8_t& byte : machine.rom) {
    seed = seed * 1103515245u + 12345u;
    byte = static_cast<std::uint8_t>(seed >> 16);
  }
  machine.handlerCalls = 0;
  Z80& cpu = machine.cpu;
  z80_set_handler_context(cpu, &machine);
  z80_clear_maps(cpu);
  z80_fetch_pages(cpu, 0x0000, 0x1FFF, machine.ram);
  z80_read_pages(cpu, 0x0000, 0x1FFF, machine.ram);
  z80_write_pages(cpu, 0x0000, 0x1FFF, machine.ram);
  z80_read_region(cpu, 0x4000, 0x5FFF, FmRead);
  z80_write_region(cpu, 0x4000, 0x5FFF, FmWrite);
  z80_write_region(cpu, 0x6000, 0x60FF, BankWrite);
  z80_read_pages(cpu, 0x8000, 0xFFFF, machine.rom);
  z80_port_writer(cpu, PortWrite);
  z80_close_maps(cpu);
  z80_reset_cpu(cpu);
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t cycles = 4'000'000'000ULL;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--cycles") == 0 && i + 1 < argc) {
      cycles = std::strtoull(argv[++i], nullptr, 10);
    } else {
      std::fprintf(stderr, "usage: bench_z80 [--cycles N]\n");
      return 2;
    }
  }
  if (cycles < 1'000'000) cycles = 1'000'000;

  // Average cost per instruction: a budget of 1 runs exactly one instruction.
  SetUp();
  constexpr int kSteps = 1'000'000;
  std::uint64_t steppedCycles = 0;
  for (int i = 0; i < kSteps; ++i) steppedCycles += static_cast<std::uint64_t>(z80_run(machine.cpu, 1));
  const double cyclesPerInstruction = static_cast<double>(steppedCycles) / kSteps;
  const double handlersPerInstruction = static_cast<double>(machine.handlerCalls) / kSteps;

  SetUp();
  std::uint64_t done = 0;
  const auto start = std::chrono::steady_clock::now();
  while (done < cycles) done += static_cast<std::uint64_t>(z80_run(machine.cpu, kSlice));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  const double instructions = static_cast<double>(done) / cyclesPerInstruction;
  std::printf("workload: sound driver mix, %.2f cycles per instruction, %.1f%% of instructions call a handler\n",
              cyclesPerInstruction, 100.0 * handlersPerInstruction);
  std::printf("emulated: %llu cycles, %.0f instructions in %.3f s\n", static_cast<unsigned long long>(done),
              instructions, seconds);
  std::printf("speed: %.1f M instructions/s, %.1f M cycles/s, %.0fx a 3.58 MHz Z80\n", instructions / seconds / 1e6,
              static_cast<double>(done) / seconds / 1e6, static_cast<double>(done) / kRealClock / seconds);
  std::printf("checksum port value: 0x%02X\n", machine.psg);
  return 0;
}
