// The Master System / Game Gear driver: set-up, image loading and the frame
// loop. The Game Gear differs in its colours, its screen (a window of the
// picture), its Start button and its own ports.
#include <cstdio>
#include <new>

#include "cpu/z80/z80.h"
#include "sound/sound.h"
#include "video/video.h"

#include "sms/sms.h"

SmsGlobals sms;

namespace {

// The largest image the driver takes: beyond any cartridge made, and small
// enough that a wrong file never makes the program claim all memory.
constexpr std::uint32_t kLargestImage = 64u * 1024 * 1024;

}  // namespace

MasterSystemDriver::MasterSystemDriver(Console console) : console_(console) {
  if (!Init()) ShowProgramMessage("Error during init of SMS Driver.");
}

bool MasterSystemDriver::Init() {
  if (sms.ram.empty()) {
    try {
      sms.ram.resize(kSmsRamSize);
    } catch (const std::bad_alloc&) {
      ShowProgramMessage("Unable to allocate memory for ram");
      return false;
    }
  }
  sms.gameGear = console_ == Console::GameGear;
  SmsVdpCreate(sms.gameGear);
  SmsResetPorts();
  PsgInit(sms.psg, kPsgClockMasterSystem, soundSettings.rate);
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
  // The Z80 must not keep reaching into the buffer about to be replaced.
  SmsUnmapImage();
  sms.imageLoaded = false;
  try {
    sms.image.assign(size, 0);
  } catch (const std::bad_alloc&) {
    sms.image.clear();
    return nullptr;
  }
  return sms.image.data();
}

void MasterSystemDriver::Reset() {
  SmsMapMemory();
  z80_reset_cpu(sms.z80);
  // The start-up firmware hands over with its stack in place.
  z80_write_reg(sms.z80, kZ80RegSP, kSmsStartStack);
  sms.lineCarry = 0;
  sms.lineCyclesBefore = 0;
}

void MasterSystemDriver::Run() {
  // A 32-cell Genesis game leaves the presenter in 256-column mode; this
  // console's frame (picture and border) is always 320 wide.
  columns256 = false;
  // After a failed load the maps describe no image: nothing to run.
  if (!sms.imageLoaded || sms.ram.empty()) return;

  shell.running = true;
  FpsMeter meter;
  while (shell.running) {
    ServeOneMessage();
    if (!shell.running) break;

    SmsReadInput();
    // The pause button raises the non-maskable interrupt when it goes down.
    if (sms.input.pause && !sms.pauseWasHeld) z80_pulse_nmi(sms.z80);
    sms.pauseWasHeld = sms.input.pause;
    SmsRunFrame();
    PsgFrameOutput(sms.psg);
    SmsFinishPicture();
    ConvertPalette(0);
    PresentFrame(FrameBuffer);

    if (meter.FrameDone() && !shell.fullScreen) {
      char title[64];
      std::snprintf(title, sizeof title, "%s (%s) - %d FPS", kProgramCaption, sms.gameGear ? "GG" : "SMS",
                    static_cast<int>(meter.fps));
      host::SetWindowTitle(shell.mainWindow, title);
    }
    host::FrameCompleted();
    host::Sleep(0);
  }
}
