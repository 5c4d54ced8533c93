// An Xvfb server of the test's own. `-displayfd` lets the server take the
// first free display number and tell it, so tests running side by side (and
// other people's servers) never meet.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "xvfb/process.h"

namespace xvfb {

std::unique_ptr<XServer> XServer::Start(int width, int height, std::string& why) {
  const std::string missing = MissingTool({"Xvfb"});
  if (!missing.empty()) {
    why = "Xvfb is not installed (Debian package xvfb)";
    return nullptr;
  }
  int pipe[2];
  if (::pipe2(pipe, O_CLOEXEC) != 0) {
    why = "no pipe for Xvfb";
    return nullptr;
  }
  SpawnFiles files;
  files.extra = pipe[1];
  files.extraAs = 3;
  const pid_t pid = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0",
                           std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp",
                           "-noreset"},
                          {}, files);
  ::close(pipe[1]);
  if (pid < 0) {
    ::close(pipe[0]);
    why = "Xvfb could not be started";
    return nullptr;
  }
  // The server writes its display number and a newline once it accepts
  // clients.
  std::string number;
  const Clock::time_point deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(kPatience);
  while (number.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    pollfd ready{pipe[0], POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(left)) <= 0) continue;
    char buffer[32];
    const ssize_t got = ::read(pipe[0], buffer, sizeof buffer);
    if (got <= 0) break;
    number.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipe[0]);
  while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
    EndChild(pid);
    why = "Xvfb did not start (it told no display number)";
    return nullptr;
  }
  return std::unique_ptr<XServer>(new XServer(pid, ":" + number));
}

XServer::~XServer() { EndChild(pid_); }

}  // namespace xvfb
