// quillon [options] [ROM]: the command line picks the front end (a window when
// a desktop display can be opened, the headless runner otherwise) and hands
// it the machines CreateMachine makes.
#include <cstdio>
#include <string>

#include "frontend/desktop/desktop.h"
#include "frontend/frontend.h"
#include "frontend/headless/headless.h"
#include "genesis_on_shell.h"
#include "machine/machine.h"
#include "resources/resources.h"

namespace {

using namespace quillon;

// Hears nothing: the image is opened once more, by the front end that tells.
class QuietReporter : public frontend::Reporter {
 public:
  void Show(const std::string&, const std::string&) override {}
};

// The Genesis is not a machine yet: its images (and, in a window, the program
// without an image, where Load Rom may pick one) still run on the shell.
bool RunsOnShell(const frontend::CommandLine& line) {
  if (line.romPath.empty()) return !line.WantsHeadless();
  QuietReporter quiet;
  frontend::Image image;
  return frontend::OpenImage(line.romPath, image, quiet, resources::kEnglish) && image.console == Console::kGenesis;
}

}  // namespace

int main(int argc, char** argv) {
  frontend::CommandLine line;
  if (!frontend::ParseCommandLine(argc, argv, line)) return frontend::kExitBadUsage;
  if (line.help) {
    std::fputs(frontend::kUsage, stdout);
    return frontend::kExitOk;
  }
  if (RunsOnShell(line)) return RunGenesisOnShell(argc, argv);

  const frontend::MachineFactory factory = CreateMachine;
  if (!line.WantsHeadless()) {
    desktop::Desktop desktop;
    std::string error;
    if (desktop.Start(error)) return desktop.Run(line, factory);
    std::fprintf(stderr, "quillon: no desktop display could be opened (%s); running headless\n", error.c_str());
  }
  return headless::Run(line, factory);
}
