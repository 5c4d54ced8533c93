// Setting the unit up, its per-line slice, its control register and its
// interrupts.
#include <algorithm>
#include <cstring>

#include "segacd/segacd.h"
#include "segacd/segacd_map.h"

namespace {

// The version byte a region letter of the BIOS header stands for.
std::uint8_t VersionFor(std::uint8_t region) {
  if (region == 'E') return 0xE0;
  if (region == 'J') return 0x20;
  return 0xA1;
}

// A BIOS's first 128 KB (a short one as far as it goes) into program memory
// in host word order; the main CPU sees it at 0x000000-0x01FFFF too.
void TakeBios(SegaCd& unit, std::span<const std::uint8_t> bios, std::uint8_t* image, std::uint8_t& versionByte) {
  const std::size_t taken = std::min<std::size_t>(bios.size(), kScdBiosSize);
  std::copy_n(bios.begin(), taken, unit.prgRam);
  for (std::uint32_t i = 0; i < kScdBiosSize; i += 2) std::swap(unit.prgRam[i], unit.prgRam[i + 1]);
  std::memcpy(image, unit.prgRam, kScdBiosSize);
  // Header bytes 0x1F1, 0x1F0 and 0x1F3 in turn: the last one decides.
  for (std::uint32_t i = 0; i < 3; ++i) versionByte = VersionFor(unit.prgRam[0x1F0 + i]);
}

}  // namespace

bool ScdSetUp(SegaCd& unit, std::span<const std::uint8_t> bios, std::span<const std::uint8_t> backup,
              std::uint8_t* image, std::uint8_t& versionByte) {
  unit.ready = false;
  unit.registersReported.reset();
  if (!unit.cpu) {
    unit.cpu.reset(m68k_create());
    if (!unit.cpu) return false;
  }
  m68k_init(*unit.cpu);
  *m68k_live_context(*unit.cpu) = M68kContext{};
  std::fill(std::begin(unit.prgRam), std::end(unit.prgRam), 0);
  std::fill(std::begin(unit.pcmRam), std::end(unit.pcmRam), 0);
  std::fill(std::begin(unit.cdCache), std::end(unit.cdCache), 0);
  std::fill(std::begin(unit.backupRam), std::end(unit.backupRam), 0);
  std::memset(unit.prgRam + kScdPrgRamSize, 0xFF, kScdFetchSlack);
  ScdInstallMaps(unit);

  // A BIOS replaces the start of the cartridge, so it is used only when one
  // is given; without one, nothing runs that could use the backup memory.
  unit.hasBios = !bios.empty();
  if (unit.hasBios) {
    TakeBios(unit, bios, image, versionByte);
    // A short memory as far as it goes; the rest stays empty.
    std::copy_n(backup.begin(), std::min<std::size_t>(backup.size(), kScdBackupRamSize), unit.backupRam);
  }

  // Without a BIOS the memory is zero: stack pointer 0 and PC 0, a valid start.
  if (m68k_reset(*unit.cpu) != 0) {
    // A BIOS that cannot start (an odd start address) is the user's input:
    // the unit stays off and the console runs on without it.
    unit.messages.emplace_back(
        "68000 core failed to initialize (SCD): the BIOS's start address is odd; the SegaCD unit stays off");
    return true;
  }
  unit.ready = true;
  return true;
}

void ScdRunLine(SegaCd& unit) {
  if (unit.hold == 1 || !unit.ready) return;
  m68k_take_cycles(*unit.cpu);
  m68k_run(*unit.cpu, kScdLineCycles);
}

void ScdWriteControl(SegaCd& unit, std::uint8_t value) {
  if (!(value & 1) && unit.cpu) m68k_reset(*unit.cpu);
  unit.hold = (value >> 1) & 1;
}

void ScdRaiseInterrupt(SegaCd& unit, int cause) {
  if (!unit.cpu) return;
  switch (cause) {
    case 0: m68k_interrupt(*unit.cpu, 6, -1); break;
    case 1: m68k_interrupt(*unit.cpu, 4, -1); break;
    case 2: m68k_interrupt(*unit.cpu, 2, -1); break;
    default: break;
  }
}
