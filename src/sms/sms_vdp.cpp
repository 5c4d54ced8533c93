// The Master System video chip's two ports: the access protocol to video and
// colour memory, the register writes and the status read; and the interrupt
// output the status and two enable bits make.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "cpu/z80/z80.h"

#include "sms/sms.h"

namespace {

// A colour component of 2 bits (Master System) or 4 bits (Game Gear) as a
// palette component: the hardware's even steps with the low three bits
// cleared, as every palette writer leaves them.
std::uint8_t Component2(int level) { return static_cast<std::uint8_t>((level & 3) * 85 & 0xF8); }
std::uint8_t Component4(int level) { return static_cast<std::uint8_t>((level & 15) * 17 & 0xF8); }

std::uint32_t Rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return static_cast<std::uint32_t>(red) << 16 | static_cast<std::uint32_t>(green) << 8 | blue;
}

// Master System colour i from its byte --BBGGRR.
void SetPaletteEntry(SmsVideo& video, int index) {
  const std::uint8_t colour = video.colourMemory[index];
  video.palette[index] = Rgb(Component2(colour), Component2(colour >> 2), Component2(colour >> 4));
}

// Game Gear colour i from its little-endian word ----BBBBGGGGRRRR.
void SetGameGearEntry(SmsVideo& video, int index) {
  const std::uint8_t* bytes = video.colourMemory + 2 * index;
  const int word = bytes[0] | bytes[1] << 8;
  video.palette[index] = Rgb(Component4(word), Component4(word >> 4), Component4(word >> 8));
}

std::uint16_t TargetSize(const SmsVideo& video) {
  if (video.vdp.accessTarget == SmsVdpTarget::VideoMemory) return kSmsVideoMemorySize;
  return video.gameGear ? kGgColourMemorySize : kSmsColourMemorySize;
}

void AdvancePointer(SmsVideo& video) {
  SmsVdp& chip = video.vdp;
  chip.accessPointer = static_cast<std::uint16_t>((chip.accessPointer + 1) % TargetSize(video));
}

// The chip's interrupt output changed or may have: the Z80's line follows.
// Inside a run the line is only raised and the run ends after the current
// instruction; the frame loop lets the Z80 take it before running on, so an
// interrupt never lands in the middle of an instruction.
void UpdateInterruptLine(SmsConsole& console) {
  Z80& cpu = console.z80;
  if (SmsVdpIrqPending(console.video)) {
    if (z80_read_reg(cpu, kZ80RegIrqLine) != 0) return;
    z80_write_reg(cpu, kZ80RegVector, 0xFF);
    z80_write_reg(cpu, kZ80RegIrqLine, 1);
    z80_halt_slice(cpu);
  } else {
    z80_clear_irq(cpu);
  }
}

void WriteRegister(SmsConsole& console, int reg, std::uint8_t value) {
  console.video.vdp.registers[reg] = value;
  // The sprite size and the table's place decide which lines sprites cover.
  if (reg == 1 || reg == 5) console.video.spriteListsValid = false;
  // The enable bits gate the pending flags at once.
  if (reg == 0 || reg == 1) UpdateInterruptLine(console);
}

void WriteControl(SmsConsole& console, std::uint8_t value) {
  SmsVideo& video = console.video;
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
    chip.accessPointer = static_cast<std::uint16_t>(command & (TargetSize(video) - 1));
  } else if ((command & 0xF000) == 0x8000) {
    WriteRegister(console, (command >> 8) & 15, command & 0xFF);
  } else {
    // Commands 0x9xxx-0xBxxx land here too: they set a video memory address.
    chip.accessTarget = SmsVdpTarget::VideoMemory;
    chip.accessPointer = command & 0x3FFF;
    if ((command & 0xC000) == 0) {  // a read command fills the read buffer at once
      chip.readBuffer = video.videoMemory[chip.accessPointer];
      AdvancePointer(video);
    }
  }
}

void MarkTileChanged(SmsVideo& video, int address) {
  const int tile = address >> 5;
  if (video.tileDirty[tile]) return;
  video.tileDirty[tile] = true;
  video.dirtyTiles[video.dirtyCount++] = static_cast<std::uint16_t>(tile);
}

void WriteData(SmsVideo& video, std::uint8_t value) {
  SmsVdp& chip = video.vdp;
  if (chip.accessTarget == SmsVdpTarget::VideoMemory) {
    if (video.videoMemory[chip.accessPointer] != value) {
      video.videoMemory[chip.accessPointer] = value;
      MarkTileChanged(video, chip.accessPointer);
      const int table = (chip.registers[5] << 7) & 0x3F00;
      if (chip.accessPointer - table >= 0 && chip.accessPointer - table < 64) video.spriteListsValid = false;
    }
  } else if (!video.gameGear) {
    video.colourMemory[chip.accessPointer] = value;
    SetPaletteEntry(video, chip.accessPointer);
  } else if ((chip.accessPointer & 1) == 0) {
    // The even byte waits for the odd one, which writes the whole colour.
    video.colourLatch = value;
  } else {
    video.colourMemory[chip.accessPointer - 1] = video.colourLatch;
    video.colourMemory[chip.accessPointer] = value;
    SetGameGearEntry(video, chip.accessPointer >> 1);
  }
  AdvancePointer(video);
}

std::uint8_t ReadData(SmsVideo& video) {
  SmsVdp& chip = video.vdp;
  if (chip.accessTarget == SmsVdpTarget::ColourMemory) return 0;
  const std::uint8_t result = chip.readBuffer;
  chip.readBuffer = video.videoMemory[chip.accessPointer];
  AdvancePointer(video);
  return result;
}

std::uint8_t ReadStatus(SmsConsole& console) {
  SmsVideo& video = console.video;
  const std::uint8_t result = video.status;
  video.status = 0;
  video.linePending = false;
  video.firstControlByte = true;
  UpdateInterruptLine(console);
  return result;
}

}  // namespace

void SmsVdpCreate(SmsVideo& video, bool gameGear) {
  video.vdp = {};
  std::copy(std::begin(kSmsStartRegisters), std::end(kSmsStartRegisters), video.vdp.registers);
  video.vdp.accessTarget = SmsVdpTarget::VideoMemory;
  video.gameGear = gameGear;
  video.colourLatch = 0;
  std::memset(video.videoMemory, 0, sizeof video.videoMemory);
  std::memset(video.colourMemory, 0, sizeof video.colourMemory);
  // A new chip starts a control pair afresh: half a command left by the last
  // game would otherwise swallow the new game's first control byte.
  video.firstControlByte = true;
  video.command = 0;
  video.status = 0;
  video.linePending = false;
  video.lineCounter = static_cast<std::uint8_t>(video.vdp.registers[10]);
  video.line = 0;
  video.hLatch = 0;
  video.verticalScroll = static_cast<std::uint8_t>(video.vdp.registers[9]);
  video.stamp = 0;
  video.spriteListsValid = false;
  std::memset(video.spriteStamp, 0, sizeof video.spriteStamp);
  SmsVdpDecodeTiles(video);
  std::fill(std::begin(video.palette), std::end(video.palette), 0u);
}

void SmsVdpRebuildPalette(SmsVideo& video) {
  for (int i = 0; i < kSmsColours; ++i) {
    if (video.gameGear) {
      SetGameGearEntry(video, i);
    } else {
      SetPaletteEntry(video, i);
    }
  }
}

void SmsVdpWrite(SmsConsole& console, std::uint8_t port, std::uint8_t value) {
  if (port == kSmsVdpDataPort) {
    WriteData(console.video, value);
  } else if (port == kSmsVdpControlPort) {
    WriteControl(console, value);
  }
}

std::uint8_t SmsVdpRead(SmsConsole& console, std::uint8_t port) {
  if (port == kSmsVdpDataPort) return ReadData(console.video);
  if (port == kSmsVdpControlPort) return ReadStatus(console);
  return 0xFF;
}

std::uint8_t SmsVCounterOfLine(int line) {
  // NTSC, 192 lines: 0x00-0xDA, then the counter jumps back to 0xD5 and runs to 0xFF.
  return static_cast<std::uint8_t>(line <= 0xDA ? line : line - 6);
}

std::uint8_t SmsVdpVCounter(const SmsVideo& video) { return SmsVCounterOfLine(video.line); }

std::uint8_t SmsHCounterAt(int cycles) {
  // 342 pixels per line are 228 Z80 cycles; the counter counts pixel pairs,
  // 0x00-0x93 and then 0xE9-0xFF. It reads 0x00 at the first picture pixel,
  // kSmsBlankCycles into the line.
  const int cycle = std::clamp(cycles, 0, kSmsCyclesPerLine - 1);
  const int step = (cycle + kSmsCyclesPerLine - kSmsBlankCycles) % kSmsCyclesPerLine * 171 / kSmsCyclesPerLine;
  return static_cast<std::uint8_t>(step <= 0x93 ? step : step + (0xE9 - 0x94));
}

bool SmsVdpIrqPending(const SmsVideo& video) {
  const std::uint16_t* r = video.vdp.registers;
  return ((video.status & kSmsStatusFrame) && (r[1] & 0x20)) || (video.linePending && (r[0] & 0x10));
}

bool SmsVdpStartLine(SmsVideo& video, int line) {
  video.line = line;
  // The line that just ended: the line counter counts down at the end of the
  // active lines and the one after them (0-192); running out raises the line
  // interrupt and reloads it. After the other lines it is reloaded from
  // register 10. So the interrupt comes as the next line begins, when the V
  // counter already shows it.
  const int ended = line == 0 ? kSmsLinesPerFrame - 1 : line - 1;
  if (ended <= kSmsLines) {
    if (video.lineCounter-- == 0) {
      video.lineCounter = static_cast<std::uint8_t>(video.vdp.registers[10]);
      video.linePending = true;
    }
  } else {
    video.lineCounter = static_cast<std::uint8_t>(video.vdp.registers[10]);
  }
  if (line == kSmsLines + 1) video.status |= kSmsStatusFrame;  // after line 0xC0
  if (line == 0) video.verticalScroll = static_cast<std::uint8_t>(video.vdp.registers[9]);
  return SmsVdpIrqPending(video);
}

std::uint8_t SmsVdpBackdrop(const SmsVideo& video) {
  return static_cast<std::uint8_t>((video.vdp.registers[7] & 15) | 16);
}
