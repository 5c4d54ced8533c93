// The fixture of the desktop tests: an X server and a folder of the test's
// own, the program started in it, and what a failed test leaves to look at.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <regex>

#include "desktop/harness.h"

namespace desktop {

class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string missing = MissingTool({"Xvfb", "xdotool", "import"});
    if (!missing.empty()) {
      Unavailable(missing + " is not installed");
      return;
    }
    char pattern[] = "/tmp/quillon-window-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
    std::string why;
    server_ = XServer::Start(1920, 1080, why);
    if (!server_) Unavailable(why);
  }

  void TearDown() override {
    program_.reset();
    server_.reset();
    if (folder_.empty()) return;
    if (HasFailure()) {
      // What the window showed last, and the program's messages, stay.
      lastShot_.WritePng(folder_ / "last-screenshot.png");
      std::cout << "The failed test's files (last-screenshot.png, stderr.txt, sound.raw) are kept in " << folder_
                << "\n";
    } else {
      std::filesystem::remove_all(folder_);
    }
  }

  // Without the tools a developer's machine skips with a message; CI,
  // which installs them with scripts/setup.sh, fails.
  void Unavailable(const std::string& why) {
    const std::string message = "the desktop tests need Xvfb, xdotool and ImageMagick (Debian packages xvfb, "
                                "xdotool, imagemagick; scripts/setup.sh installs them): " + why;
    if (std::getenv("CI")) {
      FAIL() << message;
    } else {
      GTEST_SKIP() << message;
    }
  }

  static std::filesystem::path Rom(const std::string& name) {
    return std::filesystem::path(QUILLON_BINARY_DIR) / "roms" / name;
  }

  // Starts the program (a previous one must have ended) and waits for its
  // main window.
  Program& Launch(const ProgramOptions& options) {
    program_.reset();
    program_ = std::make_unique<Program>(*server_, folder_, options);
    program_->WaitForWindow();
    return *program_;
  }
  Program& Launch(std::vector<std::string> arguments) {
    ProgramOptions options;
    options.arguments = std::move(arguments);
    return Launch(options);
  }

  // Screenshots until `reference` is shown whole in the window; the
  // placement found, or nothing at the deadline.
  std::optional<Placement> WaitForPicture(const Picture& reference, Seconds timeout = kPatience) {
    std::optional<Placement> placement;
    Eventually(
        [&] {
          lastShot_ = program_->Screenshot();
          placement = LocatePicture(lastShot_, reference);
          return placement && ShownWhole(lastShot_, reference, *placement);
        },
        timeout);
    if (placement && !ShownWhole(lastShot_, reference, *placement)) placement.reset();
    return placement;
  }

  // The game's picture as the window shows it now, read back at the size
  // of the console's picture.
  Picture GamePicture(const Placement& placement, int width, int height) {
    lastShot_ = program_->Screenshot();
    return Unscale(lastShot_, placement, width, height);
  }

  // The frame rate the title shows ("... 060 FPS ..."), or nothing.
  std::optional<int> TitleFramesPerSecond() const {
    const std::string title = program_->Title();
    std::smatch match;
    static const std::regex kRate("([0-9]+) FPS");
    if (!std::regex_search(title, match, kRate)) return std::nullopt;
    return std::stoi(match[1]);
  }

  std::filesystem::path folder_;
  std::unique_ptr<XServer> server_;
  std::unique_ptr<Program> program_;
  Picture lastShot_;
};

}  // namespace desktop
