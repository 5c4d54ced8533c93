// The desktop's start, its loop, and what the menu's commands and the keys
// that are no pad keys do.
#include "frontend/desktop/desktop.h"

#include <imgui.h>
#include <backends/imgui_impl_sdl.h>

#include <cstdio>
#include <cstdlib>

namespace quillon::desktop {

namespace {

bool UnpacedByEnvironment() {
  const char* value = std::getenv("QUILLON_UNPACED");
  return value && *value && std::string_view(value) != "0";
}

int RateCommand(int rate) {
  switch (rate) {
    case 8192: return kCmdRate8192;
    case 11025: return kCmdRate11025;
    default: return kCmdRate22050;
  }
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
  DbgSetConsole(&console_);
  ConOpen();
  opened_ = true;

  std::string error;
  if (!CreateMainWindow(error)) {
    std::fprintf(stderr, "quillon: the window could not be opened: %s\n", error.c_str());
    return false;
  }
  if (splashMs > 0) ShowSplash();
  SDL_RaiseWindow(window_);
  // The menu starts with the rate and buffer items checked; "Enabled" has no
  // mark although sound is on, so the first click on it turns sound off.
  soundEnabled_ = true;
  Check(RateCommand(rate_), true);
  Check(BufferCommand(buffers_), true);
  if (scanlines_) Check(kCmdScanlines, true);
  OpenAudio(rate_);
  Render();
  // An image named on the command line is opened as if chosen with Load Rom.
  if (!line.romPath.empty()) OpenImageFile(line.romPath);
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
  EndGame();
  CloseAudio();
  if (audioInitialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  audioInitialised_ = false;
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
  switch (event.type) {
    case SDL_QUIT: quit_ = true; break;
    case SDL_WINDOWEVENT:
      if (!window_ || event.window.windowID != SDL_GetWindowID(window_)) break;
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: quit_ = true; break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: KeepMinimumSize(event.window.data1, event.window.data2); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: keys_.Clear(); break;
        default: break;
      }
      break;
    case SDL_KEYDOWN: {
      const frontend::Key key = KeyFromSdl(event.key.keysym);
      if (key == frontend::Key::kNone) break;
      keys_.Set(key, true);
      // Alt+Enter switches the display; a held key's repeats are no new request.
      if (key == frontend::Key::kEnter && (event.key.keysym.mod & KMOD_ALT) && !event.key.repeat) SwitchFullScreen();
      break;
    }
    case SDL_KEYUP: {
      const frontend::Key key = KeyFromSdl(event.key.keysym);
      if (key != frontend::Key::kNone) keys_.Set(key, false);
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
}

void Desktop::Command(int id) {
  switch (id) {
    case kCmdLoadRom: {
      // The game stops while the dialog is open, and stays stopped when it is cancelled.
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
      SetSoundPlaying(soundEnabled_);
      break;
    }
    case kCmdExit: quit_ = true; break;
    case kCmdAbout: ShowAbout(); break;
    case kCmdScanlines: SwitchScanlines(); break;
    case kCmdSoundEnabled:
      soundEnabled_ = !soundEnabled_;
      Check(kCmdSoundEnabled, soundEnabled_);
      SetSoundPlaying(soundEnabled_);
      break;
    case kCmdRate8192: ChooseRate(id, 8192); break;
    case kCmdRate11025: ChooseRate(id, 11025); break;
    case kCmdRate22050: ChooseRate(id, 22050); break;
    case kCmdBuffers4: ChooseBuffers(id, 4); break;
    case kCmdBuffers8: ChooseBuffers(id, 8); break;
    case kCmdBuffers12: ChooseBuffers(id, 12); break;
    case kCmdBuffers24: ChooseBuffers(id, 24); break;
    case kCmdSimple:
      simple_ = !simple_;
      Check(kCmdSimple, simple_);
      break;
    case kCmdPause:
      pause_ = !pause_;
      Check(kCmdPause, pause_);
      break;
    default: break;  // 40021 and 40023 (the German and Spanish "Sprite Viewer") do nothing
  }
}

void Desktop::OpenImageFile(const std::string& path) {
  frontend::Image image;
  if (path.size() > frontend::kMaxImagePath) {
    // Refused before anything ends: the running game stays.
    frontend::OpenImage(path, image, reporter_, language_);
    return;
  }
  // The game that ran ends first (its files are written), so that a game
  // opened again reads them as they are now.
  EndGame();
  if (!frontend::OpenImage(path, image, reporter_, language_)) return;
  StartGame(std::move(image));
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
  stateKeys_ = frontend::StateKeys();
  gameFrames_ = 0;
  fps_ = fpsFrames_ = fpsSecondStart_ = 0;
  Machine& machine = game_->machine();
  if (game_->console() == Console::kGenesis) {
    if (line_.debugger) frontend::EnterDebugger(machine);
    if (line_.loadState) game_->LoadState(/*reportMissing=*/true);
  }
  running_ = true;
  nextFrame_ = Clock::now();
}

void Desktop::EndGame() {
  if (!game_) return;
  game_.reset();  // its files are written
  running_ = false;
  history_.Clear();
  if (audioDevice_) SDL_ClearQueuedAudio(audioDevice_);
}

void Desktop::ChooseRate(int id, int rate) {
  for (int item : {kCmdRate8192, kCmdRate11025, kCmdRate22050}) Check(item, false);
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
  for (int id : {30, 31, 32}) text += frontend::ResourceText(id, language_) + "\n";
  text += "https://quillon.invalid/";
  ShowMessage(text, frontend::kProgramCaption);
}

}  // namespace quillon::desktop
