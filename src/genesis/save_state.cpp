// Save states: one 140,408-byte file per slot holding the main 68000's
// registers, the video processor's registers and memories, the Z80's
// registers, Z80 RAM and work RAM.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "cpu/m68k/m68k.h"
#include "cpu/z80/z80.h"
#include "genesis/genesis.h"
#include "vdp/vdp.h"

namespace {

// Offsets in the file.
constexpr std::size_t kDataRegs = 0x80;
constexpr std::size_t kAddrRegs = 0xA0;
constexpr std::size_t kPc = 0xC8;
constexpr std::size_t kSr = 0xD0;
constexpr std::size_t kVdpRegisters = 0xFA;
constexpr std::size_t kCram = 0x112;
constexpr std::size_t kVsram = 0x192;
constexpr std::size_t kZ80Registers = 0x404;
constexpr std::size_t kZ80Ram = 0x474;
constexpr std::size_t kWorkRam = 0x2478;
constexpr std::size_t kVram = 0x12478;

// The Z80 registers in file order: AF BC DE HL IX IY PC SP AF' BC' DE' HL' IR.
constexpr int kZ80Order[13] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14};

void Put32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t Get32(const std::uint8_t* at) {
  return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

// Copies host-order words to 68000 (big-endian) order or back: the same swap.
void CopySwapped(std::uint8_t* to, const std::uint8_t* from, std::size_t bytes) {
  for (std::size_t i = 0; i < bytes; i += 2) {
    to[i] = from[i + 1];
    to[i + 1] = from[i];
  }
}

std::string SlotExtension() { return ".gs" + std::to_string(genesis.saveSlot); }

bool NameTaken(const std::string& path) {
  std::error_code error;
  return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
}

}  // namespace

std::string SaveStateFileName(const char* imagePath) { return CompanionFilePath(imagePath, SlotExtension()); }

std::string LegacySaveStateFileName(const char* imagePath) {
  return LegacyCompanionFilePath(imagePath, SlotExtension());
}

bool SaveState(const char* imagePath) {
  const std::string name = SaveStateFileName(imagePath);
  auto file = std::make_unique<std::uint8_t[]>(kSaveStateSize);
  std::uint8_t* b = file.get();
  std::memset(b, 0, kSaveStateSize);

  std::memcpy(b, "GST", 3);
  b[6] = 0xE0;
  b[7] = 0x40;
  const M68kContext& cpu = *m68k_live_context(m68kMain);
  for (int i = 0; i < 8; ++i) {
    Put32(b + kDataRegs + 4 * i, cpu.data_regs[i]);
    Put32(b + kAddrRegs + 4 * i, cpu.addr_regs[i]);
  }
  Put32(b + kPc, m68k_current_pc(m68kMain));
  Put32(b + kSr, cpu.sr);
  CopySwapped(b + kWorkRam, genesis.workRam, kWorkRamSize);
  for (int i = 0; i < 24; ++i) b[kVdpRegisters + i] = static_cast<std::uint8_t>(vdp.state.registers[i]);
  std::memcpy(b + kCram, vdp.cram, sizeof vdp.cram);
  CopySwapped(b + kVsram, reinterpret_cast<const std::uint8_t*>(vdp.vsram), sizeof vdp.vsram);
  CopySwapped(b + kVram, reinterpret_cast<const std::uint8_t*>(vdp.vram), sizeof vdp.vram);
  for (int i = 0; i < 13; ++i) Put32(b + kZ80Registers + 4 * i, z80_read_reg(genesis.z80, kZ80Order[i]) & 0xFFFF);
  std::memcpy(b + kZ80Ram, genesis.z80Ram, kZ80RamSize);

  std::string error;
  if (!host::ReplaceFile(name, {std::span<const std::uint8_t>(b, kSaveStateSize)}, error)) {
    ShowProgramMessage("Unable to write the save state " + name + " (" + error + ")");
    return false;
  }
  return true;
}

bool LoadState(const char* imagePath, bool reportMissing) {
  std::string name = SaveStateFileName(imagePath);
  std::FILE* in = nullptr;
  if (NameTaken(name)) {
    in = host::OpenFile(name, "rb");
  } else {
    // States saved by earlier versions under their names (upper case, the
    // folders matched without regard to case) keep loading.
    const std::string legacy = LegacySaveStateFileName(imagePath);
    in = host::OpenFile(legacy, "rb");
    if (in) name = legacy;
  }
  if (!in) {
    // No file for this slot: a key press does nothing; a load asked for on
    // the command line must say that it found nothing.
    if (reportMissing) ShowProgramMessage("No save state to load: " + name);
    return false;
  }
  auto file = std::make_unique<std::uint8_t[]>(kSaveStateSize);
  const std::uint8_t* b = file.get();
  const std::size_t count = std::fread(file.get(), 1, kSaveStateSize, in);
  std::fclose(in);
  // A short file or another kind of file would wipe registers and memories
  // with whatever it holds: refuse it and keep the running state.
  if (count != kSaveStateSize || std::memcmp(b, "GST", 3) != 0) {
    ShowProgramMessage("Not a save state (too short or no \"GST\" header), nothing was loaded: " + name);
    return false;
  }

  M68kContext& cpu = *m68k_live_context(m68kMain);
  for (int i = 0; i < 8; ++i) {
    cpu.data_regs[i] = Get32(b + kDataRegs + 4 * i);
    cpu.addr_regs[i] = Get32(b + kAddrRegs + 4 * i);
  }
  cpu.pc = Get32(b + kPc);
  cpu.sr = static_cast<std::uint16_t>(Get32(b + kSr));
  CopySwapped(genesis.workRam, b + kWorkRam, kWorkRamSize);
  for (std::uint32_t i = 0; i < 24; ++i) VdpSetRegister(i, b[kVdpRegisters + i]);
  std::memcpy(vdp.cram, b + kCram, sizeof vdp.cram);
  CopySwapped(reinterpret_cast<std::uint8_t*>(vdp.vsram), b + kVsram, sizeof vdp.vsram);
  CopySwapped(reinterpret_cast<std::uint8_t*>(vdp.vram), b + kVram, sizeof vdp.vram);
  VdpMemoriesReplaced();
  for (int i = 0; i < 13; ++i) z80_write_reg(genesis.z80, kZ80Order[i], Get32(b + kZ80Registers + 4 * i));
  std::memcpy(genesis.z80Ram, b + kZ80Ram, kZ80RamSize);
  return true;
}
