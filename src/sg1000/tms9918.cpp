// The TMS9918: set-up, the two ports, the registers and the line step.
#include <exception>

#include "sg1000/sg1000.h"

namespace {

constexpr std::uint16_t kAddressMask = kTmsMemorySize - 1;

// Rows of TmsModeTable by the mode bits m = M3 (R0 bit 1) in bit 0, M2 (R1
// bit 3) in bit 3, M1 (R1 bit 4) in bit 4; other combinations keep the mode.
int ModeFromRegisters(const Tms9918& chip) {
  const int m = ((chip.registers[0] & 0x0E) >> 1) | (chip.registers[1] & 0x18);
  switch (m) {
    case 0x10: return kTmsModeText;
    case 0x00: return kTmsModeGraphics1;
    case 0x01: return kTmsModeGraphics2;
    case 0x08: return kTmsModeMulticolour;
    default: return chip.mode;
  }
}

// Recomputes the table that register r (2-6) places, with the current mode's mask.
void PlaceTable(Tms9918& chip, int r) {
  const std::uint32_t v = chip.registers[r] & TmsModeTable[chip.mode].masks[r - 2];
  switch (r) {
    case 2: chip.nameTable = (v << 10) & kAddressMask; break;
    case 3: chip.colourTable = (v << 6) & kAddressMask; break;
    case 4: chip.patternTable = (v << 11) & kAddressMask; break;
    case 5: chip.spriteAttributeTable = (v << 7) & kAddressMask; break;
    default: chip.spritePatternTable = (v << 11) & kAddressMask; break;
  }
}

void AttachBuffer(Tms9918& chip, std::uint8_t* buffer, int width, int height) {
  chip.ownedBuffer.clear();
  chip.ownedBuffer.shrink_to_fit();
  chip.frameBuffer = buffer;
  chip.width = width;
  chip.height = height;
}

}  // namespace

const TmsModeRow TmsModeTable[4] = {
    {TmsDrawText, {0x7F, 0x00, 0x3F, 0x00, 0x3F}},
    {TmsDrawGraphics1, {0x7F, 0xFF, 0x3F, 0xFF, 0x3F}},
    {TmsDrawGraphics2, {0x7F, 0x80, 0x3C, 0xFF, 0x3F}},
    {TmsDrawMulticolour, {0x7F, 0x00, 0x3F, 0xFF, 0x3F}},
};

std::uint8_t* TmsInit(Tms9918& chip, std::uint8_t* buffer, int width, int height) {
  chip.frameSkip = 2;
  chip.spritesPerLine = 4;
  TmsReset(chip, buffer, width, height);
  if (!buffer) {
    try {
      chip.ownedBuffer.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    } catch (const std::exception&) {  // out of memory, or a size no buffer can have
      return nullptr;
    }
    chip.frameBuffer = chip.ownedBuffer.data();
    chip.width = width;
    chip.height = height;
  }
  return chip.frameBuffer;
}

void TmsReset(Tms9918& chip, std::uint8_t* buffer, int width, int height) {
  if (buffer) AttachBuffer(chip, buffer, width, height);
  chip.skipCounter = 0;
  chip.address = 0;
  chip.status = 0;
  chip.controlLatch = 1;
  chip.writeFlag = 1;
  chip.mode = kTmsModeText;
  chip.line = 0;
  chip.nameTable = chip.patternTable = chip.spriteAttributeTable = 0;
  chip.spritePatternTable = chip.colourTable = 0;
}

void TmsWriteControl(Tms9918& chip, std::uint8_t value) {
  if (chip.controlLatch) {
    chip.controlLatch = 0;
    chip.firstByte = value;
    return;
  }
  chip.controlLatch = 1;
  if (value >= 0xC0) return;
  if (value >= 0x80) {
    TmsWriteRegister(chip, value & 15, chip.firstByte);
    return;
  }
  // An address set-up; a read set-up does not read ahead.
  chip.address = static_cast<std::uint16_t>(((value << 8) & kAddressMask) | chip.firstByte);
  chip.writeFlag = value & 0x40;
}

void TmsWriteRegister(Tms9918& chip, int reg, std::uint8_t value) {
  const int r = reg & 15;
  chip.registers[r] = value;
  if (r <= 1) {
    const int mode = ModeFromRegisters(chip);
    if (mode != chip.mode) {
      chip.mode = static_cast<std::uint8_t>(mode);
      for (int t = 2; t <= 6; ++t) PlaceTable(chip, t);
    }
  } else if (r <= 6) {
    PlaceTable(chip, r);
  } else if (r == 7) {
    // Colour 0 shows the backdrop; a backdrop of 0 shows colour 1 (black).
    chip.foreground = chip.colourMap[value >> 4];
    chip.colourMap[0] = chip.colourMap[(value & 15) ? (value & 15) : 1];
    chip.background = chip.colourMap[value & 15];
  }
}

std::uint8_t TmsReadStatus(Tms9918& chip) {
  const std::uint8_t result = chip.status;
  chip.status &= 0x5F;
  chip.controlLatch = 1;
  return result;
}

void TmsWriteData(Tms9918& chip, std::uint8_t value) {
  if (chip.writeFlag) {
    chip.memory[chip.address] = value;
    chip.dataLatch = value;
    chip.address = (chip.address + 1) & kAddressMask;
    return;
  }
  // In read mode the chip reads ahead first, so the byte lands one past the
  // set-up address.
  chip.dataLatch = chip.memory[chip.address];
  chip.address = (chip.address + 1) & kAddressMask;
  chip.memory[chip.address] = value;
}

std::uint8_t TmsReadData(Tms9918& chip) {
  const std::uint8_t result = chip.memory[chip.address];
  chip.address = (chip.address + 1) & kAddressMask;
  return result;
}

bool TmsLine(Tms9918& chip) {
  if (chip.line >= kTmsPictureLines) {
    chip.line = 0;
    chip.status |= kTmsStatusFrame;
    if (!(chip.status & kTmsStatusCoincidence) && TmsCheckCollisions(chip)) chip.status |= kTmsStatusCoincidence;
    return true;
  }
  if (chip.line == 0) {
    const int k = chip.skipCounter ? chip.skipCounter : chip.frameSkip;
    if (k == 1) {
      chip.linePosition = ((chip.height - kTmsPictureLines) * chip.width) / 2 + chip.width / 2 - kTmsPictureWidth / 2;
    }
    chip.skipCounter = static_cast<std::uint8_t>(k - 1);
  }
  if (chip.skipCounter == 0 && chip.frameBuffer && chip.drawing) {
    TmsModeTable[chip.mode].drawer(chip, chip.line, chip.frameBuffer + chip.linePosition);
    TmsDrawBorder(chip, chip.line);
    chip.lineBackground[chip.line] = static_cast<std::uint8_t>(chip.background);
    chip.linePosition += chip.width;
  }
  ++chip.line;
  return false;
}
