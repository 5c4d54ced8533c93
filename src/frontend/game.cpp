// A running game and the files that belong to it: the save-state slots, the
// battery-backed cartridge RAM, and the SegaCD unit's BIOS and backup memory.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "frontend/frontend.h"

namespace quillon::frontend {

namespace {

// A file of the game's is read whole up to this size: larger ones are no
// state and no memory of ours.
constexpr std::size_t kLargestGameFile = 64u * 1024 * 1024;
constexpr std::size_t kLargestCartridgeRamFile = 0x20000;
constexpr const char* kBiosMissing = "Error loading SegaCD Bios Image";

// Anything under the name counts, a link to nowhere included.
bool NameTaken(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

// Reads up to `largest` bytes of the file; `larger` tells whether more
// followed. False when the file could not be opened or read.
bool ReadFile(const std::string& path, std::size_t largest, std::vector<std::uint8_t>& bytes, bool& larger) {
  bytes.clear();
  larger = false;
  std::FILE* in = host::OpenFile(path, "rb");
  if (!in) return false;
  std::uint8_t chunk[16384];
  bool failed = false;
  while (bytes.size() < largest) {
    const std::size_t want = std::min(sizeof chunk, largest - bytes.size());
    const std::size_t got = std::fread(chunk, 1, want, in);
    bytes.insert(bytes.end(), chunk, chunk + got);
    if (got < want) break;
  }
  failed = std::ferror(in) != 0;
  larger = !failed && std::fgetc(in) != EOF;
  std::fclose(in);
  return !failed;
}

// Moves the backup an earlier version left in the current directory into
// the data folder; a copy when the two lie on different file systems.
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
  std::vector<std::uint8_t> bytes;
  bool larger = false;
  if (!ReadFile(from, kLargestGameFile, bytes, larger)) {
    error = "it could not be read";
    return false;
  }
  if (!host::ReplaceFile(to, {std::span<const std::uint8_t>(bytes.data(), bytes.size())}, error)) return false;
  std::remove(from.c_str());
  return true;
}

bool Same(std::span<const std::uint8_t> a, const std::vector<std::uint8_t>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

}  // namespace

Game::Game(Image image, Reporter& reporter) : image_(std::move(image)), reporter_(reporter) {}

Game::~Game() { End(); }

std::unique_ptr<Game> Game::Start(Image image, const GameSettings& settings, const MachineFactory& factory,
                                  Reporter& reporter) {
  std::unique_ptr<Game> game(new Game(std::move(image), reporter));
  MachineOptions options;
  options.sampleRate = settings.sampleRate;
  options.sixButtonPads = settings.sixButtonPads;
  options.region = settings.region;

  // The cartridge's saved data, kept beside the image (or its archive).
  game->ramPath_ = CompanionFilePath(game->image_.path, ".srm");
  bool larger = false;
  if (!ReadFile(game->ramPath_, kLargestCartridgeRamFile, options.cartridgeRam, larger)) options.cartridgeRam.clear();

  std::vector<std::string> notes;
  bool biosMissing = false;
  if (game->console() == Console::kGenesis) {
    // A BIOS replaces the start of every Genesis cartridge, so one is used
    // only when the user names it; without one nothing is said (every
    // cartridge game runs so).
    if (settings.segaCdBiosPath && !ReadFile(*settings.segaCdBiosPath, kSegaCdBiosSize, options.segaCdBios, larger)) {
      options.segaCdBios.clear();
      biosMissing = true;
      notes.push_back("SegaCD: " + std::string(kBiosMissing) + " (" + *settings.segaCdBiosPath + ")\n");
    }
    if (settings.segaCdBiosPath) game->ReadSegaCdFiles(options, notes);
  }

  std::string error;
  game->machine_ = factory(game->console(), game->image_.bytes, options, error);
  if (!game->machine_) {
    // No machine: nothing ran, so nothing is written.
    reporter.Tell(error.empty() ? "Error Reading File" : error);
    return nullptr;
  }

  if (biosMissing) reporter.Tell(kBiosMissing);
  for (const std::string& note : notes) ConsoleNote(note);
  game->MoveLegacyBackupIfAny();
  for (const std::string& message : game->machine_->take_messages()) reporter.Tell(message);

  const std::span<const std::uint8_t> ram = game->machine_->cartridge_ram();
  game->ramStored_.assign(ram.begin(), ram.end());
  game->ramWrites_ = game->machine_->cartridge_ram_writes();
  if (game->backupWritable_) {
    const std::span<const std::uint8_t> backup = game->machine_->segacd_backup();
    game->backupAtStart_.assign(backup.begin(), backup.end());
  }
  return game;
}

void Game::ReadSegaCdFiles(MachineOptions& options, std::vector<std::string>& notes) {
  backupWritable_ = false;
  options.segaCdBackup.assign(kSegaCdBackupSize, 0);
  const std::string folder = host::UserDataDirectory();
  if (folder.empty()) {
    notes.push_back("SegaCD: no home folder is known, so the backup memory is not kept\n");
    return;
  }
  backupPath_ = folder + "/" + kSegaCdBackupFileName;
  std::string from = backupPath_;
  if (!NameTaken(backupPath_) && NameTaken(kSegaCdBackupFileName)) {
    // Left in the current directory by an earlier version: read once and
    // moved to the data folder (once the game starts), kept there from now on.
    from = kSegaCdBackupFileName;
    legacyBackup_ = true;
  } else if (!NameTaken(backupPath_)) {
    backupWritable_ = true;  // a fresh memory
    return;
  }
  std::vector<std::uint8_t> bytes;
  bool larger = false;
  if (!ReadFile(from, kSegaCdBackupSize, bytes, larger)) {
    // Something that is not a readable file holds the name: keep it, and do
    // not replace it with an empty memory when the game ends.
    if (legacyBackup_) backupPath_ = kSegaCdBackupFileName;
    legacyBackup_ = false;
    notes.push_back("SegaCD: " + backupPath_ + " could not be read; it will not be written over\n");
    return;
  }
  // A short file fills what it holds; the rest stays erased.
  std::copy(bytes.begin(), bytes.end(), options.segaCdBackup.begin());
  if (larger) {
    notes.push_back("SegaCD: " + from +
                    " is larger than a backup memory (64 KB); it was read but will not be written over\n");
    if (legacyBackup_) backupPath_ = kSegaCdBackupFileName;
    legacyBackup_ = false;
    return;
  }
  backupWritable_ = true;
}

void Game::MoveLegacyBackupIfAny() {
  if (!legacyBackup_) return;
  legacyBackup_ = false;
  std::string error;
  if (MoveLegacyBackup(kSegaCdBackupFileName, backupPath_, error)) {
    ConsoleNote("SegaCD: " + std::string(kSegaCdBackupFileName) + " moved from the current directory to " +
                backupPath_ + "\n");
  } else {
    ConsoleNote("SegaCD: " + std::string(kSegaCdBackupFileName) + " could not be moved to " + backupPath_ + " (" +
                error + "); it stays where it is\n");
  }
}

void Game::FrameDone() {
  ++frames_;
  const std::uint64_t writes = machine_->cartridge_ram_writes();
  if (writes != ramWrites_) {
    ramWrites_ = writes;
    if (!ramDirty_ && !Same(machine_->cartridge_ram(), ramStored_)) {
      ramDirty_ = true;
      ramDirtySince_ = frames_;
    }
  }
  if (ramDirty_ && frames_ - ramDirtySince_ >= kCartridgeRamFlushFrames) WriteCartridgeRam();
  for (const std::string& message : machine_->take_messages()) {
    ConsoleNote(message.empty() || message.back() != '\n' ? message + "\n" : message);
  }
}

void Game::WriteCartridgeRam() {
  ramDirty_ = false;
  const std::span<const std::uint8_t> ram = machine_->cartridge_ram();
  if (ram.empty() || ramPath_.empty()) return;
  std::string error;
  if (host::ReplaceFile(ramPath_, {ram}, error)) {
    ramStored_.assign(ram.begin(), ram.end());
    return;
  }
  // Play goes on; saying it once is enough.
  if (!ramFailureTold_) {
    ramFailureTold_ = true;
    reporter_.Tell("Unable to write the cartridge's saved data (" + error + "); the game goes on without saving.");
  }
}

std::string Game::SlotPath() const { return CompanionFilePath(image_.path, ".gs" + std::to_string(slot_)); }

bool Game::SaveState() {
  const std::string path = SlotPath();
  const std::vector<std::uint8_t> state = machine_->save_state();
  std::string error;
  if (!host::ReplaceFile(path, {std::span<const std::uint8_t>(state.data(), state.size())}, error)) {
    reporter_.Tell("Unable to write the save state " + path + " (" + error + ")");
    return false;
  }
  return true;
}

bool Game::LoadState(bool reportMissing) {
  std::string path = SlotPath();
  std::vector<std::uint8_t> state;
  bool larger = false;
  bool found = false;
  if (NameTaken(path)) {
    found = ReadFile(path, kLargestGameFile, state, larger);
  } else {
    // States saved by earlier versions under their names (upper case, the
    // folders matched without regard to case) keep loading.
    const std::string legacy =
        LegacyCompanionFilePath(image_.path, image_.memberName, ".gs" + std::to_string(slot_));
    found = ReadFile(legacy, kLargestGameFile, state, larger);
    if (found) path = legacy;
  }
  if (!found) {
    // No file for this slot: a key press does nothing; a load asked for on
    // the command line must say that it found nothing.
    if (reportMissing) reporter_.Tell("No save state to load: " + path);
    return false;
  }
  std::string error;
  if (larger) {
    error = "larger than any state";
  } else if (machine_->load_state(state, error)) {
    return true;
  }
  reporter_.Tell("Not a save state (" + error + "), nothing was loaded: " + path);
  return false;
}

void Game::Serve(StateRequest request) {
  switch (request) {
    case StateRequest::kSave: SaveState(); break;
    case StateRequest::kLoad: LoadState(false); break;
    case StateRequest::kPreviousSlot: SelectSlot(slot_ + 9); break;
    case StateRequest::kNextSlot: SelectSlot(slot_ + 1); break;
    case StateRequest::kNone: break;
  }
}

void Game::StoreSegaCdBackup() {
  if (!backupWritable_ || backupPath_.empty()) return;
  const std::span<const std::uint8_t> backup = machine_->segacd_backup();
  // An unchanged memory is already what the file holds (or an empty one that
  // needs no file).
  if (backup.empty() || Same(backup, backupAtStart_)) return;
  std::error_code code;
  std::filesystem::create_directories(std::filesystem::path(backupPath_).parent_path(), code);
  std::string error;
  if (!host::ReplaceFile(backupPath_, {backup}, error)) {
    ConsoleNote("SegaCD: " + backupPath_ + " could not be written (" + error + ")\n");
    return;
  }
  backupAtStart_.assign(backup.begin(), backup.end());
}

void Game::End() {
  // Writes only what changed, so a game may run on after End (a load that
  // failed leaves it running) and end again.
  if (!machine_) return;
  if (!Same(machine_->cartridge_ram(), ramStored_)) WriteCartridgeRam();
  StoreSegaCdBackup();
}

}  // namespace quillon::frontend
