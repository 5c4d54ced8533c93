// The SG-1000: its console driver, keypad and frame loop.
#pragma once

#include <cstdint>

#include "shell/shell.h"

constexpr std::uint32_t kSgBlockSize = 64 * 1024;

// The driver's globals: the 64 KB block holds the image and, at 0xA000-0xBFFF,
// the console's RAM. It outlives the driver objects.
struct Sg1000Globals {
  std::uint8_t* block = nullptr;  // allocated by the first driver's Init
};
extern Sg1000Globals sg1000;

class Sg1000Driver : public ConsoleDriver {
 public:
  Sg1000Driver();

  bool Init() override;
  bool LoadRom(const char* path) override;
  void Reset() override;
  void Run() override;
  std::uint8_t* GetRomBuffer(std::uint32_t size) override;
  std::int8_t GetBorderWidth() override { return 0; }
};
