// A harness that runs the real program in a window on an X server of its
// own (Xvfb) and uses it as a player would: xdotool presses keys and the
// mouse, ImageMagick's `import` takes screenshots, SDL's disk audio driver
// writes what the sound device plays to a file, and /proc tells the CPU time
// spent. Every wait polls a condition up to a generous deadline, so a slow or
// busy machine only makes the tests slower, never wrong.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace xvfb {

using Seconds = std::chrono::duration<double>;
using Clock = std::chrono::steady_clock;

// Deadlines of every wait: long enough for a machine compiling on both cores.
inline constexpr Seconds kPatience{30};

// ------------------------------------------------------------ processes

// Variables to set (a value) or to remove (std::nullopt) in a child's environment.
using Environment = std::map<std::string, std::optional<std::string>>;

struct ToolResult {
  int status = -1;  // the exit status; -1 when it did not end by itself in time
  std::string output;  // what it wrote on stdout
};

// Runs a command line tool to its end (killed after `timeout`).
ToolResult RunTool(const std::vector<std::string>& arguments, const Environment& environment = {},
                   Seconds timeout = kPatience);

// The first of `names` not found on PATH, or "" when all are there.
std::string MissingTool(const std::vector<std::string>& names);

// Calls `done` every `interval` until it is true or `timeout` has passed;
// returns its last answer.
bool Eventually(const std::function<bool()>& done, Seconds timeout = kPatience,
                std::chrono::milliseconds interval = std::chrono::milliseconds(50));

// ------------------------------------------------------------ the X server

// An Xvfb server on a display number nobody else uses (the server picks it
// itself), ended with this object.
class XServer {
 public:
  // Starts one with a screen of this size; nullptr and `why` when it cannot.
  static std::unique_ptr<XServer> Start(int width, int height, std::string& why);
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  const std::string& Display() const { return display_; }  // such as ":3"
  Environment ToolEnvironment() const { return {{"DISPLAY", display_}}; }

 private:
  XServer(pid_t pid, std::string display) : pid_(pid), display_(std::move(display)) {}
  pid_t pid_;
  std::string display_;
};

// ------------------------------------------------------------ pictures

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

class Picture {
 public:
  Picture() = default;
  Picture(int width, int height) : width_(width), height_(height), rgb_(static_cast<std::size_t>(width) * height * 3) {}

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ <= 0 || height_ <= 0; }
  Rgb At(int x, int y) const;
  void Set(int x, int y, Rgb colour);

  static std::optional<Picture> ReadPng(const std::filesystem::path& path);
  static std::optional<Picture> FromPpm(const std::string& bytes);  // binary P6, as `import` writes it
  bool WritePng(const std::filesystem::path& path) const;

 private:
  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> rgb_;
};

// Where a picture of the game lies in a screenshot: its top-left corner and
// the size of one of its pixels there, in screenshot pixels.
struct Placement {
  double x = 0, y = 0, scaleX = 0, scaleY = 0;
  double Right(int pictureWidth) const { return x + scaleX * pictureWidth; }
  double Bottom(int pictureHeight) const { return y + scaleY * pictureHeight; }
};
std::ostream& operator<<(std::ostream& out, const Placement& placement);

// Finds `reference` (such as a headless screenshot of the same frame) shown
// scaled and shifted in `shot`: each colour of the reference appears in the
// same place relative to the others, so the bounds of each colour in both
// pictures tell the scale and offset (colours also used by the menu or the
// borders disagree and are left out). Nothing when too few colours agree.
std::optional<Placement> LocatePicture(const Picture& shot, const Picture& reference);

// The game's picture read back from a screenshot: each pixel sampled at the
// centre of where it is shown.
Picture Unscale(const Picture& shot, const Placement& placement, int width, int height);

// The share of pixels (0 to 1) whose channels all differ by at most
// `tolerance`; 0 for pictures of different sizes.
double Likeness(const Picture& a, const Picture& b, int tolerance = 24);

// The picture shown whole and uncovered: placed inside the screenshot, and
// its pixels found where the placement puts them almost everywhere, and
// nine in ten of those not of its backdrop colour (anything drawn over it,
// cut off or a pixel out of place spoils the match; the rounding of a
// stretch to a scale that is not whole does not).
bool ShownWhole(const Picture& shot, const Picture& reference, const Placement& placement,
                double minimumLikeness = 0.98);

// The centre of the pixels of one colour inside a rectangle, or nothing.
std::optional<std::pair<double, double>> CentreOf(const Picture& picture, Rgb colour, int left, int top, int right,
                                                  int bottom);

// ------------------------------------------------------------ sound

// What one span of the disk audio file holds: host-order signed 16-bit
// samples (the format the desktop asks the device for).
struct SoundSpan {
  std::size_t samples = 0;
  double rms = 0;       // around the span's mean, so a steady level counts as silence
  int peak = 0;         // the largest distance of a sample from the mean
  bool Silent() const { return samples > 0 && peak <= 16; }
  bool Audible() const { return rms >= 200; }
};

class DiskAudio {
 public:
  explicit DiskAudio(std::filesystem::path path) : path_(std::move(path)) {}
  const std::filesystem::path& Path() const { return path_; }
  std::uintmax_t Size() const;  // 0 while the device has written nothing
  // The span written from byte `from` on, up to `to`.
  SoundSpan Span(std::uintmax_t from, std::uintmax_t to) const;
  // Waits until `bytes` more have been written, then returns them.
  std::optional<SoundSpan> Next(std::uintmax_t bytes, Seconds timeout = kPatience) const;

 private:
  std::filesystem::path path_;
};

// ------------------------------------------------------------ the program

struct WindowGeometry {
  int x = 0, y = 0, width = 0, height = 0;
};

struct ProgramOptions {
  std::vector<std::string> arguments;  // after the program's name
  // Standard input: /dev/null (the debugger sees its end at once), or a pipe
  // the test writes to and that stays open until CloseInput().
  bool keepInputOpen = false;
  Environment environment;  // more variables, over the harness's own
  // A game controller the test plugs in and presses through VirtualPad()
  // (SDL's virtual joystick, served inside the program by a preloaded
  // library: virtual_pad.cpp).
  bool virtualPad = false;
  std::filesystem::path executable;  // another program than ProgramPath() (the harness's own tests)
  // The splash picture first, as a player starts the program. Without it
  // (the default: it only makes each test wait), --no-splash is given to a
  // program that offers it.
  bool splash = false;
};

// The program under test running on an XServer, with a home, configuration
// and data folders of the test's own, sound going to a file, started in
// `folder`.
class Program {
 public:
  Program(const XServer& server, const std::filesystem::path& folder, const ProgramOptions& options);
  ~Program();  // kills the program if it still runs
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  pid_t Pid() const { return pid_; }
  Clock::time_point Started() const { return started_; }
  DiskAudio& Audio() { return audio_; }
  std::string Output() const;  // stdout so far
  std::string Errors() const;  // stderr so far

  // The program's main window: a visible window of this process whose title
  // names the program. Waits for it; 0 when none came.
  unsigned long WaitForWindow(Seconds timeout = kPatience);
  unsigned long Window() const { return window_; }
  std::string Title() const;
  std::optional<WindowGeometry> Geometry() const;
  // A screenshot of the window (empty when it cannot be taken).
  Picture Screenshot() const;
  // A screenshot of the whole screen: what the window shows and what covers it.
  Picture ScreenScreenshot() const;

  // Input as a player gives it: keys go to the window with the keyboard's
  // focus, which Focus() gives the main window (key names are X keysyms,
  // such as Right, Return, ctrl+q); mouse positions are in window pixels.
  bool Focus();
  bool KeyDown(const std::string& key);
  bool KeyUp(const std::string& key);
  bool Tap(const std::string& key, std::chrono::milliseconds hold = std::chrono::milliseconds(100));
  // Pressed and released at once, in one go: far shorter than a frame.
  bool QuickTap(const std::string& key);
  bool Click(int x, int y, int button = 1);
  bool MoveMouse(int x, int y);
  bool Resize(int width, int height);  // moves it to the screen's top-left corner too

  // What a window manager sends when its close button is pressed.
  bool RequestClose();

  // Standard input, when kept open.
  bool WriteInput(const std::string& text);
  void CloseInput();

  // A command for the virtual pad ("attach", "button 14 1", ... as
  // virtual_pad.cpp lists them); true once the program has carried it out.
  bool VirtualPad(const std::string& command, Seconds timeout = kPatience);

  bool Running();
  // The exit status, or -signal when a signal ended it; nothing while it
  // still runs at the deadline.
  std::optional<int> WaitForExit(Seconds timeout = kPatience);
  // CPU time used so far by all its threads.
  Seconds CpuTime() const;

 private:
  Environment ToolEnvironment() const { return environment_; }
  bool Xdotool(const std::vector<std::string>& arguments) const;
  Picture Shot(const std::string& window) const;  // import's picture of a window, by id or "root"
  std::vector<unsigned long> VisibleWindows() const;

  Environment environment_;
  std::filesystem::path folder_;
  DiskAudio audio_;
  pid_t pid_ = -1;
  int input_ = -1;
  int padCommands_ = -1;
  int padAnswers_ = 0;
  std::optional<int> status_;
  Clock::time_point started_;
  unsigned long window_ = 0;
};

// The program under test: build/quillon, or the one the variable
// QUILLON_DESKTOP_PROGRAM names (another build of it, such as a branch's:
// QUILLON_DESKTOP_PROGRAM=../other/build/quillon ctest -L desktop).
std::filesystem::path ProgramPath();

// Whether the program under test lists `option` in its --help (asked once
// for each option).
bool ProgramOffers(const std::string& option);

// A home, configuration, data and cache folder inside `folder` (made here),
// so that nothing a test runs reads or changes the user's own settings.
Environment PrivateFolders(const std::filesystem::path& folder);

// A headless run's last picture, by the program under test with the
// private folders of `folder`: `arguments` go before the image, such as
// {"--frames", "120", "--keys", "5-20:Right"}. Nothing when it failed.
std::optional<Picture> HeadlessPicture(const std::filesystem::path& folder, const std::filesystem::path& image,
                                       const std::vector<std::string>& arguments);

}  // namespace xvfb
