// The Genesis console driver of the shell: a thin frame loop around a
// Genesis machine (genesis.h). It reads the image, the SegaCD BIOS, the
// cartridge's saved data and the backup memory from their files, feeds the
// machine the keyboard's pads each frame, presents its picture and hands its
// sound to the stream, keeps the title, the save-state keys and slots, and
// enters the debugger on the machine. (Front ends that drive machines
// themselves take its place.)
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "genesis/genesis.h"
#include "machine/machine.h"
#include "shell/shell.h"

constexpr std::size_t kDriverPathSize = 256;

// The command line's Genesis settings and what became of its requests.
struct GenesisDriverSettings {
  int saveSlot = 0;
  bool enterDebugger = true;   // each run starts in the debugger
  long saveAtFrame = -1;       // save the state at the end of this frame (from 0)
  bool loadStateFirst = false; // load the current slot before the first frame
  // What became of those two requests in the last run (batch use reports
  // the ones that were not done).
  enum class Outcome { NotReached, Done, Failed };
  Outcome saveAtFrameOutcome = Outcome::NotReached;
  Outcome loadStateFirstOutcome = Outcome::NotReached;
  bool sixButtonPads = false;  // both ports carry 6-button pads
  int regionOverride = -1;     // a version byte that replaces the header's, or -1
  // The SegaCD BIOS image. Without one the unit runs with no BIOS; a named
  // image that is missing is reported at every run.
  std::string scdBiosPath;
  bool scdBiosPathNamed = false;
  int skipCountdown = 0;       // a frame is drawn when it is 0
};
extern GenesisDriverSettings genesisSettings;

class GenesisDriver : public ConsoleDriver {
 public:
  GenesisDriver();
  ~GenesisDriver() override;

  bool Init() override;
  bool LoadRom(const char* path) override;
  void Reset() override {}
  void Run() override;
  // The image file's bytes as read.
  std::uint8_t* GetRomBuffer(std::uint32_t size) override;
  std::int8_t GetBorderWidth() override { return 8; }

  // The machine of the last run (null before one, or when it could not start).
  quillon::Machine* machine() { return machine_.get(); }

  // The path given to LoadRom (for an image from an archive, the archive's);
  // save-state names are made from it.
  char path[kDriverPathSize] = {};
  // The same path as given; the cartridge's saved data is named after it, or
  // after the archive the image came from.
  std::string givenPath;

 private:
  struct RunFiles;  // the files the run's data is kept in
  // Stores what the run changed (cartridge RAM, backup memory).
  void StoreRunData();

  std::vector<std::uint8_t> file_;  // the image file's bytes
  std::unique_ptr<quillon::Machine> machine_;
  std::unique_ptr<RunFiles> files_;
  std::shared_ptr<bool> alive_;     // false once the driver is gone (a frame loop may outlive it)
};

// ---- pads from the keyboard
// The buttons (quillon::PadButton bits) of port 0 or 1's pad whose keys are held.
std::uint32_t ReadPadButtons(int port);

// ---- save states in their slot files
// The file of the current slot for the image at imagePath: beside the image,
// named like it, with the slot's extension (CompanionFilePath).
std::string SaveStateFileName(const char* imagePath);
// Where earlier versions kept that slot's file (LegacyCompanionFilePath);
// loading falls back to it when the file above does not exist.
std::string LegacySaveStateFileName(const char* imagePath);
// Write the machine's state to the current slot's file, or load it from
// there; false (with nothing changed) when the file cannot be written or
// holds no state the machine takes. A missing file is reported only when
// reportMissing is set.
bool SaveState(quillon::Machine& machine, const char* imagePath);
bool LoadState(quillon::Machine& machine, const char* imagePath, bool reportMissing = false);

// ---- the cartridge's saved data (.srm)
// The file that keeps the RAM of the image (or archive) at imagePath: the same
// name with the extension ".srm" (the name is cut at its last '.', case kept).
std::string CartridgeRamFileName(const std::string& imagePath);
// Keeps a machine's battery-backed cartridge RAM in its file: read when the
// run starts, written a couple of seconds after the game changes it and when
// the run ends; a file that cannot be written is reported once.
class CartridgeRamFile {
 public:
  // The file's bytes (missing: none) for a cartridge whose RAM it keeps.
  std::vector<std::uint8_t> Open(const std::string& file);
  // After each frame (numbered from 0 in this run).
  void FrameDone(const quillon::Machine& machine, long frame);
  void Store(const quillon::Machine& machine);

 private:
  void Write(const quillon::Machine& machine);
  std::string file_;
  std::uint64_t writesSeen_ = 0;
  bool dirty_ = false;
  long dirtySinceFrame_ = 0;
  bool failureReported_ = false;
};

// ---- the SegaCD unit's files
// The backup memory's file name; it is kept in the user's data folder
// (host::UserDataDirectory); one left in the current directory by earlier
// versions is read once and moved there.
inline constexpr const char* kScdBackupFileName = "scd_backup.ram";
// The BIOS image named on the command line (empty when none is named, or
// after telling that it is missing).
std::vector<std::uint8_t> ReadScdBios(const GenesisDriverSettings& settings);
// The backup memory between runs: read when a BIOS is named, written when
// the run changed it, never written over when what holds its name could not
// be read or is not a backup memory.
class ScdBackupFile {
 public:
  // The memory as stored (empty when there is none).
  std::vector<std::uint8_t> Open();
  void Store(std::span<const std::uint8_t> memory);

 private:
  std::string path_;
  bool writable_ = false;
  std::vector<std::uint8_t> atStart_;  // the memory as it was read (or last stored)
};
