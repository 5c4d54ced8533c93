// The desktop's start, its loop, and what the menu's commands and the keys
// that are no pad keys do.
#include "frontend/desktop/desktop.h"

#include <imgui.h>
#include <backends/imgui_impl_sdl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace quillon::desktop {

namespace {

bool UnpacedByEnvironment() {
  const char* value = std::getenv("QUILLON_UNPACED");
  return value && *value && std::string_view(value) != "0";
}

int BufferCommand(int count) {
  switch (count) {
    case 4: return kCmdBuffers4;
    case 8: return kCmdBuffers8;
    case 24: return kCmdBuffers24;
    default: return kCmdBuffers12;
  }
}

}  // namespace

std::string FrameRateTitle(Console console, unsigned fps, int frameSkip) {
  char title[128];
  const char* caption = frontend::kProgramCaption;
  switch (console) {
    case Console::kGenesis:
      std::snprintf(title, sizeof title, "%s (Gen/MD) - %03d FPS FS:%u", caption, static_cast<int>(fps),
                    static_cast<unsigned>(frameSkip));
      break;
    case Console::kMasterSystem: std::snprintf(title, sizeof title, "%s (SMS) - %d FPS", caption, static_cast<int>(fps)); break;
    case Console::kGameGear: std::snprintf(title, sizeof title, "%s (GG) - %d FPS", caption, static_cast<int>(fps)); break;
    case Console::kSg1000:
      std::snprintf(title, sizeof title, "%s (SG1000) - %d FPS", caption, static_cast<int>(fps));
      break;
  }
  return title;
}

int RateCommand(int rate) {
  switch (rate) {
    case 8192: return kCmdRate8192;
    case 11025: return kCmdRate11025;
    case 22050: return kCmdRate22050;
    case 44100: return kCmdRate44100;
    case 48000: return kCmdRate48000;
    default: return 0;
  }
}

std::string GameTitle(const std::string& headerName, const std::string& imagePath) {
  if (!headerName.empty()) return headerName;
  const std::filesystem::path path(imagePath);
  return path.stem().string();
}

void Desktop::WindowReporter::Show(const std::string& text, const std::string& caption) {
  desktop_.told_.push_back(text);
  desktop_.ShowMessage(text, caption);
}

Desktop::Desktop() = default;

Desktop::~Desktop() { Close(); }

bool Desktop::Open(const frontend::CommandLine& line, const frontend::MachineFactory& factory) {
  line_ = line;
  factory_ = factory;
  language_ = frontend::LanguageFromLocale();
  paced_ = !line.unpaced && !UnpacedByEnvironment();
  scanlines_ = line.scanlines;
  rate_ = line.rate.value_or(frontend::kDefaultSoundRate);
  LoadRememberedSettings();
  DbgSetConsole(&console_);
  ConOpen();
  opened_ = true;

  std::string error;
  if (!CreateMainWindow(error)) {
    std::fprintf(stderr, "quillon: the window could not be opened: %s\n", error.c_str());
    return false;
  }
  if (splashMs > 0 && line.splash) ShowSplash();
  SDL_RaiseWindow(window_);
  ApplyRememberedWindow();
  padInput_.OpenAttachedControllers();
  // The menu's marks say what is on: sound, its rate and buffers.
  soundEnabled_ = true;
  Check(kCmdSoundEnabled, true);
  Check(RateCommand(rate_), true);
  Check(BufferCommand(buffers_), true);
  if (scanlines_) Check(kCmdScanlines, true);
  Check(kCmdIntegerScaling, view.integerScaling);
  Check(kCmdSmoothFilter, view.filter == settings::Filter::kSmooth);
  OpenAudio(rate_);
  Render();
  // An image named on the command line is opened as if chosen with Load Rom;
  // without one, the demo cartridge runs.
  if (!line.romPath.empty()) {
    OpenImageFile(line.romPath);
  } else if (demoWhenNoImage) {
    StartGame(frontend::DemoImage());
  }
  RememberChanges(false);  // a damaged settings file is replaced
  return true;
}

int Desktop::Run(const frontend::CommandLine& line, const frontend::MachineFactory& factory) {
  if (!Open(line, factory)) {
    Close();
    return frontend::kExitFailed;
  }
  while (!quit_) Iterate();
  Close();
  // The user has seen every failure in a message box and carried on.
  return frontend::kExitOk;
}

void Desktop::Close() {
  RememberWindowSize();
  EndGame();
  CloseAudio();
  if (audioInitialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  audioInitialised_ = false;
  RememberChanges(true);  // with the window's size
  DestroyMainWindow();
  if (opened_) {
    ConClose();
    DbgSetConsole(nullptr);
    opened_ = false;
  }
  if (ownsVideo_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
    ownsVideo_ = false;
  }
  started_ = false;
}

void Desktop::Iterate() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
  ServeCommands();
  if (quit_) return;
  const bool runs = game_ && running_;
  if (runs && line_.frames && framesRun_ >= *line_.frames) {
    // As many frames as were asked for have run (none for a limit of 0).
    quit_ = true;
    return;
  }
  if (runs && !pause_) {
    RunFrame();
    Pace();
    return;
  }
  // Nothing runs: the window is drawn and the loop waits for events.
  Render();
  SDL_WaitEventTimeout(nullptr, 30);
}

void Desktop::HandleEvent(const SDL_Event& event) {
  if (imgui_) ImGui_ImplSDL2_ProcessEvent(&event);
  padInput_.HandleEvent(event);  // the pads' keys and controllers
  switch (event.type) {
    case SDL_QUIT: quit_ = true; break;
    case SDL_DROPFILE:
      // An image dropped on the window is opened between frames, as Load Rom
      // opens the one chosen.
      if (event.drop.file) {
        dropped_.emplace_back(event.drop.file);
        SDL_free(event.drop.file);
      }
      break;
    case SDL_WINDOWEVENT:
      if (!window_ || event.window.windowID != SDL_GetWindowID(window_)) break;
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: quit_ = true; break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: RememberWindowSize(); break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          keys_.Clear();
          padInput_.Clear();
          fastForward_ = false;
          break;
        default: break;
      }
      break;
    case SDL_KEYDOWN: {
      if (ServeHotKey(event.key)) break;
      const frontend::Key key = KeyFromSdl(event.key.keysym);
      if (key != frontend::Key::kNone) keys_.Press(key);
      break;
    }
    case SDL_KEYUP: {
      if (event.key.keysym.sym == SDLK_TAB) fastForward_ = false;
      const frontend::Key key = KeyFromSdl(event.key.keysym);
      if (key != frontend::Key::kNone) keys_.Release(key);
      break;
    }
    case SDL_TEXTINPUT:
      // '+' and '-' change the frame skip.
      for (const char* c = event.text.text; *c; ++c) {
        if (*c == '+') {
          ++frameSkip_;
        } else if (*c == '-' && --frameSkip_ < 0) {
          frameSkip_ = 0;
        }
      }
      break;
    default: break;
  }
}

void Desktop::ServeCommands() {
  const std::vector<int> commands = std::move(commands_);
  commands_.clear();
  for (int id : commands) Command(id);
  const std::vector<std::string> dropped = std::move(dropped_);
  dropped_.clear();
  for (const std::string& path : dropped) {
    const bool wasRunning = running_;
    OpenImageFile(path);
    if (game_ && wasRunning && !running_) Resume();
  }
  if (!commands.empty() || !dropped.empty()) RememberChanges(false);
}

void Desktop::Command(int id) {
  switch (id) {
    case kCmdLoadRom: {
      // The game stops while the dialog is open; cancelled (or the image
      // chosen failing to load), it goes on as it was.
      const bool wasRunning = running_;
      running_ = false;
      SetSoundPlaying(false);
      std::string path;
      if (!dialogAnswers.empty()) {
        path = dialogAnswers.front();  // empty: cancelled
        dialogAnswers.erase(dialogAnswers.begin());
      } else {
        path = ChooseImage();
      }
      if (!path.empty()) OpenImageFile(path);
      if (game_ && wasRunning && !running_) Resume();
      SetSoundPlaying(soundEnabled_);
      break;
    }
    case kCmdExit: quit_ = true; break;
    case kCmdAbout: ShowAbout(); break;
    case kCmdKeys: ShowKeys(); break;
    case kCmdScanlines: SwitchScanlines(); break;
    case kCmdSoundEnabled:
      soundEnabled_ = !soundEnabled_;
      Check(kCmdSoundEnabled, soundEnabled_);
      SetSoundPlaying(soundEnabled_);
      break;
    case kCmdRate8192: ChooseRate(id, 8192); break;
    case kCmdRate11025: ChooseRate(id, 11025); break;
    case kCmdRate22050: ChooseRate(id, 22050); break;
    case kCmdRate44100: ChooseRate(id, 44100); break;
    case kCmdRate48000: ChooseRate(id, 48000); break;
    case kCmdBuffers4: ChooseBuffers(id, 4); break;
    case kCmdBuffers8: ChooseBuffers(id, 8); break;
    case kCmdBuffers12: ChooseBuffers(id, 12); break;
    case kCmdBuffers24: ChooseBuffers(id, 24); break;
    case kCmdSimple:
      simple_ = !simple_;
      Check(kCmdSimple, simple_);
      break;
    case kCmdPause:
    case kCmdPauseGerman:
    case kCmdPauseSpanish: SetPaused(!pause_); break;
    case kCmdIntegerScaling:
      view.integerScaling = !view.integerScaling;
      Check(kCmdIntegerScaling, view.integerScaling);
      Render();
      break;
    case kCmdSmoothFilter:
      view.filter = view.filter == settings::Filter::kSmooth ? settings::Filter::kSharp : settings::Filter::kSmooth;
      Check(kCmdSmoothFilter, view.filter == settings::Filter::kSmooth);
      ApplyFilter();
      Render();
      break;
    default:
      if (id >= kCmdScale1 && id < kCmdScale1 + settings::kLargestScale) {
        ChooseScale(id - kCmdScale1 + 1);
      } else {
        ServeRememberedCommand(id);  // File > Recent, Options > Controls
      }
      break;
  }
}

void Desktop::OpenImageFile(const std::string& path) {
  // An image that cannot be read leaves the running game (or the empty
  // window) as it was.
  frontend::Image image;
  if (!frontend::OpenImage(path, image, reporter_, language_)) return;
  // The game that ran writes its files first, so that a game opened again
  // (or the SegaCD's backup memory) is read as it is now; it stays until the
  // new one has started, and runs on when that one cannot.
  std::unique_ptr<frontend::Game> previous = std::move(game_);
  const bool previousRunning = running_;
  if (previous) previous->End();
  StartGame(std::move(image));
  if (!game_ && previous) {
    game_ = std::move(previous);
    running_ = previousRunning;
    return;
  }
  previous.reset();
  if (game_) RememberImage(path);  // File > Recent
}

void Desktop::StartGame(frontend::Image image) {
  frontend::GameSettings settings;
  settings.sampleRate = rate_;
  settings.sixButtonPads = line_.sixButtonPads;
  settings.region = line_.region;
  settings.segaCdBiosPath = line_.scdBiosPath;
  game_ = frontend::Game::Start(std::move(image), settings, factory_, reporter_);
  if (!game_) return;
  // The sound device plays at the game's rate.
  if (audioRate_ != settings.sampleRate) OpenAudio(settings.sampleRate);
  history_.Clear();
  stateRequests_.clear();
  gameFrames_ = 0;
  Machine& machine = game_->machine();
  if (game_->console() == Console::kGenesis) {
    if (line_.debugger && !game_->image().builtIn) {
      console_.Rearm();  // the window is served while it waits
      frontend::EnterDebugger(machine);
    }
    if (line_.loadState) game_->LoadState(/*reportMissing=*/true);
  }
  running_ = true;
  SetPaused(false);
  Resume();
  gameTitle_ = GameTitle(machine.game_name(), game_->image().path);
  SetTitle(FrameRateTitle(game_->console(), 0, frameSkip_));
}

void Desktop::Resume() {
  running_ = true;
  nextFrame_ = Clock::now();
  // The frame rate is measured afresh: the time stopped is no frame time.
  fps_ = fpsFrames_ = 0;
  fpsSecondStart_ = SDL_GetTicks();
}

void Desktop::SetPaused(bool paused) {
  if (paused == pause_) return;
  pause_ = paused;
  Check(kCmdPause, pause_);
  // Stopped emulation is silent: what was queued is dropped.
  if (audioDevice_ && pause_) SDL_ClearQueuedAudio(audioDevice_);
  if (!game_) return;
  if (!pause_) {
    Resume();
    return;
  }
  // The title stops counting: it says the game is paused.
  SetTitle(FrameRateTitle(game_->console(), 0, frameSkip_) + " - Paused");
}

void Desktop::EndGame() {
  if (!game_) return;
  game_.reset();  // its files are written
  running_ = false;
  gameTitle_.clear();
  history_.Clear();
  if (audioDevice_) SDL_ClearQueuedAudio(audioDevice_);
}

void Desktop::ChooseRate(int id, int rate) {
  for (int offered : frontend::kSoundRates) Check(RateCommand(offered), false);
  Check(id, true);
  // The sound chips take their rate when a game starts: the next one plays at it.
  rate_ = rate;
}

void Desktop::ChooseBuffers(int id, int buffers) {
  for (int item : {kCmdBuffers4, kCmdBuffers8, kCmdBuffers12, kCmdBuffers24}) Check(item, false);
  Check(id, true);
  buffers_ = buffers;
}

void Desktop::ShowAbout() {
  std::string text;
  // The program and the origin of its video code; the project has no web
  // address to send anyone to, so the line that would announce one is left out.
  for (int id : {30, 31}) text += frontend::ResourceText(id, language_) + "\n";
  ShowMessage(text, frontend::kProgramCaption);
}

}  // namespace quillon::desktop
