// The Genesis console driver: the image read from its file, and the frame
// loop around the machine.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "debugger/debugger.h"
#include "genesis/genesis_driver.h"
#include "sound/sound.h"
#include "video/video.h"

GenesisDriverSettings genesisSettings;

namespace {

// The largest file that can hold an image: a 4 MB image in the .SMD layout
// with its header and the bytes of a block cut short after it.
constexpr std::uint32_t kLargestImageFile = kSmdHeaderSize + kImageBufferSize + kSmdBlockSize - 1;

// Save and load keys, acted on when they go down: F5 saves, F8 loads, F6 and
// F7 pick the previous and next slot.
struct StateKeys {
  bool held[4] = {};
  bool saveRequest = false;
  bool loadRequest = false;
  void Poll() {
    static const int kKeys[4] = {host::VK_F1 + 4, host::VK_F1 + 7, host::VK_F1 + 5, host::VK_F1 + 6};
    for (int i = 0; i < 4; ++i) {
      const bool down = host::IsKeyDown(kKeys[i]);
      if (down && !held[i]) Act(i);
      held[i] = down;
    }
  }
  void Act(int key) {
    int& slot = genesisSettings.saveSlot;
    switch (key) {
      case 0: saveRequest = true; break;
      case 1: loadRequest = true; break;
      case 2: slot = (slot + 9) % 10; break;
      default: slot = (slot + 1) % 10; break;
    }
  }
};

// What the cartridge's saved data is named after: the file the user chose,
// with the case of its name as chosen (the archive, for an image taken from
// one), or the image as the driver was given it.
std::string BackupSourcePath(const std::string& imagePath) {
  const std::string& opened = shell.openedPath;
  const bool fromArchive = opened.size() > 4 && ::strcasecmp(opened.c_str() + opened.size() - 4, ".ZIP") == 0;
  return fromArchive || ::strcasecmp(opened.c_str(), imagePath.c_str()) == 0 ? opened : imagePath;
}

// The machine's notes go to the console, one line each.
void PrintMessages(quillon::Machine& machine) {
  for (const std::string& message : machine.take_messages()) ConPrintf("%s\n", message.c_str());
}

// The frame's sound to the stream, which takes as many samples as its
// segments hold (the rest silent).
void OutputSound(const quillon::Sound& sound) {
  static_assert(kGenesisSoundBufferSamples >= 16);
  std::int16_t left[kGenesisSoundBufferSamples] = {};
  std::int16_t right[kGenesisSoundBufferSamples] = {};
  const int frames = std::min(sound.frames, kGenesisSoundBufferSamples);
  for (int i = 0; i < frames; ++i) {
    left[i] = sound.samples[2 * i];
    right[i] = sound.samples[2 * i + 1];
  }
  const std::int16_t* const buffers[2] = {left, right};
  SoundWriteFrame(buffers);
}

}  // namespace

struct GenesisDriver::RunFiles {
  CartridgeRamFile cartridgeRam;
  ScdBackupFile backup;
  bool backupKept = false;  // a BIOS was named: the backup memory is the player's
};

GenesisDriver::GenesisDriver() : alive_(std::make_shared<bool>(true)) { Init(); }

GenesisDriver::~GenesisDriver() {
  // A run ended by another image's opening stores what it changed here.
  StoreRunData();
  *alive_ = false;
}

bool GenesisDriver::Init() {
  genesisSettings.saveSlot = 0;
  return true;
}

bool GenesisDriver::LoadRom(const char* romPath) {
  if (std::strlen(romPath) >= sizeof path) {
    ShowProgramMessage("Error Opening File");
    return false;
  }
  std::strcpy(path, romPath);
  givenPath = romPath;
  file_.clear();

  std::uint32_t size = 0;
  std::FILE* file = OpenImageFile(path, size);
  if (!file) return false;
  // A file larger than any image is not read at all.
  bool read = size <= kLargestImageFile;
  if (read) {
    file_.resize(size);
    read = std::fread(file_.data(), 1, size, file) == size;
  }
  std::fclose(file);
  std::vector<std::uint8_t> image;
  std::string error;
  if (!read || !GenesisDecodeImage(file_, image, error)) {
    file_.clear();
    ShowProgramMessage("Error Reading File");
    return false;
  }
  return true;
}

std::uint8_t* GenesisDriver::GetRomBuffer(std::uint32_t) { return file_.data(); }

void GenesisDriver::StoreRunData() {
  if (!machine_ || !files_) return;
  files_->cartridgeRam.Store(*machine_);
  if (files_->backupKept) files_->backup.Store(machine_->segacd_backup());
}

void GenesisDriver::Run() {
  using Outcome = GenesisDriverSettings::Outcome;
  GenesisDriverSettings& settings = genesisSettings;
  settings.saveAtFrameOutcome = Outcome::NotReached;
  settings.loadStateFirstOutcome = Outcome::NotReached;
  StoreRunData();
  machine_.reset();
  files_.reset();
  // A failed load leaves nothing to run.
  if (file_.empty()) return;

  quillon::MachineOptions options;
  options.sampleRate = soundSettings.rate;
  options.sixButtonPads = settings.sixButtonPads;
  options.region = settings.regionOverride;
  auto files = std::make_unique<RunFiles>();
  options.segaCdBios = ReadScdBios(settings);
  files->backupKept = settings.scdBiosPathNamed;
  if (files->backupKept) options.segaCdBackup = files->backup.Open();
  // The cartridge's saved data, when its header declares battery-backed RAM.
  {
    std::vector<std::uint8_t> image;
    std::string ignored;
    GenesisDecodeImage(file_, image, ignored);
    CartridgeRam declared;
    CartridgeRamFromHeader(declared, image.data(), static_cast<std::uint32_t>(image.size()));
    if (declared.present && declared.battery) {
      options.cartridgeRam = files->cartridgeRam.Open(CartridgeRamFileName(BackupSourcePath(givenPath)));
    }
  }

  std::string error;
  machine_ = quillon::CreateMachine(quillon::Console::kGenesis, file_, options, error);
  if (!machine_) {
    // The image cannot start: it counts as a failed load, and nothing runs.
    ShowProgramMessage(error);
    shell.lastLoadSucceeded = false;
    return;
  }
  files_ = std::move(files);
  quillon::Machine& machine = *machine_;
  if (settings.enterDebugger) DebuggerMain(machine, 0);
  PrintMessages(machine);

  const std::shared_ptr<bool> alive = alive_;
  shell.running = true;
  FpsMeter meter;
  long frameNumber = 0;  // frames of this run
  StateKeys stateKeys;
  if (settings.loadStateFirst) {
    settings.loadStateFirstOutcome = LoadState(machine, path, /*reportMissing=*/true) ? Outcome::Done : Outcome::Failed;
  }

  while (shell.running) {
    quillon::Input input;
    for (int port = 0; port < 2; ++port) input.pads[port] = ReadPadButtons(port);
    machine.set_input(input);
    stateKeys.Poll();
    ServeOneMessage();
    // A menu command may have opened another image, which ended this driver.
    if (!*alive) return;
    if (!shell.running || shell.pause) continue;

    const bool draw = settings.skipCountdown == 0;
    machine.set_drawing(draw);
    machine.set_whole_frame_drawing(shell.simple);
    machine.run_frame();
    PrintMessages(machine);
    if (draw) {
      const quillon::Picture picture = machine.picture();
      PresentPicture(picture.pixels, picture.width, picture.height, picture.pitch);
    }
    OutputSound(machine.sound());

    meter.FrameDone();
    if (!shell.fullScreen) {
      char title[128];
      std::snprintf(title, sizeof title, "%s (Gen/MD) - %03d FPS FS:%u", kProgramCaption, static_cast<int>(meter.fps),
                    static_cast<unsigned>(shell.frameSkip));
      host::SetWindowTitle(shell.mainWindow, title);
    }
    if (--settings.skipCountdown < 0) settings.skipCountdown = shell.frameSkip;

    files_->cartridgeRam.FrameDone(machine, frameNumber);
    if (frameNumber == settings.saveAtFrame) stateKeys.saveRequest = true;
    if (stateKeys.saveRequest) {
      const bool saved = SaveState(machine, path);
      if (frameNumber == settings.saveAtFrame) settings.saveAtFrameOutcome = saved ? Outcome::Done : Outcome::Failed;
      stateKeys.saveRequest = false;
    }
    if (stateKeys.loadRequest) {
      LoadState(machine, path);
      stateKeys.loadRequest = false;
    }
    ++frameNumber;
    host::FrameCompleted();
  }
  StoreRunData();
}
