#include "host/host.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace host {

namespace {

// How long a terminal may take to deliver the rest of an escape sequence
// before the Escape is taken as a key of its own.
constexpr int kSequenceWaitMs = 50;

// The terminal whose mode the program changed. Signal handlers read it, so
// it is plain data set up before they are installed.
struct TerminalRestore {
  int fd = -1;
  bool saved = false;
  termios original{};
  termios raw{};
  volatile std::sig_atomic_t reading = 0;  // raw mode is on
  bool handlersInstalled = false;
};

TerminalRestore terminal;

void PutBackOriginal() {
  if (terminal.saved && terminal.reading) ::tcsetattr(terminal.fd, TCSANOW, &terminal.original);
}

// A signal that ends or stops the program first gives the terminal its mode back.
void OnEndingSignal(int signal) {
  PutBackOriginal();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void OnStopSignal(int) {
  PutBackOriginal();
  std::signal(SIGTSTP, SIG_DFL);
  std::raise(SIGTSTP);
}

void OnContinue(int) {
  // Back from a stop while a key was awaited: raw mode again.
  std::signal(SIGTSTP, OnStopSignal);
  if (terminal.saved && terminal.reading) ::tcsetattr(terminal.fd, TCSANOW, &terminal.raw);
}

void InstallHandler(int signal, void (*handler)(int)) {
  struct sigaction current {};
  if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return;  // someone else's
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(signal, &action, nullptr);
}

void InstallRestoreHandlers() {
  if (terminal.handlersInstalled) return;
  terminal.handlersInstalled = true;
  std::atexit(PutBackOriginal);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) InstallHandler(signal, OnEndingSignal);
  InstallHandler(SIGTSTP, OnStopSignal);
  InstallHandler(SIGCONT, OnContinue);
}

// Raw mode for the time one key is read.
class RawScope {
 public:
  explicit RawScope(bool active) : active_(active && terminal.saved) {
    if (!active_) return;
    terminal.reading = 1;
    ::tcsetattr(terminal.fd, TCSANOW, &terminal.raw);
  }
  ~RawScope() {
    if (!active_) return;
    ::tcsetattr(terminal.fd, TCSANOW, &terminal.original);
    terminal.reading = 0;
  }
  RawScope(const RawScope&) = delete;
  RawScope& operator=(const RawScope&) = delete;

 private:
  bool active_;
};

bool IsTerminal(int fd) { return ::isatty(fd) == 1; }

// Ctrl+C while a long command runs: noted here, acted on by the command.
volatile std::sig_atomic_t breakPressed = 0;
struct sigaction interruptBefore {};

void OnBreak(int) { breakPressed = 1; }

}  // namespace

TerminalConsole::TerminalConsole(int inputFd, int outputFd)
    : inputFd_(inputFd), outputFd_(outputFd), inputIsTerminal_(IsTerminal(inputFd)) {}

TerminalConsole::~TerminalConsole() { Close(); }

void TerminalConsole::Open() {
  if (!inputIsTerminal_ || terminal.saved) return;
  termios mode{};
  if (::tcgetattr(inputFd_, &mode) != 0) return;
  terminal.fd = inputFd_;
  terminal.original = mode;
  // Keys arrive one at a time and are not echoed (the debugger echoes what
  // it keeps). Enter still reads as a newline and Ctrl+C still interrupts.
  mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  terminal.raw = mode;
  terminal.saved = true;
  InstallRestoreHandlers();
}

void TerminalConsole::Close() {
  RestoreScreen();
  if (terminal.saved && terminal.fd == inputFd_ && inputIsTerminal_) {
    PutBackOriginal();
    terminal.reading = 0;
    terminal.saved = false;
  }
}

void TerminalConsole::Clear() {
  if (!IsTerminal(outputFd_)) return;
  if (!alternateScreen_) {
    static constexpr char kAlternateScreen[] = "\x1b[?1049h";
    Write(kAlternateScreen, sizeof kAlternateScreen - 1);
    alternateScreen_ = true;
  }
  static constexpr char kClear[] = "\x1b[H\x1b[2J";
  Write(kClear, sizeof kClear - 1);
}

void TerminalConsole::RestoreScreen() {
  if (alternateScreen_) {
    static constexpr char kMainScreen[] = "\x1b[?1049l";
    Write(kMainScreen, sizeof kMainScreen - 1);
    alternateScreen_ = false;
  }
  if (titleSaved_) {
    static constexpr char kRestoreTitle[] = "\x1b[23;0t";
    Write(kRestoreTitle, sizeof kRestoreTitle - 1);
    titleSaved_ = false;
  }
}

void TerminalConsole::SetTitle(const std::string& title) {
  if (!IsTerminal(outputFd_)) return;
  std::string sequence;
  if (!titleSaved_) {
    sequence = "\x1b[22;0t";  // the terminal keeps its title on a stack
    titleSaved_ = true;
  }
  sequence += "\x1b]0;";
  for (char c : title) sequence += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
  sequence += '\x07';
  Write(sequence.data(), sequence.size());
}

bool TerminalConsole::Write(const char* text, std::size_t length) {
  // Anything the program printed through stdio goes out first.
  if (outputFd_ == STDOUT_FILENO) std::fflush(stdout);
  while (length > 0) {
    const ssize_t written = ::write(outputFd_, text, length);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text += written;
    length -= static_cast<std::size_t>(written);
  }
  return true;
}

void TerminalConsole::StartBreakWatch() {
  if (watching_) return;
  watching_ = true;
  breakPressed = 0;
  struct sigaction action {};
  action.sa_handler = OnBreak;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGINT, &action, &interruptBefore);
  // Keys without Enter; Ctrl+C still raises the signal.
  if (inputIsTerminal_ && !text_ && terminal.saved && terminal.fd == inputFd_) {
    terminal.reading = 1;
    ::tcsetattr(terminal.fd, TCSANOW, &terminal.raw);
  }
}

bool TerminalConsole::BreakRequested() {
  if (breakPressed) return true;
  if (atEnd_) return true;
  if (pushedBack_ >= 0) {
    if (!inputIsTerminal_ || text_) return false;
    pushedBack_ = -1;
    return true;
  }
  if (text_) return textPos_ >= text_->size();
  if (bufferPos_ < bufferEnd_) {
    if (!inputIsTerminal_) return false;  // commands typed ahead wait their turn
    bufferPos_ = bufferEnd_;              // the key that stops the command
    return true;
  }
  pollfd waiting{inputFd_, POLLIN, 0};
  if (::poll(&waiting, 1, 0) <= 0) return false;
  ssize_t got;
  do {
    got = ::read(inputFd_, buffer_, sizeof buffer_);
  } while (got < 0 && errno == EINTR);
  if (got <= 0) {
    atEnd_ = true;
    return true;
  }
  if (inputIsTerminal_) return true;  // keys pressed to stop the command: used up
  bufferPos_ = 0;
  bufferEnd_ = static_cast<std::size_t>(got);
  return false;
}

void TerminalConsole::StopBreakWatch() {
  if (!watching_) return;
  watching_ = false;
  if (inputIsTerminal_ && !text_ && terminal.saved && terminal.fd == inputFd_ && terminal.reading) {
    ::tcsetattr(terminal.fd, TCSANOW, &terminal.original);
    terminal.reading = 0;
  }
  ::sigaction(SIGINT, &interruptBefore, nullptr);
  breakPressed = 0;
}

void TerminalConsole::SetInput(const std::string& text) {
  text_ = text;
  textPos_ = 0;
  bufferPos_ = bufferEnd_ = 0;
  pushedBack_ = -1;
  atEnd_ = false;
  endToggle_ = false;
}

int TerminalConsole::NextByte(bool soon) {
  if (pushedBack_ >= 0) {
    const int c = pushedBack_;
    pushedBack_ = -1;
    return c;
  }
  if (text_) return textPos_ < text_->size() ? static_cast<unsigned char>((*text_)[textPos_++]) : -1;
  if (bufferPos_ < bufferEnd_) return buffer_[bufferPos_++];
  if (soon && inputIsTerminal_) {
    pollfd waiting{inputFd_, POLLIN, 0};
    int ready;
    do {
      ready = ::poll(&waiting, 1, kSequenceWaitMs);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0) return -1;
  }
  ssize_t got;
  do {
    got = ::read(inputFd_, buffer_, sizeof buffer_);
  } while (got < 0 && errno == EINTR);
  if (got <= 0) {
    atEnd_ = true;  // end of input, or a terminal that went away
    return -1;
  }
  bufferPos_ = 1;
  bufferEnd_ = static_cast<std::size_t>(got);
  return buffer_[0];
}

int TerminalConsole::KeyAtEnd() {
  // The user quits, for ever: "q" then Enter.
  endToggle_ = !endToggle_;
  return endToggle_ ? 'q' : '\r';
}

int TerminalConsole::ReadKey() { return ReadKey(nullptr); }

int TerminalConsole::ReadKey(const std::function<bool()>& keepWaiting) {
  if (atEnd_) return KeyAtEnd();
  RawScope raw(inputIsTerminal_ && !text_);
  if (keepWaiting && !text_ && pushedBack_ < 0 && bufferPos_ >= bufferEnd_) {
    // The input is polled a short while at a time: between polls the caller
    // does its own work (a window's events).
    constexpr int kPollMs = 15;
    while (true) {
      pollfd waiting{inputFd_, POLLIN, 0};
      const int ready = ::poll(&waiting, 1, kPollMs);
      if (ready > 0 || (ready < 0 && errno != EINTR)) break;
      if (!keepWaiting()) return kNoKey;
    }
  }
  const int c = NextByte(false);
  if (c < 0) return KeyAtEnd();
  if (c != 0x1B) return c;

  // Escape: a cursor key's sequence (ESC [ ... final, or ESC O final), or
  // the Escape key itself.
  const int introducer = NextByte(true);
  if (introducer < 0) return 0x1B;
  if (introducer != '[' && introducer != 'O') {
    pushedBack_ = introducer;
    return 0x1B;
  }
  int final = NextByte(true);
  if (introducer == '[') {
    // Parameters and intermediates come before the final byte (0x40-0x7E).
    while (final >= 0 && (final < 0x40 || final > 0x7E)) final = NextByte(true);
  }
  switch (final) {
    case 'A': return 2;
    case 'B': return 1;
    case 'C': return 4;
    case 'D': return 3;
    default: return 0;  // another key without a character, or a broken sequence
  }
}

}  // namespace host
