// The fixture of the desktop tests: an X server and a folder of the test's
// own, the program started in it, and what a failed test leaves to look at.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <regex>
#include <sstream>

#include "xvfb/harness.h"

namespace xvfb {

class WindowTest : public ::testing::Test {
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
    if (HasFailure() && program_ && program_->Running()) {
      // What the window shows as the test ends.
      const Picture now = program_->Screenshot();
      if (!now.Empty()) lastShot_ = now;
    }
    program_.reset();
    server_.reset();
    if (folder_.empty()) return;
    if (HasFailure()) {
      // What the window showed last, and the program's messages, stay.
      lastShot_.WritePng(folder_ / "last-screenshot.png");
      std::cout << "The failed test's files (last-screenshot.png, stderr.txt, sound.raw) are kept in " << folder_
                << "; the program tested: " << ProgramPath().string() << "\n";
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
  // Launches the program, asks its main window to close, and expects it to
  // end with status 0; `when` says in which situation the request was made.
  void ExpectCloseEndsTheProgram(const ProgramOptions& options, const std::string& when) {
    Program& program = Launch(options);
    ASSERT_NE(program.Window(), 0u) << program.Errors();
    ASSERT_TRUE(program.RequestClose());
    const std::optional<int> status = program.WaitForExit();
    ASSERT_TRUE(status) << "the close request went unheard " << when;
    EXPECT_EQ(*status, 0) << program.Errors();
  }
  Program& Launch(std::vector<std::string> arguments) {
    ProgramOptions options;
    options.arguments = std::move(arguments);
    return Launch(options);
  }

  // Screenshots until `reference` is shown whole in the window, in the same
  // place in two screenshots in a row (the window's layout may change while
  // it starts); the placement found, or nothing at the deadline.
  std::optional<Placement> WaitForPicture(const Picture& reference, Seconds timeout = kPatience) {
    std::optional<Placement> placement, previous;
    auto same = [](const Placement& a, const Placement& b) {
      return std::abs(a.x - b.x) < 0.5 && std::abs(a.y - b.y) < 0.5 && std::abs(a.scaleX - b.scaleX) < 0.01 &&
             std::abs(a.scaleY - b.scaleY) < 0.01;
    };
    const bool found = Eventually(
        [&] {
          lastShot_ = program_->Screenshot();
          placement = LocatePicture(lastShot_, reference);
          if (placement && !ShownWhole(lastShot_, reference, *placement)) placement.reset();
          const bool steady = placement && previous && same(*placement, *previous);
          previous = placement;
          return steady;
        },
        timeout);
    return found ? placement : std::nullopt;
  }

  // The game's picture as the window shows it now, read back at the size
  // of the console's picture.
  Picture GamePicture(const Placement& placement, int width, int height) {
    lastShot_ = program_->Screenshot();
    return Unscale(lastShot_, placement, width, height);
  }

  // The pad cartridge (pad.bin): a sprite the pad's directions move a
  // pixel a frame, its top-left corner first at (160, 112) in its edge
  // colour, below the pad's word printed above row 24. `reference` is a
  // headless picture of it at rest.
  using Point = std::pair<double, double>;
  std::optional<Point> PadSprite(const Placement& placement, const Picture& reference) {
    const Rgb edge = reference.At(160, 112);
    return CentreOf(GamePicture(placement, reference.Width(), reference.Height()), edge, 0, 24, reference.Width(),
                    reference.Height());
  }
  // Where the sprite rests, once two screenshots agree (a screenshot that
  // could not be taken is skipped). What the screenshots showed goes to the
  // test's log when it never rests.
  std::optional<Point> SettledPadSprite(const Placement& placement, const Picture& reference) {
    std::optional<Point> last, now;
    std::ostringstream seen;
    const bool settled = Eventually([&] {
      now = PadSprite(placement, reference);
      if (lastShot_.Empty()) {
        seen << " (no screenshot)";
        return false;
      }
      const bool same = now && last && *now == *last;
      if (now) {
        seen << " (" << now->first << ", " << now->second << ")";
      } else {
        seen << " (no sprite)";
      }
      last = now;
      return same;
    });
    if (!settled) {
      ADD_FAILURE() << "the pad's sprite never rested, with the picture " << placement << "; it was seen at"
                    << seen.str();
      return std::nullopt;
    }
    return now;
  }
  // Waits for the sprite to leave `from`; where it went, or nothing.
  std::optional<Point> PadSpriteMovedFrom(const Placement& placement, const Picture& reference, const Point& from,
                                          Seconds timeout = kPatience) {
    std::optional<Point> now;
    const bool moved = Eventually(
        [&] {
          now = PadSprite(placement, reference);
          return now && *now != from;
        },
        timeout);
    if (!moved) return std::nullopt;
    return SettledPadSprite(placement, reference);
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

}  // namespace xvfb
