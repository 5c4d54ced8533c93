// The Master System / Game Gear driver: set-up and image loading.
#include <cstdio>
#include <new>

#include "video/video.h"

#include "sms/sms.h"

SmsGlobals sms;

namespace {

constexpr std::uint32_t kRamSize = 8 * 1024;
// The largest image the driver takes: beyond any cartridge made, and small
// enough that a wrong file never makes the program claim all memory.
constexpr std::uint32_t kLargestImage = 64u * 1024 * 1024;

}  // namespace

MasterSystemDriver::MasterSystemDriver() {
  if (!Init()) ShowProgramMessage("Error during init of SMS Driver.");
}

bool MasterSystemDriver::Init() {
  if (sms.ram.empty()) {
    try {
      sms.ram.resize(kRamSize);
    } catch (const std::bad_alloc&) {
      ShowProgramMessage("Unable to allocate memory for ram");
      return false;
    }
  }
  return true;
}

bool MasterSystemDriver::LoadRom(const char* path) {
  std::uint32_t size = 0;
  std::FILE* file = OpenImageFile(path, size);
  if (!file) return false;
  if (size > kLargestImage || (!GetRomBuffer(size) && size != 0)) {
    std::fclose(file);
    ShowProgramMessage("Error Loading Rom");
    return false;
  }
  const bool read = size != 0 && std::fread(sms.image.data(), 1, size, file) == size;
  std::fclose(file);
  if (!read) {
    ShowProgramMessage("Error Reading File");
    return false;
  }
  sms.imageLoaded = true;
  Reset();
  return true;
}

std::uint8_t* MasterSystemDriver::GetRomBuffer(std::uint32_t size) {
  sms.imageLoaded = false;
  try {
    sms.image.assign(size, 0);
  } catch (const std::bad_alloc&) {
    sms.image.clear();
    return nullptr;
  }
  return sms.image.data();
}

// The paging, the video chip and the frame loop arrive with the Z80; until
// then the console does nothing.
void MasterSystemDriver::Reset() {}
void MasterSystemDriver::Run() {
  // A 32-cell Genesis game leaves the presenter in 256-column mode; this
  // console's picture is always 320 wide.
  columns256 = false;
}
