#include "cpm_machine.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "cpu/z80/z80.h"

namespace cpm {
namespace {

constexpr std::uint16_t kLoadAddress = 0x0100;
constexpr std::uint16_t kBdosAddress = 0xFF00;  // also the top of the program's stack
constexpr std::uint8_t kBdosPort = 0x00;
constexpr std::uint8_t kExitPort = 0x01;
constexpr int kSlice = 50'000'000;

struct Machine {
  std::uint8_t ram[0x10000];
  OutputSink output;
  bool finished;
};
Machine machine{};

void Emit(char ch) {
  if (machine.output) machine.output(ch);
}

// BDOS function 2 prints E; function 9 prints the '$'-terminated string at DE.
void Bdos() {
  const auto function = static_cast<std::uint8_t>(z80_read_reg(kZ80RegBC));
  const auto de = static_cast<std::uint16_t>(z80_read_reg(kZ80RegDE));
  if (function == 2) {
    Emit(static_cast<char>(de & 0xFF));
  } else if (function == 9) {
    for (std::uint32_t n = 0; n < 0x10000; ++n) {
      const char ch = static_cast<char>(machine.ram[(de + n) & 0xFFFF]);
      if (ch == '$') break;
      Emit(ch);
    }
  }
}

void PortWrite(std::uint16_t port, std::uint8_t) {
  switch (port & 0xFF) {
    case kBdosPort:
      Bdos();
      break;
    case kExitPort:
      machine.finished = true;
      z80_halt_slice();
      break;
    default:
      break;
  }
}

void SetUpMachine() {
  std::uint8_t* ram = machine.ram;
  // 0x0000: warm boot = end of the program: OUT (1),A; HALT.
  ram[0x0000] = 0xD3;
  ram[0x0001] = kExitPort;
  ram[0x0002] = 0x76;
  // 0x0005: JP to the BDOS stub; the word at 0x0006 also tells the program where memory ends.
  ram[0x0005] = 0xC3;
  ram[0x0006] = kBdosAddress & 0xFF;
  ram[0x0007] = kBdosAddress >> 8;
  // BDOS stub: OUT (0),A; RET.
  ram[kBdosAddress + 0] = 0xD3;
  ram[kBdosAddress + 1] = kBdosPort;
  ram[kBdosAddress + 2] = 0xC9;

  z80_clear_maps();
  z80_fetch_pages(0x0000, 0xFFFF, ram);
  z80_read_pages(0x0000, 0xFFFF, ram);
  z80_write_pages(0x0000, 0xFFFF, ram);
  z80_port_writer(PortWrite);
  z80_close_maps();
  z80_reset_cpu();
  z80_write_reg(kZ80RegPC, kLoadAddress);
  z80_write_reg(kZ80RegSP, kBdosAddress);
  machine.finished = false;
}

}  // namespace

void LoadImage(const std::uint8_t* image, std::size_t size) {
  std::memset(machine.ram, 0, sizeof machine.ram);
  const std::size_t room = kBdosAddress - kLoadAddress;
  std::memcpy(machine.ram + kLoadAddress, image, size < room ? size : room);
  SetUpMachine();
}

bool Load(const std::string& path, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = "cannot open " + path;
    return false;
  }
  std::vector<std::uint8_t> image(kBdosAddress - kLoadAddress + 1);
  const std::size_t size = std::fread(image.data(), 1, image.size(), file);
  const bool readError = std::ferror(file) != 0;
  std::fclose(file);
  if (readError) {
    error = "cannot read " + path;
    return false;
  }
  if (size == image.size()) {
    error = path + " is too large for CP/M memory";
    return false;
  }
  if (size == 0) {
    error = path + " is empty";
    return false;
  }
  LoadImage(image.data(), size);
  return true;
}

void SetOutput(OutputSink sink) { machine.output = std::move(sink); }

std::uint64_t Run(std::uint64_t maxCycles, bool& finished) {
  std::uint64_t total = 0;
  while (!machine.finished && total < maxCycles) total += static_cast<std::uint64_t>(z80_run(kSlice));
  finished = machine.finished;
  return total;
}

}  // namespace cpm
