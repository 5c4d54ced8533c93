// The debugger's console on a text terminal, shared by the back ends. Keys are
// read one at a time from a file descriptor (a terminal, a pipe or a file) or
// from a string standing in for it; text goes to another descriptor.
//
// On a terminal the input is put in raw mode without echo only while a key is
// being read, so the terminal behaves normally while a game runs; its mode is
// restored at exit and when a signal ends or stops the program.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace host {

class TerminalConsole {
 public:
  explicit TerminalConsole(int inputFd = 0, int outputFd = 1);
  ~TerminalConsole();
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  // Remembers the terminal's mode so that it can always be put back.
  void Open();
  void Close();
  // Clearing and the title are escape sequences, sent only to a terminal.
  // The first clear moves to the terminal's alternate screen and the first
  // title saves the terminal's own, so that RestoreScreen (and Close) can
  // give the user back the screen and title they had.
  void Clear();
  void SetTitle(const std::string& title);
  void RestoreScreen();
  bool Write(const char* text, std::size_t length);
  // Waits for one key: 1 cursor down, 2 up, 3 left, 4 right, 0 for another
  // key without a character (a function key's sequence), otherwise the byte.
  // At the end of the input it reads "q" and Enter for ever.
  int ReadKey();
  // The same, calling keepWaiting every few milliseconds while no key has
  // come; kNoKey as soon as it answers false.
  static constexpr int kNoKey = -1;
  int ReadKey(const std::function<bool()>& keepWaiting);

  // While a long command runs: Ctrl+C stops the command instead of the
  // program, a terminal takes keys one at a time, and BreakRequested tells
  // whether the command should stop (Ctrl+C, a key on a terminal, which is
  // used up, or the end of the input; text waiting on other input is kept
  // for the commands that follow).
  void StartBreakWatch();
  bool BreakRequested();
  void StopBreakWatch();

  // Reads the keys from this text instead of the input descriptor (tests).
  void SetInput(const std::string& text);

 private:
  // The next input byte, or -1 at the end of the input. With `soon`, a
  // terminal that has nothing within a moment also gives -1 (a lone Escape
  // key is not the start of a sequence), without ending the input.
  int NextByte(bool soon);
  int KeyAtEnd();

  int inputFd_, outputFd_;
  bool inputIsTerminal_ = false;
  std::optional<std::string> text_;
  std::size_t textPos_ = 0;
  unsigned char buffer_[256] = {};
  std::size_t bufferPos_ = 0, bufferEnd_ = 0;
  int pushedBack_ = -1;
  bool atEnd_ = false;
  bool endToggle_ = false;
  bool watching_ = false;
  bool alternateScreen_ = false, titleSaved_ = false;
};

}  // namespace host
