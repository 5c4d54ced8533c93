// Which machine an image runs on.
#include <new>

#include "genesis/genesis.h"
#include "machine/machine.h"
#include "sg1000/sg1000.h"
#include "sms/sms.h"

namespace quillon {

namespace {

// The sound rates the 8-bit machines take: their chips count in samples of
// the rate, and the counts stay inside an int up to this.
constexpr int kLowestRate = 8000, kHighestRate = 192000;

std::unique_ptr<Machine> Create(Console console, std::span<const std::uint8_t> image, const MachineOptions& options,
                                std::string& error) {
  // The rate check applies only to the 8-bit consoles; the Genesis takes whatever rate the options
  // carry. For example, 4000 Hz on a Master System is refused here, while 44100 Hz passes.
  if (console != Console::kGenesis && (options.sampleRate < kLowestRate || options.sampleRate > kHighestRate)) {
    error = "The sound rate " + std::to_string(options.sampleRate) + " Hz is not one this console plays at (8000 to 192000)";
    return nullptr;
  }
  switch (console) {
    case Console::kMasterSystem:
    case Console::kGameGear:
      if (image.empty()) {
        error = "The image is empty";
        return nullptr;
      }
      if (image.size() > kSmsLargestImage) {
        error = "The image is larger than the 64 MB a Master System or Game Gear image can have";
        return nullptr;
      }
      // The Master System and the Game Gear share one machine class, and the flag tells it which
      // console it is.
      return std::make_unique<MasterSystemMachine>(console == Console::kGameGear, image, options);
    case Console::kSg1000:
      if (image.empty()) {
        error = "The image is empty";
        return nullptr;
      }
      if (image.size() > kSgImageWindow) {
        error = "The image is larger than the 48 KB an SG-1000 cartridge can hold";
        return nullptr;
      }
      return std::make_unique<Sg1000Machine>(image, options);
    case Console::kGenesis:
      // The Genesis checks its own image and fills error itself.
      return CreateGenesisMachine(image, options, error);
  }
  // This is reached only when console holds a value outside the enum's four.
  error = "There is no such console";
  return nullptr;
}

}  // namespace

std::unique_ptr<Machine> CreateMachine(Console console, std::span<const std::uint8_t> image,
                                       const MachineOptions& options, std::string& error) {
  // A std::bad_alloc thrown anywhere in building the machine becomes an error text and a null
  // result. Any other exception passes through.
  try {
    return Create(console, image, options, error);
  } catch (const std::bad_alloc&) {
    error = "There is not enough memory for the machine";
    return nullptr;
  }
}

}  // namespace quillon
