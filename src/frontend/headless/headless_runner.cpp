// The headless runner's loop.
#include <cstdio>

#include "frontend/headless/headless.h"

namespace quillon::headless {

namespace {

using namespace frontend;

enum class Outcome { kNotReached, kDone, kFailed };

struct RunState {
  std::unique_ptr<Game> game;
  long frames = 0;  // frames run
  Outcome saveAt = Outcome::kNotReached;
  Outcome loadFirst = Outcome::kNotReached;
};

// The game's frames, as many as the command line asks for (for ever without
// --frames), with the scripted keys, the save-state keys and requests.
void RunFrames(const CommandLine& line, RunState& run, WavRecorder* recorder, int rate) {
  Game& game = *run.game;
  Machine& machine = game.machine();
  const bool genesis = game.console() == Console::kGenesis;
  if (genesis && line.debugger && !game.image().builtIn) EnterDebugger(machine);
  // Save states are kept for Genesis games.
  if (genesis && line.loadState) run.loadFirst = game.LoadState(/*reportMissing=*/true) ? Outcome::kDone : Outcome::kFailed;

  StateKeys stateKeys;
  for (long frame = 0; !line.frames || frame < *line.frames; ++frame) {
    const KeyState keys = ScriptedKeys(line.keys, frame);
    machine.set_input(InputFromKeys(game.console(), keys));
    bool save = false, load = false;
    if (genesis) {
      for (StateRequest request : stateKeys.Poll(keys)) {
        if (request == StateRequest::kSave) {
          save = true;
        } else if (request == StateRequest::kLoad) {
          load = true;
        } else {
          game.Serve(request);
        }
      }
    }
    machine.run_frame();
    ++run.frames;
    if (recorder) recorder->Append(machine.sound(), rate);
    game.FrameDone();
    if (!genesis) continue;
    const bool saveAtThisFrame = frame == line.saveStateAt;
    if (save || saveAtThisFrame) {
      const bool saved = game.SaveState();
      if (saveAtThisFrame) run.saveAt = saved ? Outcome::kDone : Outcome::kFailed;
    }
    if (load) game.LoadState(false);
  }
}

// The command line's state requests that were not done; what failed has been
// told by the save or load itself.
bool StateRequestsDone(const CommandLine& line, const RunState& run) {
  const bool genesisRan = run.game && run.game->console() == Console::kGenesis;
  bool done = true;
  if (line.saveStateAt >= 0 && run.saveAt != Outcome::kDone) {
    done = false;
    if (run.saveAt == Outcome::kNotReached) {
      if (genesisRan) {
        std::fprintf(stderr, "quillon: --save-state-at %ld: the run ended before that frame, so no state was saved\n",
                     line.saveStateAt);
      } else {
        std::fprintf(stderr, "quillon: --save-state-at: no Genesis image ran (states are kept for Genesis images)\n");
      }
    }
  }
  if (line.loadState && run.loadFirst != Outcome::kDone) {
    done = false;
    if (run.loadFirst == Outcome::kNotReached) {
      std::fprintf(stderr, "quillon: --load-state: no Genesis image ran (states are kept for Genesis images)\n");
    }
  }
  return done;
}

bool WriteScreenshot(const CommandLine& line, const RunState& run) {
  if (!run.game || run.frames == 0) {
    std::fprintf(stderr, "quillon: no picture was presented, so there is no screenshot to write\n");
    return false;
  }
  Frame frame;
  video::ComposeFrame(run.game->console(), run.game->machine().picture(), line.scanlines, frame);
  std::string error;
  if (!WritePng(line.screenshotPath, frame, error)) {
    std::fprintf(stderr, "quillon: screenshot: %s\n", error.c_str());
    return false;
  }
  return true;
}

}  // namespace

int Run(const CommandLine& line, const MachineFactory& factory) {
  StderrReporter reporter;
  TerminalDebugConsole console;
  DbgSetConsole(&console);
  ConOpen();
  const int rate = line.rate.value_or(kDefaultSoundRate);

  // The WAV file is written as the sound plays: a run of any length holds
  // none of it in memory.
  WavRecorder recorder;
  std::string wavError;
  const bool recording = !line.wavPath.empty() && recorder.Open(line.wavPath, wavError);

  RunState run;
  GameSettings settings;
  settings.sampleRate = rate;
  settings.sixButtonPads = line.sixButtonPads;
  settings.region = line.region;
  settings.segaCdBiosPath = line.scdBiosPath;
  // Without an image named, the demo cartridge runs.
  Image image;
  bool loaded = true;
  if (line.romPath.empty()) {
    image = DemoImage();
  } else {
    loaded = OpenImage(line.romPath, image, reporter, LanguageFromLocale());
  }
  if (loaded) run.game = Game::Start(std::move(image), settings, factory, reporter);
  loaded = loaded && run.game;
  if (run.game) {
    RunFrames(line, run, recording ? &recorder : nullptr, rate);
    run.game->End();
  }

  int status = kExitOk;
  if (!loaded) {
    status = kExitFailed;
  } else {
    // Every output and request is tried and each failure told, not only the first.
    bool done = StateRequestsDone(line, run);
    if (!line.screenshotPath.empty() && !WriteScreenshot(line, run)) done = false;
    if (!line.wavPath.empty()) {
      std::string error = wavError;
      if (!error.empty() || !recorder.Finish(rate, error)) {
        std::fprintf(stderr, "quillon: could not write the sound: %s\n", error.c_str());
        done = false;
      }
    }
    status = done ? kExitOk : kExitFailed;
  }
  run.game.reset();
  ConClose();
  DbgSetConsole(nullptr);
  return status;
}

}  // namespace quillon::headless
