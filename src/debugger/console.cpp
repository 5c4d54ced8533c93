// Console helpers over the console the front end installs.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "debugger/debugger.h"

namespace {

// Without a console nothing is shown, and the input has ended: the
// debugger reads "q" and Enter, and leaves.
class NoConsole : public DebugConsole {
 public:
  bool Write(const char*, std::size_t) override { return true; }
  int ReadKey() override {
    quit_ = !quit_;
    return quit_ ? 'q' : '\r';
  }

 private:
  bool quit_ = false;
};

NoConsole none;
DebugConsole* installed = &none;

bool Write(const char* text, std::size_t length) { return installed->Write(text, length); }

}  // namespace

void DbgSetConsole(DebugConsole* console) { installed = console ? console : &none; }

void ConOpen() { installed->Open(); }
void ConClose() { installed->Close(); }
void ConClear() { installed->Clear(); }
void ConSetTitle(const char* title) { installed->SetTitle(title); }
void ConRestoreScreen() { installed->RestoreScreen(); }

int ConWrite(const char* text) { return Write(text, std::strlen(text)) ? 1 : 0; }

void ConPutChar(char c) { Write(&c, 1); }

void ConPrint(const char* format, ...) {
  // Large enough for the longest text the debugger prints (its help text).
  static char buffer[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  for (const char* p = buffer; *p; ++p) ConPutChar(*p);
}

void ConPrintf(const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  ConWrite(buffer);
}

int ConReadKey() { return installed->ReadKey(); }

void ConStartBreakWatch() { installed->StartBreakWatch(); }
bool ConBreakRequested() { return installed->BreakRequested(); }
void ConStopBreakWatch() { installed->StopBreakWatch(); }

void ConReadLine(char* buffer, int maximum) {
  int length = 0;
  buffer[0] = '\0';
  while (length < maximum) {
    const int key = ConReadKey();
    if (key == kConLeaveKey) {
      // Whatever was typed is dropped: the debugger quits.
      std::snprintf(buffer, static_cast<std::size_t>(maximum) + 1, "q");
      ConPutChar('\n');
      return;
    }
    if (key == 0) continue;
    if (key == 13 || key == 10) {
      ConPutChar(static_cast<char>(key));
      break;
    }
    // Backspace and delete take the last character back, as any terminal
    // user expects.
    if (key == 8 || key == 127) {
      if (length > 0) {
        buffer[--length] = '\0';
        ConWrite("\b \b");
      }
      continue;
    }
    buffer[length++] = static_cast<char>(key);
    buffer[length] = '\0';
    ConPutChar(static_cast<char>(key));
  }
}
