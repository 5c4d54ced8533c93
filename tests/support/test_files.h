// A fixture that runs each test in a fresh temporary directory (the current
// directory while it runs), and small files to put there.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousDir_ = std::filesystem::current_path();
    char pattern[] = "/tmp/quillon-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(previousDir_);
    std::filesystem::remove_all(dir_);
  }

  // Writes a file (relative to the test directory) and returns its path.
  static std::string WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return name;
  }
  static std::vector<std::uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // The names of the files under the test directory.
  std::set<std::string> Files() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_)) {
      if (!entry.is_directory()) names.insert(std::filesystem::relative(entry.path(), dir_).string());
    }
    return names;
  }

  const std::filesystem::path& Dir() const { return dir_; }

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

// A Genesis cartridge of `size` bytes (at least 0x210) that starts at 0x200
// and loops there for ever; the rest is Pattern bytes.
inline std::vector<std::uint8_t> TinyCartridge(std::size_t size, std::uint8_t seed = 0) {
  std::vector<std::uint8_t> image = Pattern(size, seed);
  const std::uint8_t vectors[8] = {0x00, 0xFF, 0xFE, 0x00, 0x00, 0x00, 0x02, 0x00};  // SP 0xFFFE00, PC 0x200
  std::copy(vectors, vectors + 8, image.begin());
  image[0x200] = 0x60;  // bra.s *
  image[0x201] = 0xFE;
  return image;
}
