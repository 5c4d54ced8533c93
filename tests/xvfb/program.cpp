// The real program in a window on the test's X server, driven by xdotool and
// watched through screenshots, its sound file and /proc.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "xvfb/process.h"

namespace xvfb {

namespace {

// Every title of the main window names the program.
constexpr const char* kTitleWord = "Quillon";

// Reads the whole file as bytes; a file that cannot be opened yields an empty string, which
// Output, Errors and VirtualPad's polling treat as nothing written yet.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Strips only trailing newlines, carriage returns and spaces, so tool output such as "Quillon 060
// FPS\n" compares as "Quillon 060 FPS"; leading blanks stay.
std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace

// An empty QUILLON_DESKTOP_PROGRAM counts as unset and falls back to the built binary.
std::filesystem::path ProgramPath() {
  const char* chosen = std::getenv("QUILLON_DESKTOP_PROGRAM");
  // Made absolute here: the programs start in their test's folder.
  if (chosen && *chosen) return std::filesystem::absolute(chosen);
  return std::filesystem::path(QUILLON_BINARY_DIR) / "quillon";
}

// Runs `--help` at most once per distinct option and caches the answer for the whole process,
// including a negative one when `--help` failed; the match is a plain substring search of the help
// text.
bool ProgramOffers(const std::string& option) {
  static std::map<std::string, bool> offered;
  const auto known = offered.find(option);
  if (known != offered.end()) return known->second;
  const ToolResult help = RunTool({ProgramPath().string(), "--help"});
  const bool found = help.status == 0 && help.output.find(option) != std::string::npos;
  offered[option] = found;
  return found;
}

// Points HOME and the three XDG variables at fresh subfolders of `folder`, so a run's settings,
// data and cache land in the test's folder.
Environment PrivateFolders(const std::filesystem::path& folder) {
  Environment environment;
  for (const auto& [variable, name] : {std::pair{"HOME", "home"}, std::pair{"XDG_CONFIG_HOME", "config"},
                                       std::pair{"XDG_DATA_HOME", "data"}, std::pair{"XDG_CACHE_HOME", "cache"}}) {
    std::filesystem::create_directories(folder / name);
    environment[variable] = (folder / name).string();
  }
  return environment;
}

Program::Program(const XServer& server, const std::filesystem::path& folder, const ProgramOptions& options)
    : folder_(folder), audio_(folder / "sound.raw") {
  environment_ = server.ToolEnvironment();
  // A window on this server, sound to a file, and every file the program
  // keeps inside the test's folder.
  Environment environment = PrivateFolders(folder);
  environment.insert(environment_.begin(), environment_.end());
  environment["SDL_VIDEODRIVER"] = "x11";
  environment["SDL_AUDIODRIVER"] = "disk";
  environment["SDL_DISKAUDIOFILE"] = audio_.Path().string();
  environment["WAYLAND_DISPLAY"] = std::nullopt;
  environment["QUILLON_UNPACED"] = std::nullopt;
  if (options.virtualPad) {
    const std::filesystem::path commands = folder / "virtual-pad";
    // Stale pipe and log from an earlier run go first: VirtualPad counts answer lines from the
    // log's start, so old lines would be taken as answers.
    std::filesystem::remove(commands);
    std::filesystem::remove(folder / "virtual-pad.log");
    // Opened for reading too, so that neither end waits for the other.
    if (::mkfifo(commands.c_str(), 0600) == 0) padCommands_ = ::open(commands.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    environment["QUILLON_TEST_VIRTUAL_PAD"] = commands.string();
    environment["LD_PRELOAD"] = QUILLON_VIRTUAL_PAD_LIBRARY;
  }
  // Applied last, so a test's own variables override everything set above, including the pad's
  // LD_PRELOAD.
  for (const auto& [name, value] : options.environment) environment[name] = value;

  std::vector<std::string> arguments{options.executable.empty() ? ProgramPath().string() : options.executable.string()};
  // `--no-splash` is added only for the default program and only when its help lists it; a custom
  // executable gets exactly `options.arguments`.
  if (options.executable.empty() && !options.splash && ProgramOffers("--no-splash")) {
    arguments.push_back("--no-splash");
  }
  arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());

  SpawnFiles files;
  files.directory = folder.string();
  int inputPipe[2] = {-1, -1};
  // The child reads the pipe's read end as standard input while the harness keeps the write end
  // for WriteInput; without keepInputOpen standard input stays -1 (/dev/null).
  if (options.keepInputOpen && ::pipe2(inputPipe, O_CLOEXEC) == 0) {
    files.input = inputPipe[0];
    input_ = inputPipe[1];
  }
  // Truncated at each start so Output and Errors show only this run; a failed open leaves -1,
  // sending that stream to /dev/null.
  files.output = ::open((folder / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  files.errors = ::open((folder / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  // Taken before Spawn, so times measured from Started() include starting the process.
  started_ = Clock::now();
  pid_ = Spawn(arguments, environment, files);
  // The child holds its own copies after Spawn, so the parent drops the pipe's read end and both
  // output files, keeping only the write end.
  for (int descriptor : {inputPipe[0], files.output, files.errors}) {
    if (descriptor >= 0) ::close(descriptor);
  }
}

// Input is closed first so a child reading standard input sees end of file; the child is ended
// only while its exit status has not yet been collected.
Program::~Program() {
  CloseInput();
  if (padCommands_ >= 0) ::close(padCommands_);
  if (!status_ && pid_ > 0) EndChild(pid_);
}

std::string Program::Output() const { return ReadFile(folder_ / "stdout.txt"); }
std::string Program::Errors() const { return ReadFile(folder_ / "stderr.txt"); }

// Runs with the server's tool environment so xdotool talks to the test's display; success means
// exit status 0.
bool Program::Xdotool(const std::vector<std::string>& arguments) const {
  std::vector<std::string> command{"xdotool"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return RunTool(command, environment_).status == 0;
}

// Window ids are read as whitespace-separated decimals; a failed search with no output gives an
// empty list.
std::vector<unsigned long> Program::VisibleWindows() const {
  std::vector<unsigned long> windows;
  const ToolResult found =
      RunTool({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid_)}, environment_);
  std::istringstream lines(found.output);
  unsigned long window = 0;
  while (lines >> window) windows.push_back(window);
  return windows;
}

// Polls every 20 ms for a visible window of this process whose title holds kTitleWord; it stops
// early when the program has exited, and on timeout returns window_ unchanged, which stays 0 if no
// window was found.
unsigned long Program::WaitForWindow(Seconds timeout) {
  Eventually(
      [&] {
        if (!Running()) return true;
        for (unsigned long window : VisibleWindows()) {
          const ToolResult name = RunTool({"xdotool", "getwindowname", std::to_string(window)}, environment_);
          if (name.status == 0 && name.output.find(kTitleWord) != std::string::npos) {
            window_ = window;
            return true;
          }
        }
        return false;
      },
      timeout, std::chrono::milliseconds(20));
  return window_;
}

std::string Program::Title() const {
  if (!window_) return "";
  return Trimmed(RunTool({"xdotool", "getwindowname", std::to_string(window_)}, environment_).output);
}

// Parses the `--shell` output's NAME=value lines, e.g. "WIDTH=640" gives width 640; other names
// are ignored, and unless all four of X, Y, WIDTH and HEIGHT appear the result is nothing.
std::optional<WindowGeometry> Program::Geometry() const {
  if (!window_) return std::nullopt;
  const ToolResult result =
      RunTool({"xdotool", "getwindowgeometry", "--shell", std::to_string(window_)}, environment_);
  if (result.status != 0) return std::nullopt;
  WindowGeometry geometry;
  int found = 0;
  std::istringstream lines(result.output);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string name = line.substr(0, equals);
    const int value = std::atoi(line.c_str() + equals + 1);
    if (name == "X") geometry.x = value, ++found;
    if (name == "Y") geometry.y = value, ++found;
    if (name == "WIDTH") geometry.width = value, ++found;
    if (name == "HEIGHT") geometry.height = value, ++found;
  }
  if (found != 4) return std::nullopt;
  return geometry;
}

// `window` is an X window id in decimal or "root"; after three failed captures or unreadable PPMs
// an empty Picture comes back, which callers check with Empty().
Picture Program::Shot(const std::string& window) const {
  // Tried again when import fails now and then (as while the window is
  // being reconfigured).
  for (int attempt = 0; attempt < 3; ++attempt) {
    const ToolResult shot = RunTool({"import", "-silent", "-window", window, "ppm:-"}, environment_);
    if (shot.status != 0) continue;
    if (std::optional<Picture> picture = Picture::FromPpm(shot.output)) return *picture;
  }
  return {};
}

Picture Program::Screenshot() const { return window_ ? Shot(std::to_string(window_)) : Picture{}; }

Picture Program::ScreenScreenshot() const { return Shot("root"); }

// Focus is only requested; success waits until getwindowfocus reports the same decimal id.
bool Program::Focus() {
  if (!window_ || !Xdotool({"windowfocus", std::to_string(window_)})) return false;
  return Eventually([&] {
    const ToolResult focus = RunTool({"xdotool", "getwindowfocus"}, environment_);
    return focus.status == 0 && Trimmed(focus.output) == std::to_string(window_);
  });
}

bool Program::KeyDown(const std::string& key) { return Xdotool({"keydown", key}); }
bool Program::KeyUp(const std::string& key) { return Xdotool({"keyup", key}); }

// A failed keydown sends no keyup, so no key is left pressed by this call.
bool Program::Tap(const std::string& key, std::chrono::milliseconds hold) {
  if (!KeyDown(key)) return false;
  std::this_thread::sleep_for(hold);
  return KeyUp(key);
}

// Press and release in a single xdotool call with no delay, unlike Tap's timed hold.
bool Program::QuickTap(const std::string& key) { return Xdotool({"key", "--delay", "0", key}); }

// Coordinates are relative to the window, not the screen.
bool Program::MoveMouse(int x, int y) {
  return window_ && Xdotool({"mousemove", "--window", std::to_string(window_), std::to_string(x), std::to_string(y)});
}

bool Program::Click(int x, int y, int button) {
  return MoveMouse(x, y) && Xdotool({"click", std::to_string(button)});
}

bool Program::Resize(int width, int height) {
  // Moved to the screen's corner first: with no window manager to keep it
  // on the screen, a window grown where it stands reaches past the screen's
  // edge, where screenshots cannot see it.
  return window_ && Xdotool({"windowmove", std::to_string(window_), "0", "0"}) &&
         Xdotool({"windowsize", std::to_string(window_), std::to_string(width), std::to_string(height)});
}

// Needs both a found window and a DISPLAY with a value in the tool environment.
bool Program::RequestClose() {
  const auto display = environment_.find("DISPLAY");
  return window_ && display != environment_.end() && display->second && SendDeleteWindow(*display->second, window_);
}

// Loops over partial writes and retries on EINTR; any other error or a zero-byte write gives
// false, as does having no input pipe, even for empty text.
bool Program::WriteInput(const std::string& text) {
  std::size_t written = 0;
  while (input_ >= 0 && written < text.size()) {
    const ssize_t wrote = ::write(input_, text.data() + written, text.size() - written);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    written += static_cast<std::size_t>(wrote);
  }
  return input_ >= 0;
}

// Safe to call twice: the descriptor is marked closed.
void Program::CloseInput() {
  if (input_ >= 0) ::close(input_);
  input_ = -1;
}

// Each command raises the expected answer count, e.g. the third command waits until the log holds
// three lines; a failed or short write leaves the count unchanged.
bool Program::VirtualPad(const std::string& command, Seconds timeout) {
  if (padCommands_ < 0) return false;
  const std::string line = command + "\n";
  if (::write(padCommands_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return false;
  ++padAnswers_;
  std::string answers;
  const bool answered = Eventually(
      [&] {
        answers = ReadFile(folder_ / "virtual-pad.log");
        return std::count(answers.begin(), answers.end(), '\n') >= padAnswers_;
      },
      timeout, std::chrono::milliseconds(10));
  if (!answered) return false;
  // The last answer is this command's.
  answers.pop_back();
  const std::size_t start = answers.rfind('\n');
  return answers.compare(start == std::string::npos ? 0 : start + 1, 3, "ok ") == 0;
}

// A zero-timeout wait; once the status is collected it is kept, so later calls and WaitForExit
// return it without waiting again.
bool Program::Running() {
  if (status_ || pid_ <= 0) return false;
  status_ = WaitForChild(pid_, Seconds(0));
  return !status_;
}

std::optional<int> Program::WaitForExit(Seconds timeout) {
  if (!status_ && pid_ > 0) status_ = WaitForChild(pid_, timeout);
  return status_;
}

// An exited process's unreadable stat gives 0 seconds.
Seconds Program::CpuTime() const {
  // Fields 14 and 15 of /proc/PID/stat, counted after the name in
  // parentheses (which may hold spaces): user and system time in ticks.
  const std::string stat = ReadFile("/proc/" + std::to_string(pid_) + "/stat");
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return Seconds(0);
  std::istringstream fields(stat.substr(close + 1));
  std::string field;
  double ticks = 0;
  // The first field after ')' is field 3 (the state), so counting starts at 3 and adds only 14
  // (user) and 15 (system); e.g. 250 ticks at 100 ticks a second gives 2.5 s.
  for (int index = 3; index <= 15 && fields >> field; ++index) {
    if (index >= 14) ticks += std::stod(field);
  }
  return Seconds(ticks / static_cast<double>(::sysconf(_SC_CLK_TCK)));
}

// A static counter gives each call its own file (headless-1.png, headless-2.png, ...); extra
// arguments precede the image path, and a run that fails or exceeds 120 s gives nothing.
std::optional<Picture> HeadlessPicture(const std::filesystem::path& folder, const std::filesystem::path& image,
                                       const std::vector<std::string>& arguments) {
  static int runs = 0;
  const std::filesystem::path png = folder / ("headless-" + std::to_string(++runs) + ".png");
  std::vector<std::string> command{ProgramPath().string(), "--headless", "--no-debugger", "--screenshot", png.string()};
  command.insert(command.end(), arguments.begin(), arguments.end());
  command.push_back(image.string());
  if (RunTool(command, PrivateFolders(folder), Seconds(120)).status != 0) return std::nullopt;
  return Picture::ReadPng(png);
}

}  // namespace xvfb
