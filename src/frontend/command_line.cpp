// quillon [options] [ROM]: the options every front end understands.
#include <algorithm>
#include <charconv>
#include <iterator>
#include <cstdio>

#include "frontend/frontend.h"

namespace quillon::frontend {

namespace {

// Frame counts and numbers: over a year of emulated time at 60 frames a second.
constexpr long kLargestFrameCount = 2147483647;

// The Genesis version register of the consoles a game can meet at 60 Hz,
// and the European one.
constexpr int kVersionOverseasNtsc = 0xA1;
constexpr int kVersionDomesticNtsc = 0x20;
constexpr int kVersionEurope = 0xE0;

// Succeeds only when the whole text is a decimal number from 0 to kLargestFrameCount: "60" gives
// 60, while "60x" stops short of the end, "-1" parses but is below 0, and "" or "+5" fail in
// from_chars. A value too large for a long is a from_chars error and also fails.
bool ParseCount(std::string_view text, long& value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value >= 0 && value <= kLargestFrameCount;
}

}  // namespace

const char* const kVersion = QUILLON_VERSION;

const char* const kUsage =
    "usage: quillon [options] [ROM]\n"
    "\n"
    "Runs a Genesis/MegaDrive (.BIN, .MD, .GEN, .SMD), Master System / Game Gear\n"
    "(.SMS, .GG) or SG-1000 (.SG, .SC) image, or the first such image inside a .ZIP\n"
    "archive.\n"
    "A ROM named here is opened as if chosen with File > Load Rom; without one,\n"
    "the built-in demo cartridge runs (in a window or headless alike, at once,\n"
    "without the debugger).\n"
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
    "  --scanlines    start with the scanline display (640 x 448)\n"
    "  --no-splash    open the window without the splash picture first\n"
    "  --no-debugger  start Genesis games at once instead of in the debugger\n"
    "  --save-state-at N\n"
    "                 save the state to the current slot at the end of frame N\n"
    "                 (Genesis images; the state lies beside the image, IMAGE.gs0)\n"
    "  --load-state   load the current slot's state before the first frame\n"
    "  --wav FILE     write the sound played to FILE (16-bit stereo WAV) as it plays\n"
    "                 (implies --headless)\n"
    "  --rate HZ      sound output rate: 8192, 11025, 22050, 44100 or 48000\n"
    "                 (default 22050)\n"
    "  --pad6         Genesis pads with six buttons (X Y Z Mode) instead of three\n"
    "  --region us|jp|eu\n"
    "                 the Genesis console's region, instead of the one the game's\n"
    "                 header asks for (the console runs at 60 Hz in each)\n"
    "  --scd-bios PATH\n"
    "                 the SegaCD BIOS image (e.g. scd_us110.BIN); without it the\n"
    "                 SegaCD unit runs with no BIOS. Its first 128 KB replace\n"
    "                 those of the Genesis image; a missing one is reported\n"
    "  --version      print the program's version\n"
    "  --help         show this text\n";

// Reads the arguments from argv[1] on, in any order, filling `line`; an option given twice keeps
// its last value. The first bad argument prints one message to stderr and returns false at once,
// leaving `line` partly filled. Flags such as --help do not stop the walk, so a later bad argument
// still fails.
bool ParseCommandLine(int argc, const char* const* argv, CommandLine& line) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Takes the next argument as the option's value and advances i past it, so the loop does not
    // read it again. Whatever follows is taken, even text starting with '-': "--wav --headless"
    // names a file "--headless".
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "quillon: option %s needs a value\n", name);
        return nullptr;
      }
      return argv[++i];
    };
    // An option whose value names a file: the name may not be empty.
    auto fileName = [&](const char* name, std::string& into) {
      // `into` is written only once the value is present and not empty.
      const char* text = value(name);
      if (!text) return false;
      if (!*text) {
        std::fprintf(stderr, "quillon: %s needs a file name\n", name);
        return false;
      }
      into = text;
      return true;
    };
    // "-h" is the only short form; any other single-dash argument is reported as unknown below.
    if (arg == "--help" || arg == "-h") {
      line.help = true;
    } else if (arg == "--version") {
      line.version = true;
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
      // Stored even when it is 0: the loop tells a limit of 0 apart from no limit and then runs no
      // frames.
      line.frames = frames;
    } else if (arg == "--scanlines") {
      line.scanlines = true;
    } else if (arg == "--no-splash") {
      line.splash = false;
    } else if (arg == "--no-debugger") {
      line.debugger = false;
    } else if (arg == "--load-state") {
      line.loadState = true;
    } else if (arg == "--save-state-at") {
      const char* text = value("--save-state-at");
      if (!text) return false;
      // Parses straight into the field; a rejected value makes the whole parse fail anyway.
      if (!ParseCount(text, line.saveStateAt)) {
        std::fprintf(stderr, "quillon: --save-state-at needs a frame number from 0 to %ld, not '%s'\n",
                     kLargestFrameCount, text);
        return false;
      }
    } else if (arg == "--screenshot") {
      if (!fileName("--screenshot", line.screenshotPath)) return false;
    } else if (arg == "--keys") {
      const char* text = value("--keys");
      if (!text) return false;
      std::string error;
      // The key script's own parser describes what is wrong in `error`, which is passed on after
      // "--keys: ".
      if (!ParseKeyScript(text, line.keys, error)) {
        std::fprintf(stderr, "quillon: --keys: %s\n", error.c_str());
        return false;
      }
    } else if (arg == "--wav") {
      if (!fileName("--wav", line.wavPath)) return false;
    } else if (arg == "--rate") {
      const char* text = value("--rate");
      long rate = 0;
      if (!text) return false;
      // A number is required first, then one of kSoundRates: "22050" is accepted, "22051" parses
      // but is not in the list, and "fast" fails ParseCount.
      if (!ParseCount(text, rate) || std::find(std::begin(kSoundRates), std::end(kSoundRates), rate) == std::end(kSoundRates)) {
        std::fprintf(stderr, "quillon: --rate takes 8192, 11025, 22050, 44100 or 48000 (Hz), not '%s'\n", text);
        return false;
      }
      // The value is one of the listed rates, so it fits an int.
      line.rate = static_cast<int>(rate);
    } else if (arg == "--pad6") {
      line.sixButtonPads = true;
    } else if (arg == "--region") {
      const char* text = value("--region");
      if (!text) return false;
      const std::string_view name = text;
      if (name == "us") {
        // The region is kept as the version register value that matches it, not as its name.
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
      // The path goes to the field only after fileName accepts it.
      std::string path;
      if (!fileName("--scd-bios", path)) return false;
      line.scdBiosPath = path;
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
  // Checked once after every argument is read, so it covers the ROM however late it was named;
  // with no ROM the empty path passes.
  if (line.romPath.size() > kMaxImagePath) {
    std::fprintf(stderr, "quillon: the ROM path is longer than 255 characters and cannot be opened\n");
    return false;
  }
  return true;
}

}  // namespace quillon::frontend
