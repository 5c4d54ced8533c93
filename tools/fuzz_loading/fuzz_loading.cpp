// libFuzzer target for the image loading path: the first input byte picks the
// file kind (.ZIP, .SMD, .BIN, .SMS, .SG), the rest is the file. The file is
// opened through the open dialog exactly as a user's would be.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/headless/headless.h"
#include "shell/shell.h"

namespace {

host::headless::HeadlessBackend* TheBackend() {
  static host::headless::HeadlessBackend* backend = [] {
    char pattern[] = "/tmp/quillon-fuzz-XXXXXX";
    if (!::mkdtemp(pattern) || ::chdir(pattern) != 0) std::abort();
    auto* b = new host::headless::HeadlessBackend;
    host::InstallBackend(b);
    return b;
  }();
  return backend;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  host::headless::HeadlessBackend* backend = TheBackend();
  static const char* const kNames[] = {"fuzz.zip", "fuzz.smd", "fuzz.bin", "fuzz.sms", "fuzz.sg"};
  const char* name = kNames[data[0] % 5];
  std::FILE* file = std::fopen(name, "wb");
  if (!file) return 0;
  std::fwrite(data + 1, 1, size - 1, file);
  std::fclose(file);

  ShellResetState();
  shell.batch = true;
  shell.startConsoles = false;  // the loading path alone
  backend->ClearMessageBoxes();
  backend->frameLimit = 1;
  backend->SetConsoleInput("");
  backend->CaptureConsoleOutput(true);
  host::ClearMessages();
  backend->AnswerDialog(name);
  OpenRomFile(shell.mainWindow);
  std::remove(name);
  return 0;
}
