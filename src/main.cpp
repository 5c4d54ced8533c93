// quillon [options] [ROM]: the command line picks the host back end and the
// image to open, then hands over to the shell.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "genesis/genesis_driver.h"
#include "host/headless/headless.h"
#include "host/sdl/sdl_backend.h"
#include "shell/shell.h"
#include "sound/sound.h"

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

const char* const kUsage =
    "usage: quillon [options] [ROM]\n"
    "\n"
    "Runs a Genesis/MegaDrive (.BIN, .MD, .GEN, .SMD), Master System / Game Gear\n"
    "(.SMS, .GG) or SG-1000 (.SG, .SC) image, or the first such image inside a .ZIP\n"
    "archive.\n"
    "A ROM named here is opened as if chosen with File > Load Rom.\n"
    "It runs in a window (with sound, at 60 frames per second) when a desktop\n"
    "display can be opened, and headless otherwise.\n"
    "\n"
    "options:\n"
    "  --headless     run without a display or sound card; messages go to stderr\n"
    "  --frames N     stop after N emulated frames (0 to 2147483647; 0 runs none)\n"
    "  --unpaced      in a window, run as fast as the host goes instead of at\n"
    "                 60 frames per second (also: QUILLON_UNPACED=1)\n"
    "  --screenshot FILE.png\n"
    "                 write the last presented picture as PNG at the end\n"
    "                 (headless only: implies --headless)\n"
    "  --keys SCRIPT  hold keys over frame ranges, counted from 0, e.g.\n"
    "                 60-70:Enter,100-160:Right+A (keys: Up Down Left Right\n"
    "                 Enter Space A-Z 0-9 Num0-Num9 F1-F12) (implies --headless)\n"
    "  --scanlines    start with the scanline display (640 x 480)\n"
    "  --no-debugger  start Genesis games at once instead of in the debugger\n"
    "  --save-state-at N\n"
    "                 save the state to the current slot at the end of frame N\n"
    "                 (Genesis images; the state lies beside the image, IMAGE.gs0)\n"
    "  --load-state   load the current slot's state before the first frame\n"
    "  --wav FILE     write the sound played to FILE (16-bit stereo WAV) as it plays\n"
    "                 (implies --headless)\n"
    "  --rate HZ      sound output rate: 8192, 11025 or 22050 (default 22050)\n"
    "  --pad6         Genesis pads with six buttons (X Y Z Mode) instead of three\n"
    "  --region us|jp|eu\n"
    "                 the Genesis console's region, instead of the one the game's\n"
    "                 header asks for (the console runs at 60 Hz in each)\n"
    "  --scd-bios PATH\n"
    "                 the SegaCD BIOS image (e.g. scd_us110.BIN); without it the\n"
    "                 SegaCD unit runs with no BIOS. Its first 128 KB replace\n"
    "                 those of the Genesis image; a missing one is reported\n"
    "  --help         show this text\n";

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
  using Outcome = GenesisDriverSettings::Outcome;
  const bool genesisRan = dynamic_cast<GenesisDriver*>(shell.currentDriver) != nullptr;
  bool done = true;
  if (line.saveStateAt >= 0 && genesisSettings.saveAtFrameOutcome != Outcome::Done) {
    done = false;
    if (genesisSettings.saveAtFrameOutcome == Outcome::NotReached) {
      if (genesisRan) {
        std::fprintf(stderr, "quillon: --save-state-at %ld: the run ended before that frame, so no state was saved\n",
                     line.saveStateAt);
      } else {
        std::fprintf(stderr, "quillon: --save-state-at: no Genesis image ran (states are kept for Genesis images)\n");
      }
    }
  }
  if (line.loadState && genesisSettings.loadStateFirstOutcome != Outcome::Done) {
    done = false;
    if (genesisSettings.loadStateFirstOutcome == Outcome::NotReached) {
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
  genesisSettings.enterDebugger = line.debugger;
  genesisSettings.saveAtFrame = line.saveStateAt;
  genesisSettings.loadStateFirst = line.loadState;
  genesisSettings.saveAtFrameOutcome = GenesisDriverSettings::Outcome::NotReached;
  genesisSettings.loadStateFirstOutcome = GenesisDriverSettings::Outcome::NotReached;
  genesisSettings.sixButtonPads = line.sixButtonPads;
  genesisSettings.regionOverride = line.region;
  genesisSettings.scdBiosPath = line.scdBiosPath.value_or("");
  genesisSettings.scdBiosPathNamed = line.scdBiosPath.has_value();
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

int main(int argc, char** argv) {
  CommandLine line;
  if (!Parse(argc, argv, line)) return kExitBadUsage;
  if (line.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (!line.WantsHeadless()) {
    host::sdl::SdlBackend desktop;
    std::string error;
    if (desktop.Start(error)) return RunDesktop(line, desktop);
    std::fprintf(stderr, "quillon: no desktop display could be opened (%s); running headless\n", error.c_str());
  }
  return RunHeadless(line);
}
