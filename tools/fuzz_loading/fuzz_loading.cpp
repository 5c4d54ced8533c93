// libFuzzer target for the image loading path: the first input byte picks the
// file kind (.ZIP, .SMD, .BIN, .SMS, .SG), the rest is the file. The file is
// opened as a user's choice would be, and its machine made from what was
// read (no frame is run).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "frontend/frontend.h"
#include "resources/resources.h"

namespace {

// What the user would be told goes nowhere.
class SilentReporter final : public quillon::frontend::Reporter {
 public:
  void Show(const std::string&, const std::string&) override {}
};

void EnterScratchDirectory() {
  static const bool entered = [] {
    char pattern[] = "/tmp/quillon-fuzz-XXXXXX";
    if (!::mkdtemp(pattern) || ::chdir(pattern) != 0) std::abort();
    return true;
  }();
  (void)entered;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  EnterScratchDirectory();
  static const char* const kNames[] = {"fuzz.zip", "fuzz.smd", "fuzz.bin", "fuzz.sms", "fuzz.sg"};
  const char* name = kNames[data[0] % 5];
  std::FILE* file = std::fopen(name, "wb");
  if (!file) return 0;
  std::fwrite(data + 1, 1, size - 1, file);
  std::fclose(file);

  SilentReporter reporter;
  quillon::frontend::Image image;
  if (quillon::frontend::OpenImage(name, image, reporter, resources::kEnglish)) {
    std::string error;
    quillon::CreateMachine(image.console, image.bytes, {}, error);
  }
  std::remove(name);
  return 0;
}
