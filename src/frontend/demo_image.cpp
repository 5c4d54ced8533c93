// The demo cartridge as the image a front end runs when none was named.
#include <filesystem>
#include <system_error>

#include "demo/demo.h"
#include "frontend/frontend.h"

namespace quillon::frontend {

Image DemoImage() {
  Image image;
  image.console = Console::kGenesis;
  const std::span<const std::uint8_t> bytes = DemoCartridge();
  image.bytes.assign(bytes.begin(), bytes.end());
  // The demo has no file of its own: its save states and screenshots go to
  // the user's data folder rather than to wherever the program was started.
  // The folder is made here so that the first save finds it; if it cannot
  // be, that save says why.
  const std::string folder = host::UserDataDirectory();
  std::error_code ignored;
  if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
  image.path = (folder.empty() ? std::string() : folder + "/") + kDemoImageName;
  image.builtIn = true;
  return image;
}

}  // namespace quillon::frontend
