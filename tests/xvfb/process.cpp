// Starting child processes with an environment of the harness's choosing,
// and running command line tools to their end.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <thread>

#include "xvfb/process.h"

extern char** environ;

namespace xvfb {

std::vector<std::string> MergedEnvironment(const Environment& changes) {
  std::map<std::string, std::string> merged;
  for (char** entry = environ; entry && *entry; ++entry) {
    const std::string text = *entry;
    const std::size_t equals = text.find('=');
    if (equals != std::string::npos) merged[text.substr(0, equals)] = text.substr(equals + 1);
  }
  for (const auto& [name, value] : changes) {
    if (value) {
      merged[name] = *value;
    } else {
      merged.erase(name);
    }
  }
  std::vector<std::string> result;
  for (const auto& [name, value] : merged) result.push_back(name + "=" + value);
  return result;
}

namespace {

// Puts `source` at `target` for the program the child becomes. dup2 does
// nothing when both are the same, which would leave a close-on-exec
// descriptor closing at exec: then the flag is taken off instead.
int HandDown(int source, int target) {
  if (source != target) return ::dup2(source, target);
  const int flags = ::fcntl(target, F_GETFD);
  return flags < 0 ? -1 : ::fcntl(target, F_SETFD, flags & ~FD_CLOEXEC);
}

}  // namespace

pid_t Spawn(const std::vector<std::string>& arguments, const Environment& environment, const SpawnFiles& files) {
  // The writer of a pipe whose reader has gone gets an error, not a signal
  // that would end the test.
  ::signal(SIGPIPE, SIG_IGN);
  if (arguments.empty()) return -1;
  // Everything the child needs is made before fork: after it, only calls
  // that are safe in a child of a process with threads.
  std::vector<std::string> variables = MergedEnvironment(environment);
  std::vector<char*> argv, envp;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  const char* directory = files.directory.empty() ? nullptr : files.directory.c_str();

  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  // In the child. It ends with the test: a test stopped by ctest's
  // timeout leaves no X server or program behind.
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (directory && ::chdir(directory) != 0) ::_exit(127);
  const int wanted[3] = {files.input, files.output, files.errors};
  for (int target = 0; target < 3; ++target) {
    int source = wanted[target];
    if (source < 0) source = ::open("/dev/null", target == 0 ? O_RDONLY : O_WRONLY);
    if (source < 0 || HandDown(source, target) < 0) ::_exit(127);
  }
  if (files.extra >= 0 && HandDown(files.extra, files.extraAs) < 0) ::_exit(127);
  ::execvpe(argv[0], argv.data(), envp.data());
  ::_exit(127);
}

std::optional<int> WaitForChild(pid_t pid, Seconds timeout) {
  const Clock::time_point deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(timeout);
  for (;;) {
    int raw = 0;
    const pid_t done = ::waitpid(pid, &raw, WNOHANG);
    if (done == pid) return WIFEXITED(raw) ? WEXITSTATUS(raw) : -WTERMSIG(raw);
    if (done < 0) return -1;
    if (Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void EndChild(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  if (WaitForChild(pid, Seconds(5))) return;
  ::kill(pid, SIGKILL);
  WaitForChild(pid, Seconds(5));
}

ToolResult RunTool(const std::vector<std::string>& arguments, const Environment& environment, Seconds timeout) {
  ToolResult result;
  int pipe[2];
  if (::pipe2(pipe, O_CLOEXEC) != 0) return result;
  SpawnFiles files;
  files.output = pipe[1];
  const pid_t pid = Spawn(arguments, environment, files);
  ::close(pipe[1]);
  if (pid < 0) {
    ::close(pipe[0]);
    return result;
  }
  const Clock::time_point deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(timeout);
  char buffer[65536];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    pollfd ready{pipe[0], POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(left)) <= 0) continue;
    const ssize_t got = ::read(pipe[0], buffer, sizeof buffer);
    if (got <= 0) break;
    result.output.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipe[0]);
  const std::optional<int> status = WaitForChild(pid, std::max(Seconds(0.1), Seconds(deadline - Clock::now())));
  if (!status) {
    EndChild(pid);
    return result;
  }
  result.status = *status;
  return result;
}

std::string MissingTool(const std::vector<std::string>& names) {
  const char* path = std::getenv("PATH");
  const std::string directories = path ? path : "/usr/bin:/bin";
  for (const std::string& name : names) {
    bool found = false;
    std::size_t start = 0;
    while (!found && start <= directories.size()) {
      std::size_t end = directories.find(':', start);
      if (end == std::string::npos) end = directories.size();
      const std::string candidate = directories.substr(start, end - start) + "/" + name;
      found = ::access(candidate.c_str(), X_OK) == 0;
      start = end + 1;
    }
    if (!found) return name;
  }
  return "";
}

bool Eventually(const std::function<bool()>& done, Seconds timeout, std::chrono::milliseconds interval) {
  const Clock::time_point deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(timeout);
  for (;;) {
    if (done()) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(interval);
  }
}

}  // namespace xvfb
