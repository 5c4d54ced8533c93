// A test fixture that runs the program's shell on the headless back end, in a
// fresh temporary directory that becomes the current directory.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/headless/headless.h"
#include "shell/shell.h"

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
  }

  void TearDown() override {
    ShellResetState();
    host::InstallBackend(nullptr);
    std::filesystem::current_path(previousDir_);
    std::filesystem::remove_all(dir_);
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

// Bytes 0, 1, 2, ... (mod 251, so no pattern lines up with block sizes).
inline std::vector<std::uint8_t> Pattern(std::size_t size, std::uint8_t seed = 0) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i + seed) % 251);
  return bytes;
}
