// A test in a fresh temporary directory (the current directory while it
// runs) whose debugger console reads its keys from a string, as the terminal
// console does (Ctrl+C and the end of the input stop a long command; at the
// end of the input it reads "q" and Enter for ever), and keeps its output
// for inspection.
#pragma once

#include <string>

#include "debugger/debugger.h"
#include "host/host.h"
#include "support/test_files.h"

class ScriptedConsole : public DebugConsole {
 public:
  void Open() override { terminal_.Open(); }
  void Close() override { terminal_.Close(); }
  bool Write(const char* text, std::size_t length) override {
    output.append(text, length);
    return true;
  }
  int ReadKey() override { return terminal_.ReadKey(); }
  void StartBreakWatch() override { terminal_.StartBreakWatch(); }
  bool BreakRequested() override { return terminal_.BreakRequested(); }
  void StopBreakWatch() override { terminal_.StopBreakWatch(); }

  void SetInput(const std::string& text) { terminal_.SetInput(text); }
  std::string output;  // everything written, in order

 private:
  host::TerminalConsole terminal_;
};

class ConsoleTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    DbgSetConsole(&console);
  }
  void TearDown() override {
    DbgSetConsole(nullptr);
    TempDirTest::TearDown();
  }

  // The keys the console reads from now on.
  void SetConsoleInput(const std::string& text) { console.SetInput(text); }

  ScriptedConsole console;
};
