// What the front ends need from the system they run on: files (inputs found
// by their path, outputs written so that nothing the user has is lost), the
// user's data folder, and the debugger's console on a text terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>

namespace host {

// ------------------------------------------------------------------ files

// Inputs (images, the BIOS, save states to load) are opened by the path the
// user gave. Only when nothing exists there is each component that does not
// exist as written matched without regard to case against the entries of its
// directory (an exact match always wins), so images copied from a case-blind
// disk still open; a final component that matches nothing is kept as written.
// Outputs are never matched this way: they are written exactly where named.
std::string ResolvePath(const std::string& path);
// Opens an input for reading (a mode starting with 'r', without '+') through
// ResolvePath, refusing anything but a regular file (a directory or a device
// cannot be an image). Any other mode opens the path exactly as given.
std::FILE* OpenFile(const std::string& path, const char* mode);
// Exact paths: these are used on outputs.
bool RemoveFile(const std::string& path);
bool RenameFile(const std::string& from, const std::string& to);

// An output file written so that nothing the user has is lost or written
// through by accident:
// - a regular file (or a new name) is written to a temporary file of a
//   unique name beside it, created exclusively (an existing name, a planted
//   link included, is never opened), and renamed over it only when every
//   byte is written and synced, so a failed write leaves the old file whole
//   and two runs writing the same output never mix their bytes;
// - a symbolic link is followed: its destination is written that way, and
//   the link stays a link;
// - a FIFO or a device is written directly (there is nothing to replace);
// - a file the user cannot write (no write permission) is reported and left
//   alone, as is a folder or anything else that is not a file.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();  // an output neither committed nor abandoned is abandoned
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // False with the reason in error when the output cannot be written.
  bool Open(const std::string& path, std::string& error);
  // The stream to write to while open; null otherwise.
  std::FILE* Stream() const { return stream_; }
  // False for a FIFO or a device, which is written as a stream only.
  bool Seekable() const { return !direct_; }
  // Finishes the output: for a temporary, flushes, syncs and renames it over
  // the target. False with the reason in error (the old file then stays).
  bool Commit(std::string& error);
  // Drops what was written (a temporary is removed; the target is untouched).
  void Abandon();

 private:
  std::string path_;       // as the user named it (for messages)
  std::string target_;     // where the bytes end up (links followed)
  std::string temporary_;  // empty when written directly
  std::FILE* stream_ = nullptr;
  bool direct_ = false;
};

// The folder for the user's data kept between runs (the SegaCD backup
// memory): $XDG_DATA_HOME/quillon, or ~/.local/share/quillon when that is
// not set (or not an absolute path). Empty when no home folder is known. The
// folder may not exist yet.
std::string UserDataDirectory();

// Makes `parts`, one after the other, the whole content of the output at
// path, as OutputFile writes it. False with the reason in error. (The
// temporary's name is always a unique one of its own; `temporary` is no
// longer used and stays for existing callers.)
bool ReplaceFile(const std::string& path, std::initializer_list<std::span<const std::uint8_t>> parts,
                 std::string& error, const std::string& temporary = {});

// -------------------------------------------------------------- terminal

// The debugger's console on a text terminal, used by the front ends. Keys are
// read one at a time from a file descriptor (a terminal, a pipe or a file) or
// from a string standing in for it; text goes to another descriptor.
//
// On a terminal the input is put in raw mode without echo only while a key is
// being read, so the terminal behaves normally while a game runs; its mode is
// restored at exit and when a signal ends or stops the program.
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
