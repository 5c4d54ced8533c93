// A console of its own for the Genesis tests, set up from an image as a
// machine sets it up, without a front end.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "genesis/genesis.h"

class GenesisTest : public ::testing::Test {
 protected:
  // Sets the console up around an image (file order).
  void Start(const std::vector<std::uint8_t>& image, const quillon::MachineOptions& options = {}) {
    std::string error;
    ASSERT_TRUE(GenesisStart(genesis, image, options, error)) << error;
  }

  // An image with 68000 code (big-endian words) at 0x200, the stack at
  // 0xFFFE00, then a loop for ever (bra.s *).
  static std::vector<std::uint8_t> ImageWithCode(std::initializer_list<std::uint16_t> code,
                                                 std::size_t size = 0x1000) {
    std::vector<std::uint8_t> image(size, 0);
    auto put32 = [&image](std::uint32_t at, std::uint32_t v) {
      for (int i = 0; i < 4; ++i) image[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    };
    put32(0, 0xFFFE00);
    put32(4, 0x200);
    std::uint32_t at = 0x200;
    for (std::uint16_t word : code) {
      image[at++] = static_cast<std::uint8_t>(word >> 8);
      image[at++] = static_cast<std::uint8_t>(word);
    }
    for (int i = 0; i < 8; ++i) {
      image[at++] = 0x60;
      image[at++] = 0xFE;
    }
    return image;
  }

  M68kContext& Main() { return *m68k_live_context(*genesis.main); }

  std::unique_ptr<GenesisConsole> console_ = std::make_unique<GenesisConsole>();
  GenesisConsole& genesis = *console_;
};
