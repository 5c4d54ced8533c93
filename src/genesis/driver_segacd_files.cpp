// The SegaCD unit's files: the BIOS image, read for every run, and the backup
// file, read when the run starts and written when it ends. The backup memory
// is the player's data: it lives in the user's data folder, is written only
// when a BIOS could have used it and the run changed it, and is never written
// over when what holds its name could not be read or is not a backup memory.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "debugger/debugger.h"
#include "genesis/genesis_driver.h"
#include "host/host.h"
#include "shell/shell.h"

namespace {

constexpr const char* kBiosMissing = "Error loading SegaCD Bios Image";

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

std::vector<std::uint8_t> ReadScdBios(const GenesisDriverSettings& settings) {
  // A BIOS replaces the start of every Genesis cartridge, so one is used only
  // when the user names it: a file that happens to lie in the current
  // directory never breaks cartridge games.
  if (!settings.scdBiosPathNamed) {
    ConPrintf("SegaCD: no BIOS image named (--scd-bios PATH); the sub-CPU runs without one\n");
    return {};
  }
  std::FILE* file = host::OpenFile(settings.scdBiosPath, "rb");
  if (!file) {
    ShowProgramMessage(kBiosMissing);
    ConPrintf("SegaCD: %s (%s)\n", kBiosMissing, settings.scdBiosPath.c_str());
    return {};
  }
  // A short image is taken as far as it goes; an empty one is none.
  std::vector<std::uint8_t> bios(kScdBiosSize);
  bios.resize(std::fread(bios.data(), 1, kScdBiosSize, file));
  std::fclose(file);
  return bios;
}

std::vector<std::uint8_t> ScdBackupFile::Open() {
  writable_ = false;
  path_.clear();
  atStart_.clear();
  const std::string folder = host::UserDataDirectory();
  if (folder.empty()) {
    ConPrintf("SegaCD: no home folder is known, so the backup memory is not kept\n");
    return {};
  }
  const std::string path = folder + "/" + kScdBackupFileName;
  path_ = path;

  std::vector<std::uint8_t> memory(kScdBackupRamSize, 0);
  bool larger = false;
  bool readable = true;
  if (NameTaken(path)) {
    readable = ReadBackup(path, memory.data(), larger);
  } else if (NameTaken(kScdBackupFileName)) {
    // Left in the current directory by an earlier version: read once and
    // moved to the data folder, where it is kept from now on.
    readable = ReadBackup(kScdBackupFileName, memory.data(), larger);
    std::string error;
    if (readable && MoveLegacyBackup(kScdBackupFileName, path, error)) {
      ConPrintf("SegaCD: %s moved from the current directory to %s\n", kScdBackupFileName, path.c_str());
    } else if (readable) {
      ConPrintf("SegaCD: %s could not be moved to %s (%s); it stays where it is\n", kScdBackupFileName,
                path.c_str(), error.c_str());
    } else {
      path_ = kScdBackupFileName;
    }
  }
  if (!readable) {
    // Something that is not a readable file holds the name: keep it, and do
    // not replace it with an empty memory at the end of the run.
    ConPrintf("SegaCD: %s could not be read; it will not be written over\n", path_.c_str());
    return {};
  }
  if (larger) {
    ConPrintf("SegaCD: %s is larger than a backup memory (64 KB); it was read but will not be written over\n",
              path_.c_str());
    return memory;
  }
  writable_ = true;
  atStart_ = memory;
  return memory;
}

void ScdBackupFile::Store(std::span<const std::uint8_t> memory) {
  if (!writable_ || memory.size() != atStart_.size()) return;
  // An unchanged memory is already what the file holds (or an empty one that
  // needs no file).
  if (std::equal(memory.begin(), memory.end(), atStart_.begin())) return;
  std::error_code code;
  std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), code);
  std::string error;
  if (!host::ReplaceFile(path_, {memory}, error)) {
    ConPrintf("SegaCD: %s could not be written (%s)\n", path_.c_str(), error.c_str());
    return;
  }
  atStart_.assign(memory.begin(), memory.end());
}
