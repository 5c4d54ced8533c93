// The unit's files: the BIOS image, read once per run, and the backup file,
// read at set-up and written when the run ends. The backup memory is the
// player's data: it lives in the user's data folder, is written only when a
// BIOS could have used it and the run changed it, and is never written over
// when what holds its name could not be read or is not a backup memory.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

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

// Anything under the name counts, a link to nowhere included.
bool NameTaken(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

// Reads the backup memory from the file at path (a short file as far as it
// goes). False when something holds the name that cannot be read; `larger`
// tells of a file with more bytes than the memory.
bool ReadBackup(const std::string& path, std::uint8_t* memory, bool& larger) {
  larger = false;
  std::FILE* in = host::OpenFile(path, "rb");
  if (!in) return false;
  (void)std::fread(memory, 1, kScdBackupRamSize, in);
  const bool failed = std::ferror(in) != 0;
  larger = !failed && std::fgetc(in) != EOF;
  std::fclose(in);
  return !failed;
}

// Moves the file an earlier version left in the current directory into the
// data folder; a copy when the two lie on different file systems.
bool MoveLegacyBackup(const std::string& from, const std::string& to, std::string& error) {
  std::error_code code;
  std::filesystem::create_directories(std::filesystem::path(to).parent_path(), code);
  if (code) {
    error = code.message();
    return false;
  }
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  if (errno != EXDEV) {
    error = std::strerror(errno);
    return false;
  }
  std::FILE* in = std::fopen(from.c_str(), "rb");
  if (!in) {
    error = std::strerror(errno);
    return false;
  }
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[4096];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, in)) > 0;) bytes.insert(bytes.end(), chunk, chunk + got);
  const bool readFailed = std::ferror(in) != 0;
  std::fclose(in);
  if (readFailed) {
    error = "it could not be read";
    return false;
  }
  if (!host::ReplaceFile(to, {std::span<const std::uint8_t>(bytes.data(), bytes.size())}, error)) return false;
  std::remove(from.c_str());
  return true;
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
  segaCd.backupPath.clear();
  segaCd.backupAtStart.reset();
  if (!memory) return;
  std::memset(memory, 0, kScdBackupRamSize);
  // Without a BIOS nothing runs that could use the memory: no file is read,
  // moved or written.
  if (!segaCd.biosPathNamed) return;

  const std::string folder = host::UserDataDirectory();
  if (folder.empty()) {
    ConPrintf("SegaCD: no home folder is known, so the backup memory is not kept\n");
    return;
  }
  const std::string path = folder + "/" + kScdBackupFileName;
  segaCd.backupPath = path;

  bool larger = false;
  bool readable = true;
  if (NameTaken(path)) {
    readable = ReadBackup(path, memory, larger);
  } else if (NameTaken(kScdBackupFileName)) {
    // Left in the current directory by an earlier version: read once and
    // moved to the data folder, where it is kept from now on.
    readable = ReadBackup(kScdBackupFileName, memory, larger);
    std::string error;
    if (readable && MoveLegacyBackup(kScdBackupFileName, path, error)) {
      ConPrintf("SegaCD: %s moved from the current directory to %s\n", kScdBackupFileName, path.c_str());
    } else if (readable) {
      ConPrintf("SegaCD: %s could not be moved to %s (%s); it stays where it is\n", kScdBackupFileName,
                path.c_str(), error.c_str());
    } else {
      segaCd.backupPath = kScdBackupFileName;
    }
  }
  if (!readable) {
    // Something that is not a readable file holds the name: keep it, and do
    // not replace it with an empty memory at the end of the run.
    ConPrintf("SegaCD: %s could not be read; it will not be written over\n", segaCd.backupPath.c_str());
    return;
  }
  if (larger) {
    ConPrintf("SegaCD: %s is larger than a backup memory (64 KB); it was read but will not be written over\n",
              segaCd.backupPath.c_str());
    return;
  }
  segaCd.backupWritable = true;
  segaCd.backupAtStart = std::make_unique<std::uint8_t[]>(kScdBackupRamSize);
  std::memcpy(segaCd.backupAtStart.get(), memory, kScdBackupRamSize);
}

void ScdStoreBackup() {
  if (!segaCd.backupRam || !segaCd.backupWritable || !segaCd.backupAtStart) return;
  // An unchanged memory is already what the file holds (or an empty one that
  // needs no file).
  if (std::memcmp(segaCd.backupRam.get(), segaCd.backupAtStart.get(), kScdBackupRamSize) == 0) return;
  std::error_code code;
  std::filesystem::create_directories(std::filesystem::path(segaCd.backupPath).parent_path(), code);
  std::string error;
  if (!host::ReplaceFile(segaCd.backupPath, {std::span<const std::uint8_t>(segaCd.backupRam.get(), kScdBackupRamSize)},
                         error)) {
    ConPrintf("SegaCD: %s could not be written (%s)\n", segaCd.backupPath.c_str(), error.c_str());
    return;
  }
  std::memcpy(segaCd.backupAtStart.get(), segaCd.backupRam.get(), kScdBackupRamSize);
}
