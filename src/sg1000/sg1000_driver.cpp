// The SG-1000 driver: set-up, image loading and the frame loop.
#include <cstdio>
#include <cstring>
#include <new>

#include "sound/sound.h"
#include "video/video.h"

#include "sg1000/sg1000.h"

Sg1000Globals sg1000;

namespace {

// The console's sixteen colours (red, green, blue); 0 is transparent and shows
// as black.
constexpr std::uint8_t kColours[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0x00}, {0x20, 0xC0, 0x20}, {0x60, 0xE0, 0x60},
    {0x20, 0x20, 0xE0}, {0x40, 0x60, 0xE0}, {0xA0, 0x20, 0x20}, {0x40, 0xC0, 0xE0},
    {0xE0, 0x20, 0x20}, {0xE0, 0x60, 0x60}, {0xC0, 0xC0, 0x20}, {0xC0, 0xC0, 0x80},
    {0x20, 0x80, 0x20}, {0xC0, 0x40, 0xA0}, {0xA0, 0xA0, 0xA0}, {0xE0, 0xE0, 0xE0},
};

}  // namespace

Sg1000Driver::Sg1000Driver() { Init(); }

bool Sg1000Driver::Init() {
  if (!sg1000.block) sg1000.block = new (std::nothrow) std::uint8_t[kSgBlockSize]();
  if (!sg1000.block) return false;
  Reset();
  PsgInit(sg1000.psg, kPsgClockMasterSystem, soundSettings.rate);
  Tms9918& vdp = sg1000.vdp;
  if (!TmsInit(vdp, FrameBuffer, kFrameWidth, kFrameHeight)) return false;
  TmsReset(vdp, nullptr, kFrameWidth, kFrameHeight);
  // The chip's colours are the palette's first sixteen entries.
  for (int i = 0; i < 16; ++i) {
    vdp.colourMap[i] = i;
    HostPalette[i] = {kColours[i][0], kColours[i][1], kColours[i][2], 1};
  }
  return true;
}

bool Sg1000Driver::LoadRom(const char* path) {
  std::uint32_t size = 0;
  std::FILE* file = OpenImageFile(path, size);
  if (!file) return false;
  // The image goes to the block's start; one longer than the cartridge
  // window would reach into RAM, and an empty one holds nothing to run.
  if (size > kSgImageWindow) {
    std::fclose(file);
    ShowProgramMessage("The image is larger than the 48 KB an SG-1000 cartridge can hold");
    return false;
  }
  bool read = false;
  if (sg1000.block && size != 0) {
    std::memset(sg1000.block, 0xFF, kSgImageWindow);  // no cartridge byte answers there
    read = std::fread(sg1000.block, 1, size, file) == size;
  }
  std::fclose(file);
  if (!read) {
    ShowProgramMessage("Error Reading File");
    return false;
  }
  return true;
}

std::uint8_t* Sg1000Driver::GetRomBuffer(std::uint32_t) { return sg1000.block; }

void Sg1000Driver::Reset() {
  if (sg1000.block) SgSetUpZ80();
}

void Sg1000Driver::Run() {
  // A 32-cell Genesis game leaves the presenter in 256-column mode; this
  // console's picture is always 320 wide.
  columns256 = false;
  // Without its block (memory ran out at set-up) the console cannot run.
  if (!sg1000.block) return;

  shell.running = true;
  FpsMeter meter;
  while (shell.running) {
    ServeOneMessage();
    if (!shell.running) break;
    SgReadKeypad();
    SgRunFrame();
    // Every frame is presented; on frames the chip does not draw, the last
    // drawn picture is shown again.
    PresentFrame(FrameBuffer);

    if (meter.FrameDone() && !shell.fullScreen) {
      char title[128];
      std::snprintf(title, sizeof title, "%s (SG1000) - %d FPS", kProgramCaption, static_cast<int>(meter.fps));
      host::SetWindowTitle(shell.mainWindow, title);
    }
    host::Sleep(0);
    host::FrameCompleted();
  }
}
