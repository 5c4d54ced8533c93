// The debugger waits on the terminal while the window stays alive: between
// short polls of the terminal the window's events are served, the menu is
// drawn and its harmless commands are carried out; closing the window, or a
// command that needs the game the debugger holds (opening an image, Exit),
// ends the debugger as q does, and the loop then serves them.
#include "frontend/desktop/desktop.h"

namespace quillon::desktop {

namespace {

// How often a long run of the debugger (b, t) lets the window answer.
constexpr std::uint32_t kServeDuringRunMs = 50;

// Commands that end or replace the game, which the debugger is running.
bool NeedsTheGame(int id) {
  return id == kCmdLoadRom || id == kCmdExit ||
         (id >= kCmdRecentFirst && id < kCmdRecentFirst + static_cast<int>(settings::kMostRecent));
}

}  // namespace

int WindowDebugConsole::ReadKey() {
  if (leaving_) return kConLeaveKey;
  const int key = terminal_.ReadKey([this] { return desktop_.ServeWindowWhileDebugging(); });
  if (key != host::TerminalConsole::kNoKey) return key;
  leaving_ = true;
  return kConLeaveKey;
}

bool WindowDebugConsole::BreakRequested() {
  if (terminal_.BreakRequested()) return true;
  const std::uint32_t now = SDL_GetTicks();
  if (now - lastServed_ < kServeDuringRunMs) return false;
  lastServed_ = now;
  if (desktop_.ServeWindowWhileDebugging()) return false;
  leaving_ = true;  // the run stops, and the prompt then quits
  return true;
}

bool Desktop::ServeWindowWhileDebugging() {
  if (!window_) return true;
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
  // Commands are served at once unless they need the game: those wait for
  // the loop, and the debugger ends so that the loop gets them.
  std::vector<int> waiting;
  const std::vector<int> commands = std::move(commands_);
  commands_.clear();
  for (const int id : commands) {
    if (NeedsTheGame(id) || !waiting.empty()) {
      waiting.push_back(id);
    } else {
      Command(id);
    }
  }
  commands_.insert(commands_.begin(), waiting.begin(), waiting.end());
  if (quit_ || !waiting.empty()) return false;
  Render();
  return true;
}

}  // namespace quillon::desktop
