// The unit's files: the BIOS image, read once per run, and the backup file,
// read at set-up and written when the run ends.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "debugger/debugger.h"
#include "genesis/genesis.h"
#include "host/host.h"
#include "segacd/segacd.h"
#include "shell/shell.h"

namespace {

constexpr const char* kBiosMissing = "Error loading SegaCD Bios Image";

// The version byte a region letter of the BIOS header stands for.
std::uint8_t VersionFor(std::uint8_t region) {
  if (region == 'E') return 0xE0;
  if (region == 'J') return 0x20;
  return 0xA1;
}

// Written beside the old file and renamed over it, so that a failed write
// never leaves a broken file in place of a good one. The temporary name is
// the process's own: two runs in one directory never write into each other's.
bool WriteBackupFile(const std::uint8_t* memory) {
  const std::string temporary = std::string(kScdBackupFileName) + "." + std::to_string(::getpid()) + ".part";
  std::string error;
  return host::ReplaceFile(kScdBackupFileName, {std::span<const std::uint8_t>(memory, kScdBackupRamSize)}, error,
                           temporary);
}

// Anything under the name counts, a link to nowhere included.
bool BackupNameTaken() {
  std::error_code error;
  const auto status = std::filesystem::symlink_status(host::ResolvePath(kScdBackupFileName), error);
  return status.type() != std::filesystem::file_type::not_found;
}

}  // namespace

void ScdLoadBios() {
  std::uint8_t* bios = segaCd.prgRam.get();
  if (!bios) return;
  // A BIOS replaces the start of every Genesis cartridge, so one is used only
  // when the user names it: a file that happens to lie in the current
  // directory never breaks cartridge games.
  if (!segaCd.biosPathNamed) {
    ConPrintf("SegaCD: no BIOS image named (--scd-bios PATH); the sub-CPU runs without one\n");
    return;
  }
  std::FILE* file = host::OpenFile(segaCd.biosPath, "rb");
  if (!file) {
    ShowProgramMessage(kBiosMissing);
    ConPrintf("SegaCD: %s (%s)\n", kBiosMissing, segaCd.biosPath.c_str());
    return;
  }
  // A short image is taken as far as it goes; the rest keeps what it held.
  (void)std::fread(bios, 1, kScdBiosSize, file);
  for (std::uint32_t i = 0; i < kScdBiosSize; i += 2) std::swap(bios[i], bios[i + 1]);
  // The main CPU sees the BIOS at 0x000000-0x01FFFF.
  std::memcpy(genesis.imageBuffer, bios, kScdBiosSize);
  // Header bytes 0x1F1, 0x1F0 and 0x1F3 in turn: the last one decides.
  for (std::uint32_t i = 0; i < 3; ++i) genesis.versionByte = VersionFor(bios[0x1F0 + i]);
  std::fclose(file);
}

void ScdLoadBackup() {
  std::uint8_t* memory = segaCd.backupRam.get();
  segaCd.backupWritable = false;
  if (!memory) return;
  std::memset(memory, 0, kScdBackupRamSize);

  if (std::FILE* in = host::OpenFile(kScdBackupFileName, "rb")) {
    // A short file is taken as far as it goes; the rest stays zero.
    (void)std::fread(memory, 1, kScdBackupRamSize, in);
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    segaCd.backupWritable = !failed;
    if (failed) ConPrintf("SegaCD: %s could not be read; it will not be written over\n", kScdBackupFileName);
    return;
  }
  if (BackupNameTaken()) {
    // Something that is not a readable file holds the name: keep it, and do
    // not replace it with an empty memory at the end of the run.
    ConPrintf("SegaCD: %s could not be read; it will not be written over\n", kScdBackupFileName);
    return;
  }
  // No file yet: start one with an empty memory.
  segaCd.backupWritable = true;
  if (!WriteBackupFile(memory)) ConPrintf("SegaCD: %s could not be created\n", kScdBackupFileName);
}

void ScdStoreBackup() {
  if (!segaCd.backupRam || !segaCd.backupWritable) return;
  if (!WriteBackupFile(segaCd.backupRam.get())) ConPrintf("SegaCD: %s could not be written\n", kScdBackupFileName);
}
