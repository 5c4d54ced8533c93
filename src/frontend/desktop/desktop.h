// The desktop: SDL2 window, renderer and audio device, with the menu and the
// open dialog drawn by Dear ImGui. It owns the loop: events, input, a frame
// of the machine, presenting, queueing the frame's sound on the audio device
// and pacing on it, the frame rate in the title. Loading an image, saving,
// loading and resetting happen between frames. Holding Backspace steps back
// through the last 30 seconds or so.
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "frontend/desktop/bindings.h"
#include "frontend/frontend.h"
#include "settings/settings.h"

namespace quillon::desktop {

// Menu command ids (the menu resources' item ids).
enum MenuCommand : int {
  kCmdLoadRom = 40001,
  kCmdExit = 40002,
  kCmdAbout = 40005,
  kCmdScanlines = 40006,
  kCmdSoundEnabled = 40007,
  kCmdRate8192 = 40009,
  kCmdRate11025 = 40011,
  kCmdRate22050 = 40012,
  kCmdBuffers4 = 40015,
  kCmdBuffers8 = 40016,
  kCmdBuffers12 = 40017,
  kCmdBuffers24 = 40018,
  kCmdSimple = 40019,
  kCmdPause = 40020,  // "Sprite Viewer" in the English and Italian menus
  kCmdPauseGerman = 40021,   // the same item in the German menu
  kCmdPauseSpanish = 40023,  // and in the Spanish one
  kCmdKeys = 40100,          // Help > Keys, the program's own item
  // The program's own Options items: the window's size, the scaling, the filter.
  kCmdScale1 = 40101,  // to kCmdScale1 + settings::kLargestScale - 1
  kCmdIntegerScaling = 40110,
  kCmdSmoothFilter = 40111,
  kCmdRate44100 = 40112,  // the rates the resource menu lacks
  kCmdRate48000 = 40113,
  // File > Recent (a pop-up filled at run time), its entries, and
  // Options > Controls (the remap dialog).
  kMenuRecent = 40200,
  kCmdRecentFirst = 40201,  // to kCmdRecentFirst + settings::kMostRecent - 1
  kCmdControls = 40220,
};
// The menu command of a sound rate (one of frontend::kSoundRates), or 0.
int RateCommand(int rate);

// The window's sizes: its smallest, and the scanline picture's.
constexpr int kWindowWidth = 330, kWindowHeight = 265;
constexpr int kScanlineWindowWidth = 650, kScanlineWindowHeight = 490;

// The frame's key of an SDL key, or Key::kNone.
frontend::Key KeyFromSdl(const SDL_Keysym& key);
// A menu text without its access-key marks ('&' marks the next letter, "&&"
// is a plain '&').
std::string MenuLabel(const char* text);
// Where a picture goes in an area: as large as fits, aspect ratio kept,
// centred (bars at the sides or above and below). With wholeScales, only
// whole multiples of its size, so that every source pixel (and scanline) is
// drawn equally thick; an area smaller than the picture still shows all of
// it, smaller.
SDL_Rect FitPicture(int pictureWidth, int pictureHeight, int areaWidth, int areaHeight, bool wholeScales);
// The picture that scales count in: every console's frame (the scanline
// picture is twice as large).
constexpr int kPictureWidth = 320, kPictureHeight = 224;
// The window's inner size at a scale (1 to settings::kLargestScale): the
// picture that many times, below the menu bar.
SDL_Point WindowSizeForScale(int scale, int menuBarHeight);
// The scale the window opens at on a screen whose usable area (without
// panels and docks) is `usable`: the largest whose window leaves a fifth of
// the area free each way (3 on a 1920 x 1080 screen), at least 1.
int LargestFittingScale(const SDL_Rect& usable, int menuBarHeight);
// The scale whose window has this inner size exactly, or 0.
int ScaleOfWindow(int width, int height, int menuBarHeight);

// How the window is shaped and the picture drawn. The desktop fills it from
// the remembered settings when it opens, reads it then, and keeps it current:
// the size chosen or dragged, the options picked in the menu, so that it can
// be stored when the program ends.
struct WindowSettings {
  // 1 to settings::kLargestScale; 0: the largest that fits the screen.
  // Used when no size is remembered.
  int scale = 0;
  bool integerScaling = false;
  settings::Filter filter = settings::Filter::kSharp;
  // The window's last inner size out of full screen; 0 x 0: none yet.
  settings::WindowSize windowSize;
};
// A pattern list of an open-dialog filter ("*.SMD;*.BIN") against a file
// name, without regard to case; "*.*" takes every name.
bool MatchesFilter(const std::string& name, const std::string& patterns);
// The splash picture, made on the spot: the program's name in large letters.
// XRGB8888 pixels, rows packed.
std::vector<std::uint32_t> SplashPicture(int& width, int& height);
// How many frames of sound are kept queued on the device for a "Buffers"
// choice: a quarter of them, at least two.
int QueuedFramesFor(int buffers);

// The keys a frame takes: those held now and those pressed since the last
// frame, so that a tap shorter than a frame (its press and release both
// taken from the event queue before the frame) still reaches the game.
class FrameKeys {
 public:
  void Press(frontend::Key key) {
    held_.Set(key, true);
    pressed_.Set(key, true);
  }
  void Release(frontend::Key key) { held_.Set(key, false); }
  void Clear() {
    held_.Clear();
    pressed_.Clear();
  }
  const frontend::KeyState& Held() const { return held_; }
  // The next frame's keys; the taps counted in them are forgotten.
  frontend::KeyState Take();

 private:
  frontend::KeyState held_, pressed_;
};

// The program's hot keys, acted on when pressed (taken from the event queue,
// so none is lost between frames), never passed to the pads.
enum class HotKey {
  kNone,
  kPause,            // P
  kReset,            // F9
  kScreenshot,       // F12: a PNG beside the image
  kFastForward,      // Tab, while held
  kMute,             // M
  kLeaveFullScreen,  // Escape, in full screen
  kQuit,             // Ctrl+Q
  kFullScreen,       // Alt+Enter
  kSaveState,        // F5
  kLoadState,        // F8
  kPreviousSlot,     // F6
  kNextSlot,         // F7
};
HotKey HotKeyFor(const SDL_Keysym& key, bool fullScreen);
// Help > Keys: the keys and what they do, one per line.
extern const char* const kKeysHelp;
// Where F12 puts the next screenshot: beside the image, named after it with
// the first free number ("game-001.png").
std::string ScreenshotPath(const std::string& imagePath);

// The title of the window while a console runs.
std::string FrameRateTitle(Console console, unsigned fps, int frameSkip);
// The name a game is shown by: the one its header gives, or else its file's
// name without the folder and extension (the archive's for a zipped one).
std::string GameTitle(const std::string& headerName, const std::string& imagePath);

class Desktop;

// the debugger's console on the program's terminal (stdin and
// stdout, as the headless runner's), which keeps the window served while it
// waits for a key: the debugger holds the loop until it ends.
class WindowDebugConsole : public frontend::TerminalDebugConsole {
 public:
  explicit WindowDebugConsole(Desktop& desktop) : desktop_(desktop) {}
  // kConLeaveKey once the window asked the debugger to end, and from then on
  // until Rearm.
  int ReadKey() override;
  // Also serves the window now and then; true when it asks to end.
  bool BreakRequested() override;
  // A new game's debugger waits for keys again.
  void Rearm() { leaving_ = false; }

 private:
  Desktop& desktop_;
  bool leaving_ = false;
  std::uint32_t lastServed_ = 0;
};

class Desktop {
 public:
  Desktop();
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  // Starts SDL's video and makes sure a window with a renderer can be
  // opened. False with the reason when there is no usable display.
  bool Start(std::string& error);

  // The program in a window until it is closed: the splash, the main window,
  // the sound device, the command line's image (or the demo cartridge), then
  // the loop. Returns the
  // exit status.
  int Run(const frontend::CommandLine& line, const frontend::MachineFactory& factory);

  // ---- the parts of Run, for tests
  // The splash (unless splashMs is 0), the main window and the sound device.
  bool Open(const frontend::CommandLine& line, const frontend::MachineFactory& factory);
  // One turn of the loop: events, the commands they gave, a frame (or, with
  // nothing running, a wait for events), pacing.
  void Iterate();
  bool Quitting() const { return quit_; }
  void Close();

  // What the menu does with a command id (as a click does).
  void Command(int id);
  // Ends the running game and starts the image at path (as Load Rom does
  // with the path chosen).
  void OpenImageFile(const std::string& path);
  // An SDL event, as the loop takes it.
  void HandleEvent(const SDL_Event& event);

  // ---- settings
  // The splash's time; 0 (or --no-splash, or the splash turned off
  // in the remembered settings) opens the window without it.
  int splashMs = 3000;
  // Without an image on the command line, the demo cartridge starts.
  bool demoWhenNoImage = true;
  // The window's shape and drawing (read by Open, kept current after).
  WindowSettings view;
  // Messages are shown in message boxes that wait for the user; without,
  // they are only recorded and printed on stderr (tests).
  bool modalMessages = true;
  // The open dialog is answered with these paths, in turn, without being
  // shown (an empty one cancels it); with none left it is shown.
  std::vector<std::string> dialogAnswers;

  // ---- inspection
  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }
  int MenuBarHeight() const { return menuBarHeight_; }
  bool Checked(int id) const { return checked_.count(id) != 0; }
  frontend::Game* game() const { return game_.get(); }
  bool Running() const { return running_; }
  long FramesRun() const { return framesRun_; }
  int FrameSkip() const { return frameSkip_; }
  bool Scanlines() const { return scanlines_; }
  bool FullScreen() const { return fullScreen_; }
  bool Paused() const { return pause_; }
  bool SoundEnabled() const { return soundEnabled_; }
  bool FastForward() const { return fastForward_; }
  // The short message shown over the picture (empty when none is).
  const std::string& Notice() const { return notice_; }
  int SoundRate() const { return rate_; }
  int SoundBuffers() const { return buffers_; }
  SDL_AudioDeviceID AudioDevice() const { return audioDevice_; }
  int AudioRate() const { return audioRate_; }
  const frontend::RewindHistory& History() const { return history_; }
  const frontend::KeyState& Keys() const { return keys_.Held(); }
  const video::Frame& ShownFrame() const { return frame_; }
  const std::vector<std::string>& Told() const { return told_; }
  // the remembered settings as they stand, and the pads' input.
  const settings::Settings& Remembered() const { return settings_; }
  PadInput& Pads() { return padInput_; }
  WindowDebugConsole& DebuggerConsole() { return console_; }
  // Asks for a command as a click in the menu does (served by the loop).
  void Click(int id) { commands_.push_back(id); }
  // The debugger waits on the terminal: the window's events are served (the
  // menu answers, closing quits). False when the debugger is to end: the
  // program quits, or a command needs the game the debugger holds.
  bool ServeWindowWhileDebugging();

 private:
  // Messages: a message box over the window (recorded for tests).
  class WindowReporter : public frontend::Reporter {
   public:
    explicit WindowReporter(Desktop& desktop) : desktop_(desktop) {}
    void Show(const std::string& text, const std::string& caption) override;

   private:
    Desktop& desktop_;
  };
  using Clock = std::chrono::steady_clock;

  // ---- the loop (desktop.cpp)
  void ServeCommands();
  void StartGame(frontend::Image image);
  void EndGame();
  // The game runs (again) from now: pacing and the frame rate start afresh.
  void Resume();
  void SetPaused(bool paused);
  // Acts on a hot key; false for a key that is none.
  bool ServeHotKey(const SDL_KeyboardEvent& key);
  void ServeStateRequest(frontend::StateRequest request);
  void TakeScreenshot();
  void Tell(const std::string& notice);  // a short message over the picture
  void DrawNotice();
  void ShowKeys();
  void ChooseRate(int id, int rate);
  void ChooseBuffers(int id, int buffers);
  void SwitchScanlines();
  void SwitchFullScreen();
  void ChooseScale(int scale);
  void ApplyFilter();
  // The window's size in view, when out of full screen.
  void RememberWindowSize();
  // The title bar's text: the game's name, then the frame rate's title.
  void SetTitle(const std::string& frameRateTitle);
  void ShowAbout();
  void Check(int id, bool checked) {
    if (checked) {
      checked_.insert(id);
    } else {
      checked_.erase(id);
    }
  }

  // ---- frames (frames.cpp)
  void RunFrame();
  void UpdateTitle();
  void Pace();

  // ---- the window (window.cpp)
  bool CreateMainWindow(std::string& error);
  void DestroyMainWindow();
  void ShowSplash();
  // Draws the window: black, the last frame below the menu bar, the menu,
  // whatever `gui` adds; then presents it.
  void Render(const std::function<void()>& gui = nullptr);
  void Present(const video::Frame& frame);

  // ---- the menu, dialogs and message boxes (menu.cpp, dialogs.cpp)
  void DrawMenuBar();
  // Runs events and drawing for a modal window over the main window until
  // `done` is set or the window is closed.
  void RunModal(const std::function<void()>& gui, const bool& done);
  // The open dialog: the chosen path, or empty when cancelled.
  std::string ChooseImage();
  void ShowMessage(const std::string& text, const std::string& caption);

  // ---- remembered settings (settings_binding.cpp), File > Recent
  // (recent_menu.cpp), the remap dialog (remap_dialog.cpp)
  void LoadRememberedSettings();
  void ApplyRememberedWindow();
  void CollectRemembered();
  // Saves the settings when they differ from the file's (the window's size
  // only when asked: at the end).
  void RememberChanges(bool withWindowSize);
  void RememberImage(const std::string& path);
  void ForgetImage(const std::string& path);
  void SetRemembered(const settings::Settings& changed);
  void DrawRecentMenu();
  // The menu commands of this part; false for another id.
  bool ServeRememberedCommand(int id);
  void ShowRemapDialog();

  // ---- sound (audio.cpp)
  bool OpenAudio(int rate);
  void CloseAudio();
  void QueueSound(const Sound& sound);
  void SetSoundPlaying(bool playing);

  frontend::CommandLine line_;
  frontend::MachineFactory factory_;
  WindowReporter reporter_{*this};
  std::vector<std::string> told_;
  WindowDebugConsole console_{*this};
  int language_ = 1033;
  bool started_ = false, ownsVideo_ = false, opened_ = false;
  bool quit_ = false;

  // The window.
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0, textureHeight_ = 0;
  int menuBarHeight_ = 19;  // the ImGui menu bar's height with its default font
  std::string gameTitle_;   // the running game's name
  std::string title_;
  video::Frame frame_;  // the frame shown last
  bool imgui_ = false;

  // The menu's commands waiting to be served between frames, and its marks.
  std::vector<int> commands_;
  std::set<int> checked_;
  // Images dropped on the window, opened between frames.
  std::vector<std::string> dropped_;

  // Options.
  bool scanlines_ = false;
  bool fullScreen_ = false;
  int windowedX_ = 0, windowedY_ = 0, windowedWidth_ = 0, windowedHeight_ = 0;  // before full screen
  bool simple_ = false;
  bool pause_ = false;
  int frameSkip_ = 0;
  int skipCountdown_ = 0;
  bool soundEnabled_ = true;
  int rate_ = frontend::kDefaultSoundRate;  // for the next game
  int buffers_ = 12;
  bool paced_ = true;

  // The game.
  std::unique_ptr<frontend::Game> game_;
  bool running_ = false;
  long framesRun_ = 0;   // over the whole run (the frame limit counts them)
  long gameFrames_ = 0;  // of the game running
  FrameKeys keys_;
  std::vector<frontend::StateRequest> stateRequests_;  // served after the next frame
  bool fastForward_ = false;
  std::string notice_;
  Uint32 noticeUntil_ = 0;
  frontend::RewindHistory history_;
  std::vector<std::uint8_t> rewound_;
  std::string dialogDirectory_;

  // Frame rate and pacing.
  std::uint32_t fps_ = 0, fpsFrames_ = 0, fpsSecondStart_ = 0;
  Clock::time_point nextFrame_{};

  // remembered settings and the pads.
  settings::Settings settings_, savedSettings_;
  std::string settingsPath_;
  std::vector<std::string> settingsProblems_;
  bool settingsMustSave_ = false;
  bool settingsSaveFailureTold_ = false;
  PadInput padInput_;
  long imagesOpened_ = 0;

  // Sound.
  bool audioInitialised_ = false;
  SDL_AudioDeviceID audioDevice_ = 0;
  int audioRate_ = 0;
  std::uint32_t frameSoundBytes_ = 0;
};

}  // namespace quillon::desktop
