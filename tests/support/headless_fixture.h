// A test fixture that runs the program's shell on the headless back end, in a
// fresh temporary directory that becomes the current directory.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "genesis/genesis_driver.h"
#include "host/headless/headless.h"
#include "shell/shell.h"
#include "video/video.h"

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousDir_ = std::filesystem::current_path();
    char pattern[] = "/tmp/quillon-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    std::filesystem::current_path(dir_);
    host::InstallBackend(&backend);
    ShellResetState();
    // A run of a console stops after one frame and leaves its debugger at once.
    backend.frameLimit = 1;
    backend.SetConsoleInput("");
    backend.CaptureConsoleOutput(true);
    // Genesis runs start at once, draw their first frame and save nothing.
    genesisSettings = GenesisDriverSettings{};
    genesisSettings.enterDebugger = false;
  }

  void TearDown() override {
    directx.Shutdown();
    ShellResetState();
    host::InstallBackend(nullptr);
    std::filesystem::current_path(previousDir_);
    std::filesystem::remove_all(dir_);
  }

  // Creates the main window and opens the display for it, as start-up does.
  void OpenMainWindow() {
    ASSERT_TRUE(CreateMainWindow());
    ASSERT_EQ(directx.Setup(), 1);
  }

  // Copies a test cartridge built in build/roms into the test directory.
  void CopyCartridge(const std::string& rom, const std::string& as) {
    std::filesystem::copy_file(std::string(QUILLON_BINARY_DIR) + "/roms/" + rom + ".bin", as);
  }

  // Writes a file (relative to the test directory) and returns its path.
  std::string WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return name;
  }

  // The texts of the message boxes shown so far.
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const auto& box : backend.MessageBoxes()) texts.push_back(box.text);
    return texts;
  }

  const std::filesystem::path& Dir() const { return dir_; }

  host::headless::HeadlessBackend backend;

 private:
  std::filesystem::path previousDir_;
  std::filesystem::path dir_;
};

// A Genesis cartridge of `size` bytes (at least 0x210) that starts at 0x200
// and loops there for ever; the rest is Pattern bytes.
inline std::vector<std::uint8_t> TinyCartridge(std::size_t size, std::uint8_t seed = 0);

// Bytes 0, 1, 2, ... (mod 251, so no pattern lines up with block sizes).
inline std::vector<std::uint8_t> Pattern(std::size_t size, std::uint8_t seed = 0) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i + seed) % 251);
  return bytes;
}

inline std::vector<std::uint8_t> TinyCartridge(std::size_t size, std::uint8_t seed) {
  std::vector<std::uint8_t> image = Pattern(size, seed);
  const std::uint8_t vectors[8] = {0x00, 0xFF, 0xFE, 0x00, 0x00, 0x00, 0x02, 0x00};  // SP 0xFFFE00, PC 0x200
  std::copy(vectors, vectors + 8, image.begin());
  image[0x200] = 0x60;  // bra.s *
  image[0x201] = 0xFE;
  return image;
}
