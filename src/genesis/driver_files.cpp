// The driver's files besides the SegaCD unit's: save-state slots beside the
// image and the cartridge's saved data (.srm).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "genesis/genesis_driver.h"

namespace {

// Changes reach the .srm file this many frames (about two seconds) after the
// first of them.
constexpr long kFlushDelayFrames = 120;

// A state is a little over a megabyte; anything much larger is not one.
constexpr std::uintmax_t kLargestStateFile = 64u << 20;

std::string SlotExtension() { return ".gs" + std::to_string(genesisSettings.saveSlot); }

bool NameTaken(const std::string& path) {
  std::error_code error;
  return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
}

}  // namespace

std::string SaveStateFileName(const char* imagePath) { return CompanionFilePath(imagePath, SlotExtension()); }

std::string LegacySaveStateFileName(const char* imagePath) {
  return LegacyCompanionFilePath(imagePath, SlotExtension());
}

bool SaveState(quillon::Machine& machine, const char* imagePath) {
  const std::string name = SaveStateFileName(imagePath);
  const std::vector<std::uint8_t> state = machine.save_state();
  std::string error;
  if (!host::ReplaceFile(name, {std::span<const std::uint8_t>(state)}, error)) {
    ShowProgramMessage("Unable to write the save state " + name + " (" + error + ")");
    return false;
  }
  return true;
}

bool LoadState(quillon::Machine& machine, const char* imagePath, bool reportMissing) {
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
  std::vector<std::uint8_t> state;
  std::uint8_t chunk[65536];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, in)) > 0 && state.size() <= kLargestStateFile;) {
    state.insert(state.end(), chunk, chunk + got);
  }
  std::fclose(in);
  // A short file, another kind of file or a damaged state would wipe
  // registers and memories with whatever it holds: the machine refuses it
  // and keeps the running state.
  std::string error;
  if (state.size() > kLargestStateFile) error = "larger than any state";
  if (!error.empty() || !machine.load_state(state, error)) {
    ShowProgramMessage("Not a save state (" + error + "), nothing was loaded: " + name);
    return false;
  }
  return true;
}

std::string CartridgeRamFileName(const std::string& imagePath) {
  const std::size_t nameStart = imagePath.find_last_of('/') == std::string::npos ? 0 : imagePath.find_last_of('/') + 1;
  const std::size_t dot = imagePath.find_last_of('.');
  const bool cut = dot != std::string::npos && dot > nameStart;
  return (cut ? imagePath.substr(0, dot) : imagePath) + ".srm";
}

std::vector<std::uint8_t> CartridgeRamFile::Open(const std::string& file) {
  file_ = file;
  dirty_ = false;
  failureReported_ = false;
  writesSeen_ = 0;
  std::vector<std::uint8_t> bytes;
  if (std::FILE* in = host::OpenFile(file, "rb")) {
    // A short file fills what it holds; the machine erases the rest.
    std::uint8_t chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, in)) > 0 && bytes.size() < kCartridgeRamMaxSize;) {
      bytes.insert(bytes.end(), chunk, chunk + got);
    }
    std::fclose(in);
  }
  return bytes;
}

void CartridgeRamFile::FrameDone(const quillon::Machine& machine, long frame) {
  if (machine.cartridge_ram_writes() != writesSeen_) {
    writesSeen_ = machine.cartridge_ram_writes();
    if (!dirty_) {
      dirty_ = true;
      dirtySinceFrame_ = frame;
    }
  }
  if (dirty_ && frame - dirtySinceFrame_ >= kFlushDelayFrames) Write(machine);
}

void CartridgeRamFile::Store(const quillon::Machine& machine) {
  if (machine.cartridge_ram_writes() != writesSeen_) {
    writesSeen_ = machine.cartridge_ram_writes();
    dirty_ = true;
  }
  if (dirty_) Write(machine);
}

void CartridgeRamFile::Write(const quillon::Machine& machine) {
  dirty_ = false;
  if (file_.empty()) return;
  std::string error;
  if (host::ReplaceFile(file_, {machine.cartridge_ram()}, error)) return;
  // Play goes on; saying it once is enough.
  if (!failureReported_) {
    failureReported_ = true;
    ShowProgramMessage("Unable to write the cartridge's saved data (" + error + "); the game goes on without saving.");
  }
}
