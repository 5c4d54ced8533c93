// The Genesis/MegaDrive: its console driver, its memories and I/O state, the
// cartridge loading, the frame loop and the save states.
#pragma once

#include <cstdint>

#include "shell/shell.h"

constexpr std::uint32_t kImageBufferSize = 0x400000;  // 4 MB
constexpr std::uint32_t kSmdHeaderSize = 512;
constexpr std::uint32_t kSmdBlockSize = 16384;
constexpr std::size_t kDriverPathSize = 256;

// The console's globals. Memories are zero at program start and never cleared
// afterwards: not by a new driver, not by loading another image.
struct GenesisGlobals {
  // The cartridge image in file order after loading; the frame loop swaps it
  // to the 68000 interpreter's host word order when a run starts.
  std::uint8_t imageBuffer[kImageBufferSize];
  std::uint8_t versionByte = 0;  // what the 68000 reads at 0xA10001
  std::uint8_t z80BusGranted = 0;
  int saveSlot = 0;
};
extern GenesisGlobals genesis;

// Writes one 16 KB .SMD block into 16 KB of image: the block's first half holds
// the odd-addressed bytes, its second half the even-addressed ones.
void DeinterleaveSmdBlock(std::uint8_t* destination, const std::uint8_t* source);

class GenesisDriver : public ConsoleDriver {
 public:
  GenesisDriver();
  ~GenesisDriver() override;

  bool Init() override;
  bool LoadRom(const char* path) override;
  void Reset() override {}
  void Run() override;
  std::uint8_t* GetRomBuffer(std::uint32_t size) override;
  std::int8_t GetBorderWidth() override { return 8; }

  // The path given to LoadRom (upper case after loading); save-state names
  // are made from it.
  char path[kDriverPathSize] = {};
};
