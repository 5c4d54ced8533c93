/*
 * A bare CP/M machine for the Z80 interpreter, all held in one global Machine that the port
 * handler reaches through the interpreter's handler context. Load or LoadImage copies the program
 * to 0x0100 and SetUpMachine plants two stubs that turn the warm-boot jump and the BDOS call into
 * OUTs, which PortWrite turns into printing through the output sink or into setting finished. Run
 * then steps the CPU in slices until finished is set or the cycle budget is spent. ListEveryGroup
 * works on the loaded image, so it must come after a load and before Run.
 */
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
// Run checks finished and the budget only between slices, so the total can pass maxCycles by up to
// what one z80_run call returns.
constexpr int kSlice = 50'000'000;

// The port handler reaches the machine through its context.
struct Machine {
  Z80 cpu;
  std::uint8_t ram[0x10000];
  OutputSink output;
  bool finished;
  std::uint32_t imageEnd;
};
Machine machine{};

void Emit(Machine& m, char ch) {
  if (m.output) m.output(ch);
}

// BDOS function 2 prints E; function 9 prints the '$'-terminated string at DE.
void Bdos(Machine& m) {
  // The function number is in C, the low byte of BC that the cast keeps.
  const auto function = static_cast<std::uint8_t>(z80_read_reg(m.cpu, kZ80RegBC));
  const auto de = static_cast<std::uint16_t>(z80_read_reg(m.cpu, kZ80RegDE));
  if (function == 2) {
    Emit(m, static_cast<char>(de & 0xFF));
  } else if (function == 9) {
    // The bound stops a string with no '$' after one full wrap of memory; the address wraps at 64
    // KB.
    for (std::uint32_t n = 0; n < 0x10000; ++n) {
      const char ch = static_cast<char>(m.ram[(de + n) & 0xFFFF]);
      if (ch == '$') break;
      Emit(m, ch);
    }
  }
}

void PortWrite(void* context, std::uint16_t port, std::uint8_t) {
  Machine& m = *static_cast<Machine*>(context);
  // For OUT (n),A the Z80 puts A on the high byte of the port address, so only the low byte names
  // the port.
  switch (port & 0xFF) {
    case kBdosPort:
      Bdos(m);
      break;
    case kExitPort:
      m.finished = true;
      // Ends the current slice so Run sees finished at once instead of running on into the HALT.
      z80_halt_slice(m.cpu);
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

  Z80& cpu = machine.cpu;
  z80_set_handler_context(cpu, &machine);
  z80_clear_maps(cpu);
  z80_fetch_pages(cpu, 0x0000, 0xFFFF, ram);
  z80_read_pages(cpu, 0x0000, 0xFFFF, ram);
  z80_write_pages(cpu, 0x0000, 0xFFFF, ram);
  z80_port_writer(cpu, PortWrite);
  z80_close_maps(cpu);
  z80_reset_cpu(cpu);
  // The program starts at its load address with SP at 0xFF00, so its first push lands at 0xFEFE
  // and 0xFEFF, just below the BDOS stub.
  z80_write_reg(cpu, kZ80RegPC, kLoadAddress);
  z80_write_reg(cpu, kZ80RegSP, kBdosAddress);
  machine.finished = false;
}

}  // namespace

void LoadImage(const std::uint8_t* image, std::size_t size) {
  std::memset(machine.ram, 0, sizeof machine.ram);
  // Room is 0xFE00 bytes, which keeps the image clear of the BDOS stub; a longer image is cut
  // short without notice.
  const std::size_t room = kBdosAddress - kLoadAddress;
  const std::size_t loaded = size < room ? size : room;
  std::memcpy(machine.ram + kLoadAddress, image, loaded);
  // One past the last loaded byte; ListEveryGroup uses it as the limit for the list and the
  // descriptors.
  machine.imageEnd = static_cast<std::uint32_t>(kLoadAddress + loaded);
  SetUpMachine();
}

bool Load(const std::string& path, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = "cannot open " + path;
    return false;
  }
  // One byte more than fits, so a read that fills the buffer means the file is too large, while a
  // file of exactly 0xFE00 bytes still loads.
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

namespace {

constexpr std::uint16_t kListPointer = 0x0120;  // operand of the start code's LD HL,list
constexpr std::uint32_t kDescriptorBytes = 0x60;
constexpr std::uint32_t kNameOffset = 0x41;
// 0x41 + 0x1F = 0x60, so the name field ends exactly at the end of a descriptor.
constexpr std::uint32_t kNameBytes = 0x1F;
constexpr std::uint32_t kListLimit = 0xF000;    // keep clear of the stack below 0xFF00

std::uint16_t Word(std::uint32_t address) {
  return static_cast<std::uint16_t>(machine.ram[address & 0xFFFF] | machine.ram[(address + 1) & 0xFFFF] << 8);
}

// A descriptor ends in the group's name: printable characters closed by '$'.
bool HasGroupName(std::uint32_t descriptor) {
  if (descriptor + kDescriptorBytes > machine.imageEnd) return false;
  for (std::uint32_t i = 0; i < kNameBytes; ++i) {
    const std::uint8_t ch = machine.ram[descriptor + kNameOffset + i];
    // A '$' in the first position is an empty name, which does not count; no '$' within 31 bytes
    // fails below.
    if (ch == '$') return i > 0;
    if (ch < 0x20 || ch > 0x7E) return false;
  }
  return false;
}

}  // namespace

int ListEveryGroup(std::string& error) {
  const std::uint8_t* ram = machine.ram;
  // Start code: LD HL,list; LD A,(HL); INC HL; OR (HL); JP Z,...
  const std::uint8_t expected[] = {0x7E, 0x23, 0xB6, 0xCA};
  // Checks for the 0x21 opcode of LD HL,nn at 0x011F and the four instructions after its operand
  // at 0x0120.
  if (ram[kListPointer - 1] != 0x21 || std::memcmp(ram + kListPointer + 2, expected, sizeof expected) != 0) {
    error = "the program does not start like an instruction exerciser";
    return 0;
  }
  const std::uint16_t list = Word(kListPointer);
  std::uint32_t entries = 0;
  while (list + 2 * entries + 1 < machine.imageEnd && Word(list + 2 * entries) != 0) ++entries;
  // For example, a list at 0x013A with 3 entries has its zero word at 0x0140, so the descriptors
  // start at 0x0142.
  const std::uint32_t first = list + 2 * entries + 2;  // descriptors follow the list
  for (std::uint32_t i = 0; i < entries; ++i) {
    const std::uint32_t entry = Word(list + 2 * i);
    // Every listed entry must sit on the 96-byte grid from first and carry a name, which confirms
    // the layout before anything is patched.
    if (entry < first || (entry - first) % kDescriptorBytes != 0 || !HasGroupName(entry)) {
      error = "the program's group list does not match its descriptors";
      return 0;
    }
  }
  std::uint32_t groups = 0;
  while (HasGroupName(first + groups * kDescriptorBytes)) ++groups;
  // Rounds up to a 256-byte boundary, e.g. 0x2345 gives 0x2400 and 0x2400 stays 0x2400; LoadImage
  // zeroed everything past the image.
  const std::uint32_t newList = (machine.imageEnd + 0xFF) & ~0xFFu;
  if (groups == 0 || newList + 2 * groups + 2 > kListLimit) {
    error = "no room for the group list";
    return 0;
  }
  // The extra pass with i equal to groups writes the zero word that ends the list.
  for (std::uint32_t i = 0; i <= groups; ++i) {
    const std::uint32_t entry = i < groups ? first + i * kDescriptorBytes : 0;
    machine.ram[newList + 2 * i] = static_cast<std::uint8_t>(entry);
    machine.ram[newList + 2 * i + 1] = static_cast<std::uint8_t>(entry >> 8);
  }
  // Patching the LD HL operand makes the start code walk the new list instead of the built-in one.
  machine.ram[kListPointer] = static_cast<std::uint8_t>(newList);
  machine.ram[kListPointer + 1] = static_cast<std::uint8_t>(newList >> 8);
  return static_cast<int>(groups);
}

void SetOutput(OutputSink sink) { machine.output = std::move(sink); }

std::uint64_t Run(std::uint64_t maxCycles, bool& finished) {
  std::uint64_t total = 0;
  while (!machine.finished && total < maxCycles) total += static_cast<std::uint64_t>(z80_run(machine.cpu, kSlice));
  finished = machine.finished;
  return total;
}

}  // namespace cpm
