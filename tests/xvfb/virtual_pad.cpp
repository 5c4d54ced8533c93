// A game controller for the desktop tests, plugged into the real program:
// this library is preloaded (LD_PRELOAD) into it and serves commands that
// the harness writes, one a line, into the FIFO named by
// QUILLON_TEST_VIRTUAL_PAD, through SDL's virtual joystick:
//   attach            plug in a controller (SDL sees it as hot-plugged)
//   detach            pull it out
//   button N 0|1      release or press button N (SDL_GameControllerButton
//                     order: 0 A, 1 B, 2 X, 3 Y, 4 Back, 5 Guide, 6 Start, ...,
//                     11 up, 12 down, 13 left, 14 right)
//   axis N VALUE      move axis N (SDL_GameControllerAxis order) to VALUE
// Each command is answered with a line "ok ..." or "error ...: reason" in
// the file of the same name with ".log" added.
// Commands are served on the program's own thread, whenever it asks SDL for
// events, so SDL sees them as it would a real controller's.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int fifo = -1;
std::string pending;    // read but not yet complete or not yet servable
SDL_Joystick* pad = nullptr;
int padIndex = -1;

void Answer(const std::string& line) {
  const char* path = std::getenv("QUILLON_TEST_VIRTUAL_PAD");
  if (!path) return;
  const std::string log = std::string(path) + ".log";
  if (FILE* out = std::fopen(log.c_str(), "a")) {
    std::fprintf(out, "%s\n", line.c_str());
    std::fclose(out);
  }
}

bool Attach() {
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "Quillon test controller";
  padIndex = SDL_JoystickAttachVirtualEx(&desc);
  if (padIndex < 0) return false;
  pad = SDL_JoystickOpen(padIndex);
  return pad != nullptr;
}

// Serves one command; false when it has to wait (the joysticks not set up yet).
bool Serve(const std::string& command) {
  char verb[16] = {};
  int number = 0, value = 0;
  const int fields = std::sscanf(command.c_str(), "%15s %d %d", verb, &number, &value);
  const std::string what = fields >= 1 ? verb : "";
  bool ok = false;
  if (what == "attach") {
    if (!SDL_WasInit(SDL_INIT_JOYSTICK)) return false;
    ok = !pad && Attach();
  } else if (what == "detach") {
    if (pad) SDL_JoystickClose(pad);
    pad = nullptr;
    ok = padIndex >= 0 && SDL_JoystickDetachVirtual(padIndex) == 0;
    padIndex = -1;
  } else if (what == "button" && fields == 3) {
    ok = pad && SDL_JoystickSetVirtualButton(pad, number, static_cast<Uint8>(value ? 1 : 0)) == 0;
  } else if (what == "axis" && fields == 3) {
    ok = pad && SDL_JoystickSetVirtualAxis(pad, number, static_cast<Sint16>(value)) == 0;
  }
  Answer((ok ? "ok " : "error ") + command + (ok ? "" : std::string(": ") + SDL_GetError()));
  return true;
}

void ServeCommands() {
  if (fifo < 0) {
    const char* path = std::getenv("QUILLON_TEST_VIRTUAL_PAD");
    if (!path) return;
    fifo = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fifo < 0) return;
  }
  char buffer[256];
  ssize_t got;
  while ((got = ::read(fifo, buffer, sizeof buffer)) > 0) pending.append(buffer, static_cast<std::size_t>(got));
  std::size_t end;
  while ((end = pending.find('\n')) != std::string::npos) {
    if (!Serve(pending.substr(0, end))) return;
    pending.erase(0, end + 1);
  }
}

template <typename Function>
Function Real(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int SDL_PollEvent(SDL_Event* event) {
  static const auto real = Real<int (*)(SDL_Event*)>("SDL_PollEvent");
  ServeCommands();
  return real(event);
}

int SDL_WaitEventTimeout(SDL_Event* event, int timeout) {
  static const auto real = Real<int (*)(SDL_Event*, int)>("SDL_WaitEventTimeout");
  ServeCommands();
  return real(event, timeout);
}

}  // extern "C"
