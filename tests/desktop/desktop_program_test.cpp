// The whole program choosing its back end: in a window on SDL's dummy
// drivers, or headless when there is no display to open.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class DesktopProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quillon-desktop-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs quillon in the test's directory with this environment and these
  // arguments; returns the exit status and keeps stderr. Its remembered
  // settings live in the test's directory, never in the user's.
  int Run(const std::string& environment, const std::string& arguments) {
    const std::string command = "cd " + dir_.string() + " && env " + environment + " HOME=" + dir_.string() +
                                " XDG_CONFIG_HOME=" + dir_.string() + "/config " +
                                std::string(QUILLON_BINARY_DIR) + "/quillon " + arguments +
                                " </dev/null >out.txt 2>err.txt";
    const int raw = std::system(command.c_str());
    std::ifstream in(dir_ / "err.txt");
    std::stringstream text;
    text << in.rdbuf();
    errors = text.str();
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }

  const std::string rom = std::string(QUILLON_BINARY_DIR) + "/roms/vdp_planes.bin";
  std::string errors;
  fs::path dir_;
};

TEST_F(DesktopProgramTest, RunsAGameInAWindowAndEndsAtItsFrameLimit) {
  for (const char* image : {"vdp_planes.bin", "sms_scene.sms", "sg1000_modes.sg"}) {
    SCOPED_TRACE(image);
    const std::string path = std::string(QUILLON_BINARY_DIR) + "/roms/" + image;
    EXPECT_EQ(Run("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy", "--unpaced --no-debugger --frames 30 " + path), 0)
        << errors;
    EXPECT_EQ(errors.find("running headless"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("rror"), std::string::npos) << errors;
  }
}

TEST_F(DesktopProgramTest, WithoutADisplayItSaysSoAndRunsHeadless) {
  EXPECT_EQ(Run("-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "--no-debugger --frames 2 " + rom), 0) << errors;
  EXPECT_NE(errors.find("no desktop display could be opened"), std::string::npos) << errors;
  EXPECT_NE(errors.find("running headless"), std::string::npos) << errors;
}

}  // namespace
