// The SG-1000 driver: set-up and image loading.
#include <cstdio>
#include <new>

#include "video/video.h"

#include "sg1000/sg1000.h"

Sg1000Globals sg1000;

Sg1000Driver::Sg1000Driver() { Init(); }

bool Sg1000Driver::Init() {
  if (!sg1000.block) sg1000.block = new (std::nothrow) std::uint8_t[kSgBlockSize]();
  if (!sg1000.block) return false;
  Reset();
  return true;
}

bool Sg1000Driver::LoadRom(const char* path) {
  std::uint32_t size = 0;
  std::FILE* file = OpenImageFile(path, size);
  if (!file) return false;
  // The image goes to the block's start; one longer than the block would
  // overrun it, and an empty one holds nothing to run.
  const bool read = sg1000.block && size != 0 && size <= kSgBlockSize &&
                    std::fread(sg1000.block, 1, size, file) == size;
  std::fclose(file);
  if (!read) {
    ShowProgramMessage("Error Reading File");
    return false;
  }
  return true;
}

std::uint8_t* Sg1000Driver::GetRomBuffer(std::uint32_t) { return sg1000.block; }

// The Z80 maps, the video chip and the frame loop arrive with the Z80; until
// then the console does nothing.
void Sg1000Driver::Reset() {}
void Sg1000Driver::Run() {
  // A 32-cell Genesis game leaves the presenter in 256-column mode; this
  // console's picture is always 320 wide.
  columns256 = false;
}
