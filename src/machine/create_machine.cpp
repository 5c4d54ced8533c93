// The one place that knows every console's machine.
#include "genesis/genesis.h"
#include "machine/machine.h"

namespace quillon {

std::unique_ptr<Machine> CreateMachine(Console console, std::span<const std::uint8_t> image,
                                       const MachineOptions& options, std::string& error) {
  switch (console) {
    case Console::kGenesis:
      return CreateGenesisMachine(image, options, error);
    default:
      error = "this console has no machine yet";
      return nullptr;
  }
}

}  // namespace quillon
