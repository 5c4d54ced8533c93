// The Master System video chip's two ports: the access protocol to video and
// colour memory, and the register writes.
#include <cstring>

#include "video/video.h"

#include "sms/sms.h"

namespace {

SmsVdp& Chip() { return sms.video.vdp; }

// A colour component of 2 bits as a palette component: the hardware's even
// steps (0, 85, 170, 255) with the low three bits cleared, as every palette
// writer leaves them.
std::uint8_t Component(std::uint8_t level) { return static_cast<std::uint8_t>((level & 3) * 85 & 0xF8); }

void SetPaletteEntry(int index, std::uint8_t colour) {
  HostPalette[index] = {Component(colour), Component(colour >> 2), Component(colour >> 4), 1};
}

std::uint16_t TargetSize() {
  return Chip().accessTarget == SmsVdpTarget::VideoMemory ? kSmsVideoMemorySize : kSmsColourMemorySize;
}

void AdvancePointer() {
  SmsVdp& chip = Chip();
  chip.accessPointer = static_cast<std::uint16_t>((chip.accessPointer + 1) % TargetSize());
}

void WriteControl(std::uint8_t value) {
  SmsVideo& video = sms.video;
  SmsVdp& chip = video.vdp;
  if (video.firstControlByte) {
    video.command = value;
    video.firstControlByte = false;
    return;
  }
  video.command = static_cast<std::uint16_t>(video.command | (value << 8));
  video.firstControlByte = true;
  const std::uint16_t command = video.command;
  if ((command & 0xC000) == 0xC000) {
    chip.accessTarget = SmsVdpTarget::ColourMemory;
    chip.accessPointer = command & 0x1F;
  } else if ((command & 0xF000) == 0x8000) {
    chip.registers[(command >> 8) & 15] = command & 0xFF;
  } else {
    // Commands 0x9xxx-0xBxxx land here too: they set a video memory address.
    chip.accessTarget = SmsVdpTarget::VideoMemory;
    chip.accessPointer = command & 0x3FFF;
    if ((command & 0xC000) == 0) {  // a read command fills the read buffer at once
      chip.readBuffer = video.videoMemory[chip.accessPointer];
      AdvancePointer();
    }
  }
}

void WriteData(std::uint8_t value) {
  SmsVideo& video = sms.video;
  SmsVdp& chip = video.vdp;
  if (chip.accessTarget == SmsVdpTarget::VideoMemory) {
    video.videoMemory[chip.accessPointer] = value;
  } else {
    video.colourMemory[chip.accessPointer] = value;
    SetPaletteEntry(chip.accessPointer, value);
  }
  AdvancePointer();
}

std::uint8_t ReadData() {
  SmsVideo& video = sms.video;
  SmsVdp& chip = video.vdp;
  if (chip.accessTarget == SmsVdpTarget::ColourMemory) return 0;
  const std::uint8_t result = chip.readBuffer;
  chip.readBuffer = video.videoMemory[chip.accessPointer];
  AdvancePointer();
  return result;
}

}  // namespace

void SmsVdpCreate() {
  SmsVideo& video = sms.video;
  video.vdp = {};
  video.vdp.registers[1] = 0x40;
  video.vdp.accessTarget = SmsVdpTarget::VideoMemory;
  std::memset(video.videoMemory, 0, sizeof video.videoMemory);
  std::memset(video.colourMemory, 0, sizeof video.colourMemory);
  // A new chip starts a control pair afresh: half a command left by the last
  // game would otherwise swallow the new game's first control byte.
  video.firstControlByte = true;
  video.command = 0;
  for (int i = 0; i < kSmsColourMemorySize; ++i) HostPalette[i] = {0, 0, 0, 1};
  // The chip draws only the top-left 256 x 192 of the frame buffer; what
  // another console left in the rest would show beside the picture.
  std::memset(FrameBuffer, 0, sizeof FrameBuffer);
}

void SmsVdpWrite(std::uint8_t port, std::uint8_t value) {
  if (port == kSmsVdpDataPort) {
    WriteData(value);
  } else if (port == kSmsVdpControlPort) {
    WriteControl(value);
  }
}

std::uint8_t SmsVdpRead(std::uint8_t port) { return port == kSmsVdpDataPort ? ReadData() : 0; }
