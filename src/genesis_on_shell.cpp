// The Genesis on the shell's own loop, as the whole program ran before the
// front ends drove machines: kept only until the Genesis runs as a machine,
// then this file goes (and the shell and host layers with it).
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "genesis/genesis.h"
#include "host/headless/headless.h"
#include "host/sdl/sdl_backend.h"
#include "segacd/segacd.h"
#include "shell/shell.h"
#include "sound/sound.h"
#include "genesis_on_shell.h"

namespace {

constexpr int kExitBadUsage = 2;
constexpr int kExitLoadFailed = 1;
// Frame counts and numbers: over a year of emulated time at 60 frames a second.
constexpr long kLargestFrameCount = 2147483647;

struct CommandLine {
  bool headless = false;
  std::optional<long> frames;
  std::string romPath;
  std::string screenshotPath;
  bool scanlines = false;
  bool debugger = true;
  long saveStateAt = -1;
  bool loadState = false;
  std::vector<host::headless::KeyRange> keys;
  std::string wavPath;      // the sound played is written here at the end
  std::optional<int> rate;  // sound output rate
  std::optional<std::string> scdBiosPath;  // the SegaCD BIOS image
  bool unpaced = false;     // desktop: run as fast as the host goes
  bool sixButtonPads = false;
  int region = -1;          // the Genesis version register, or -1 for the header's
  bool help = false;

  // Recording a run (pictures, sound, scripted keys) is batch work.
  bool WantsHeadless() const { return headless || !screenshotPath.empty() || !wavPath.empty() || !keys.empty(); }
};

bool ParseCount(std::string_view text, long& value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value >= 0 && value <= kLargestFrameCount;
}

// Returns false after printing what is wrong with the command line.
bool Parse(int argc, char** argv, CommandLine& line) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "quillon: option %s needs a value\n", name);
        return nullptr;
      }
      return argv[++i];
    };
    if (arg == "--help" || arg == "-h") {
      line.help = true;
    } else if (arg == "--headless") {
      line.headless = true;
    } else if (arg == "--unpaced") {
      line.unpaced = true;
    } else if (arg == "--frames") {
      const char* text = value("--frames");
      long frames = 0;
      if (!text) return false;
      if (!ParseCount(text, frames)) {
        std::fprintf(stderr, "quillon: --frames needs a whole number of frames from 0 to %ld, not '%s'\n",
                     kLargestFrameCount, text);
        return false;
      }
      line.frames = frames;
    } else if (arg == "--scanlines") {
      line.scanlines = true;
    } else if (arg == "--no-debugger") {
      line.debugger = false;
    } else if (arg == "--load-state") {
      line.loadState = true;
    } else if (arg == "--save-state-at") {
      const char* text = value("--save-state-at");
      if (!text) return false;
      if (!ParseCount(text, line.saveStateAt)) {
        std::fprintf(stderr, "quillon: --save-state-at needs a frame number from 0 to %ld, not '%s'\n",
                     kLargestFrameCount, text);
        return false;
      }
    } else if (arg == "--screenshot") {
      const char* text = value("--screenshot");
      if (!text) return false;
      if (!*text) {
        std::fprintf(stderr, "quillon: --screenshot needs a file name\n");
        return false;
      }
      line.screenshotPath = text;
    } else if (arg == "--keys") {
      const char* text = value("--keys");
      if (!text) return false;
      std::string error;
      if (!host::headless::ParseKeyScript(text, line.keys, error)) {
        std::fprintf(stderr, "quillon: --keys: %s\n", error.c_str());
        return false;
      }
    } else if (arg == "--wav") {
      const char* text = value("--wav");
      if (!text) return false;
      if (!*text) {
        std::fprintf(stderr, "quillon: --wav needs a file name\n");
        return false;
      }
      line.wavPath = text;
    } else if (arg == "--rate") {
      const char* text = value("--rate");
      long rate = 0;
      if (!text) return false;
      if (!ParseCount(text, rate) || (rate != 8192 && rate != 11025 && rate != 22050)) {
        std::fprintf(stderr, "quillon: --rate takes 8192, 11025 or 22050 (Hz), not '%s'\n", text);
        return false;
      }
      line.rate = static_cast<int>(rate);
    } else if (arg == "--pad6") {
      line.sixButtonPads = true;
    } else if (arg == "--region") {
      const char* text = value("--region");
      if (!text) return false;
      const std::string_view name = text;
      if (name == "us") {
        line.region = kVersionOverseasNtsc;
      } else if (name == "jp") {
        line.region = kVersionDomesticNtsc;
      } else if (name == "eu") {
        line.region = kVersionEurope;
      } else {
        std::fprintf(stderr, "quillon: --region takes us, jp or eu, not '%s'\n", text);
        return false;
      }
    } else if (arg == "--scd-bios") {
      const char* text = value("--scd-bios");
      if (!text) return false;
      if (!*text) {
        std::fprintf(stderr, "quillon: --scd-bios needs a file name\n");
        return false;
      }
      line.scdBiosPath = text;
    } else if (arg.size() > 1 && arg[0] == '-') {
      std::fprintf(stderr, "quillon: unknown option '%s' (see --help)\n", argv[i]);
      return false;
    } else if (!line.romPath.empty()) {
      std::fprintf(stderr, "quillon: only one ROM can be named ('%s' and '%s')\n", line.romPath.c_str(), argv[i]);
      return false;
    } else {
      line.romPath = argv[i];
    }
  }
  if (line.romPath.size() > 255) {
    std::fprintf(stderr, "quillon: the ROM path is longer than 255 characters and cannot be opened\n");
    return false;
  }
  return true;
}

bool WriteScreenshot(const host::headless::HeadlessBackend& backend, const std::string& path) {
  const auto& picture = backend.LastPicture();
  if (!picture) {
    std::fprintf(stderr, "quillon: no picture was presented, so there is no screenshot to write\n");
    return false;
  }
  std::string error;
  if (!host::headless::WritePng(path, picture->width, picture->height, picture->ToRgb(), error)) {
    std::fprintf(stderr, "quillon: screenshot: %s\n", error.c_str());
    return false;
  }
  return true;
}

// The WAV file, written as the sound plays; completed here at the end.
bool FinishSound(const host::headless::HeadlessBackend& backend, host::headless::WavRecorder& recorder,
                 const std::string& openError) {
  std::string error = openError;
  const int rate = backend.RecordedSoundRate() ? backend.RecordedSoundRate() : soundSettings.rate;
  if (error.empty() && recorder.Finish(rate, error)) return true;
  std::fprintf(stderr, "quillon: could not write the sound: %s\n", error.c_str());
  return false;
}

// The save-state requests of the command line that were not done; what
// failed has been reported by the save or load itself.
bool StateRequestsDone(const CommandLine& line) {
  using Outcome = GenesisGlobals::Outcome;
  const bool genesisRan = dynamic_cast<GenesisDriver*>(shell.currentDriver) != nullptr;
  bool done = true;
  if (line.saveStateAt >= 0 && genesis.saveAtFrameOutcome != Outcome::Done) {
    done = false;
    if (genesis.saveAtFrameOutcome == Outcome::NotReached) {
      if (genesisRan) {
        std::fprintf(stderr, "quillon: --save-state-at %ld: the run ended before that frame, so no state was saved\n",
                     line.saveStateAt);
      } else {
        std::fprintf(stderr, "quillon: --save-state-at: no Genesis image ran (states are kept for Genesis images)\n");
      }
    }
  }
  if (line.loadState && genesis.loadStateFirstOutcome != Outcome::Done) {
    done = false;
    if (genesis.loadStateFirstOutcome == Outcome::NotReached) {
      std::fprintf(stderr, "quillon: --load-state: no Genesis image ran (states are kept for Genesis images)\n");
    }
  }
  return done;
}

// The shell's options from the command line, for either back end.
void ConfigureShell(const CommandLine& line, bool batch) {
  ShellResetState();
  shell.batch = batch;
  shell.scanlines = line.scanlines;
  genesis.enterDebugger = line.debugger;
  genesis.saveAtFrame = line.saveStateAt;
  genesis.loadStateFirst = line.loadState;
  genesis.saveAtFrameOutcome = GenesisGlobals::Outcome::NotReached;
  genesis.loadStateFirstOutcome = GenesisGlobals::Outcome::NotReached;
  genesis.sixButtonPads = line.sixButtonPads;
  genesis.regionOverride = line.region;
  segaCd.biosPath = line.scdBiosPath.value_or("");
  segaCd.biosPathNamed = line.scdBiosPath.has_value();
  if (line.rate) {
    // The main window re-applies the menu's rate when it is created, so both
    // are set before the shell starts.
    SoundSetRate(*line.rate);
    shell.menuRate = *line.rate;
  }
}

bool UnpacedByEnvironment() {
  const char* value = std::getenv("QUILLON_UNPACED");
  return value && *value && std::string_view(value) != "0";
}

// A window, sound and the keyboard: message boxes are shown to the user,
// and a failed load still starts the console, as the design has it.
int RunDesktop(const CommandLine& line, host::sdl::SdlBackend& backend) {
  backend.paced = !line.unpaced && !UnpacedByEnvironment();
  backend.frameLimit = line.frames;
  if (!line.romPath.empty()) backend.AnswerDialog(line.romPath);
  host::InstallBackend(&backend);
  ConfigureShell(line, false);
  backend.menuLanguage = shell.language;
  StartOptions options;
  options.romPath = line.romPath;
  // The user has seen every failure in a message box and carried on.
  const int status = ShellMain(options);
  host::InstallBackend(nullptr);
  return status;
}

int RunHeadless(const CommandLine& line) {
  host::headless::HeadlessBackend backend;
  backend.batch = true;
  backend.frameLimit = line.frames;
  backend.keyScript = line.keys;
  // Sound is kept only to be written, and written as it plays: a run of any
  // length holds none of it in memory.
  backend.keepSound = false;
  host::headless::WavRecorder recorder;
  std::string wavError;
  if (!line.wavPath.empty() && recorder.Open(line.wavPath, wavError)) backend.soundRecorder = &recorder;
  if (!line.romPath.empty()) backend.AnswerDialog(line.romPath);
  host::InstallBackend(&backend);
  ConfigureShell(line, true);
  StartOptions options;
  options.romPath = line.romPath;
  const int status = ShellMain(options);
  if (status != 0) return status;
  if (!line.romPath.empty() && !shell.lastLoadSucceeded) return kExitLoadFailed;
  // Every output and request is tried and each failure told, not only the first.
  bool done = StateRequestsDone(line);
  if (!line.screenshotPath.empty() && !WriteScreenshot(backend, line.screenshotPath)) done = false;
  if (!line.wavPath.empty() && !FinishSound(backend, recorder, wavError)) done = false;
  return done ? 0 : kExitLoadFailed;
}

}  // namespace

int RunGenesisOnShell(int argc, char** argv) {
  CommandLine line;
  if (!Parse(argc, argv, line)) return kExitBadUsage;
  if (!line.WantsHeadless()) {
    host::sdl::SdlBackend desktop;
    std::string error;
    if (desktop.Start(error)) return RunDesktop(line, desktop);
    std::fprintf(stderr, "quillon: no desktop display could be opened (%s); running headless\n", error.c_str());
  }
  return RunHeadless(line);
}
