/*
 * Builds the test machine: a CPU, 64 KB of RAM held as host-order words, and region lists that
 * send 0x0000-0xFFFF straight to RAM and the 64 KB at kIo to the free I/O functions. Those
 * functions reach a machine only through the static current pointer, so I/O goes to the latest
 * constructed machine. That machine's IoRead and IoWrite log each call and run io_hook. Vectors
 * and handler NOPs are written before Reset, so reset loads SSP 0x8000 and PC 0x1000 from them.
 */
#include "m68k_machine.h"

#include <cstring>

M68kMachine* M68kMachine::current = nullptr;

std::uint32_t IoReadByte(std::uint32_t a, const MemoryRegion*) { return M68kMachine::current->IoRead('b', a); }
std::uint32_t IoReadWord(std::uint32_t a, const MemoryRegion*) { return M68kMachine::current->IoRead('w', a); }
void IoWriteByte(std::uint32_t a, std::uint32_t d, const MemoryRegion*) { M68kMachine::current->IoWrite('B', a, d); }
void IoWriteWord(std::uint32_t a, std::uint32_t d, const MemoryRegion*) { M68kMachine::current->IoWrite('W', a, d); }

M68kMachine::M68kMachine() : cpu_(m68k_create()), ram_(0x10000, 0) {
  current = this;
  m68k_init(*cpu_);
  const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(ram_.data());
  // The fetch entry carries RAM's host base address, and the list ends with an all-0xFFFFFFFF
  // entry. The data lists end with kListEnd instead.
  fetch_map = {{0x000000, 0x00FFFF, base}, {0xFFFFFFFF, 0xFFFFFFFF, 0}};
  read_byte_map = {{0x000000, 0x00FFFF, nullptr, ram_.data()}, {kIo, kIo + 0xFFFF, &IoReadByte, nullptr}, kListEnd};
  read_word_map = {{0x000000, 0x00FFFF, nullptr, ram_.data()}, {kIo, kIo + 0xFFFF, &IoReadWord, nullptr}, kListEnd};
  write_byte_map = {{0x000000, 0x00FFFF, nullptr, ram_.data()}, {kIo, kIo + 0xFFFF, &IoWriteByte, nullptr}, kListEnd};
  write_word_map = {{0x000000, 0x00FFFF, nullptr, ram_.data()}, {kIo, kIo + 0xFFFF, &IoWriteWord, nullptr}, kListEnd};
  InstallMaps();
  ctx().reset_callback = [](void*) {};
  SetLong(0, kStack);
  SetLong(4, kCode);
  // Vector v points at 0x3000 + v * 0x10, so vector 5 points at 0x3050.
  for (int v = 2; v < 64; ++v) SetLong(static_cast<std::uint32_t>(v) * 4, Handler(v));
  // The NOPs cover every handler address up to Handler(63) = 0x33F0 and the 16 bytes past it, so
  // an exception entry lands on code that keeps stepping.
  for (std::uint32_t a = 0x3000; a < 0x3400; a += 2) SetWord(a, 0x4E71);  // NOP
  Reset();
}

M68kMachine::~M68kMachine() {
  m68k_destroy(cpu_);
  // Only clears current when it is this machine, so destroying an older machine leaves a newer one
  // connected.
  if (current == this) current = nullptr;
}

// The context holds the vectors' data pointers, so a test that reassigns or resizes a list must
// call this again.
void M68kMachine::InstallMaps() {
  M68kContext& c = ctx();
  m68k_use_same_maps(c, fetch_map.data(), read_byte_map.data(), read_word_map.data(), write_byte_map.data(),
                     write_word_map.data());
}

void M68kMachine::Reset() { m68k_reset(*cpu_); }

void M68kMachine::Code(std::uint32_t address, std::initializer_list<std::uint16_t> words) {
  for (std::uint16_t w : words) {
    SetWord(address, w);
    address += 2;
  }
}

void M68kMachine::SetWord(std::uint32_t address, std::uint16_t value) {
  std::memcpy(&ram_[address & 0xFFFE], &value, 2);  // host word order
}

void M68kMachine::SetLong(std::uint32_t address, std::uint32_t value) {
  SetWord(address, static_cast<std::uint16_t>(value >> 16));
  SetWord(address + 2, static_cast<std::uint16_t>(value));
}

std::uint16_t M68kMachine::Word(std::uint32_t address) const {
  std::uint16_t w;
  std::memcpy(&w, &ram_[address & 0xFFFE], 2);
  return w;
}

std::uint32_t M68kMachine::Long(std::uint32_t address) const {
  return (static_cast<std::uint32_t>(Word(address)) << 16) | Word(address + 2);
}

std::uint8_t M68kMachine::Byte(std::uint32_t address) const { return ram_[(address & 0xFFFF) ^ 1]; }

std::uint32_t M68kMachine::IoRead(char kind, std::uint32_t address) {
  const IoCall call{kind, address, 0};
  io_calls.push_back(call);
  if (io_hook) io_hook(call);
  return io_value(address);
}

void M68kMachine::IoWrite(char kind, std::uint32_t address, std::uint32_t data) {
  const IoCall call{kind, address, data};
  io_calls.push_back(call);
  if (io_hook) io_hook(call);
}
