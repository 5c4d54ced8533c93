// The host's files: paths found without regard to case.
#include <gtest/gtest.h>

#include <filesystem>

#include "host/host.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

class HostTest : public TempDirTest {};

TEST_F(HostTest, PathsResolveWithoutRegardToCase) {
  fs::create_directories("Roms/Genesis");
  WriteFile("Roms/Genesis/sonic.bin", {1});
  const std::string base = Dir().string();
  EXPECT_EQ(host::ResolvePath(base + "/ROMS/GENESIS/SONIC.BIN"), base + "/Roms/Genesis/sonic.bin");
  EXPECT_EQ(host::ResolvePath("ROMS/GENESIS/SONIC.BIN"), "Roms/Genesis/sonic.bin");
  // A new name keeps its case; only the existing directories are matched.
  EXPECT_EQ(host::ResolvePath("ROMS/GENESIS/SONIC.gs0"), "Roms/Genesis/SONIC.gs0");
  // An exact match wins over a case-blind one.
  WriteFile("Roms/Genesis/SONIC.BIN", {2});
  EXPECT_EQ(host::ResolvePath("ROMS/GENESIS/SONIC.BIN"), "Roms/Genesis/SONIC.BIN");
  // Reading refuses what is not a regular file.
  EXPECT_EQ(host::OpenFile("ROMS", "rb"), nullptr);
}

}  // namespace
