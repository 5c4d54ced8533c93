// quillon [options] [ROM]: the command line picks the front end (a window when
// a desktop display can be opened, the headless runner otherwise) and hands
// it the machines CreateMachine makes. Either runs the built-in demo
// cartridge when no image is named.
#include <cstdio>
#include <string>

#include "frontend/desktop/desktop.h"
#include "frontend/frontend.h"
#include "frontend/headless/headless.h"
#include "machine/machine.h"

using namespace quillon;

int main(int argc, char** argv) {
  frontend::CommandLine line;
  if (!frontend::ParseCommandLine(argc, argv, line)) return frontend::kExitBadUsage;
  if (line.help) {
    std::fputs(frontend::kUsage, stdout);
    return frontend::kExitOk;
  }
  if (line.version) {
    std::printf("quillon %s\n", frontend::kVersion);
    return frontend::kExitOk;
  }
  const frontend::MachineFactory factory = CreateMachine;
  if (!line.WantsHeadless()) {
    desktop::Desktop desktop;
    std::string error;
    if (desktop.Start(error)) return desktop.Run(line, factory);
    std::fprintf(stderr, "quillon: no desktop display could be opened (%s); running headless\n", error.c_str());
  }
  return headless::Run(line, factory);
}
