// The harness's own plumbing for child processes (not for the tests).
#pragma once

#include "xvfb/harness.h"

namespace xvfb {

// Where a child's standard streams go (-1: /dev/null), the folder it starts
// in, and one more descriptor handed down under a number of its own.
struct SpawnFiles {
  int input = -1, output = -1, errors = -1;
  int extra = -1, extraAs = 3;
  std::string directory;
};

// This process's environment with `changes` applied, as NAME=value lines.
std::vector<std::string> MergedEnvironment(const Environment& changes);

// Starts `arguments` (the program looked up on the PATH of the merged
// environment); -1 when it cannot be started.
pid_t Spawn(const std::vector<std::string>& arguments, const Environment& environment, const SpawnFiles& files);

// The child's exit status (-signal when a signal ended it), or nothing
// when it still runs after `timeout`.
std::optional<int> WaitForChild(pid_t pid, Seconds timeout);

// Asks a child to end, then makes it, and collects it.
void EndChild(pid_t pid);

}  // namespace xvfb

namespace xvfb {

// Sends `window` on `display` the request to close that a window manager's
// close button sends.
bool SendDeleteWindow(const std::string& display, unsigned long window);

}  // namespace xvfb
