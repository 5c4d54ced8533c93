// The Master System / Game Gear: its console driver, paging and frame loop.
#pragma once

#include <cstdint>
#include <vector>

#include "shell/shell.h"

// The driver's globals: they outlive the driver objects.
struct SmsGlobals {
  std::vector<std::uint8_t> image;  // the whole cartridge file
  std::vector<std::uint8_t> ram;    // 8 KB work RAM, allocated once
  bool imageLoaded = false;
};
extern SmsGlobals sms;

class MasterSystemDriver : public ConsoleDriver {
 public:
  MasterSystemDriver();

  bool Init() override;
  bool LoadRom(const char* path) override;
  void Reset() override;
  void Run() override;
  std::uint8_t* GetRomBuffer(std::uint32_t size) override;
  std::int8_t GetBorderWidth() override { return 0; }
};
