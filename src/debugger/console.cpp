// Console helpers over the host's text console.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "debugger/debugger.h"
#include "host/host.h"

namespace {

// The console installed by the front end; without one, the host's.
DebugConsole* installed = nullptr;

bool Write(const char* text, std::size_t length) {
  return installed ? installed->Write(text, length) : host::ConsoleWrite(text, length);
}

}  // namespace

void DbgSetConsole(DebugConsole* console) { installed = console; }

void ConOpen() { installed ? installed->Open() : host::ConsoleOpen(); }
void ConClose() { installed ? installed->Close() : host::ConsoleClose(); }
void ConClear() { installed ? installed->Clear() : host::ConsoleClear(); }
void ConSetTitle(const char* title) { installed ? installed->SetTitle(title) : host::ConsoleSetTitle(title); }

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

int ConReadKey() { return installed ? installed->ReadKey() : host::ConsoleReadKey(); }

void ConStartBreakWatch() { installed ? installed->StartBreakWatch() : host::ConsoleStartBreakWatch(); }
bool ConBreakRequested() { return installed ? installed->BreakRequested() : host::ConsoleBreakRequested(); }
void ConStopBreakWatch() { installed ? installed->StopBreakWatch() : host::ConsoleStopBreakWatch(); }

void ConReadLine(char* buffer, int maximum) {
  int length = 0;
  buffer[0] = '\0';
  while (length < maximum) {
    const int key = ConReadKey();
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
