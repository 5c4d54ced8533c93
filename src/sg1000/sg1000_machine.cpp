// The SG-1000 as a machine the front ends drive: power-on, a frame at a time
// with the pads' state, the chip's last picture in colours and the frame's
// sound in stereo.
#include <algorithm>

#include "sg1000/sg1000.h"

namespace {

// The console's sixteen colours (0x00RRGGBB); 0 is transparent and shows
// as black.
constexpr std::uint32_t kColours[16] = {
    0x000000, 0x000000, 0x20C020, 0x60E060, 0x2020E0, 0x4060E0, 0xA02020, 0x40C0E0,
    0xE02020, 0xE06060, 0xC0C020, 0xC0C080, 0x208020, 0xC040A0, 0xA0A0A0, 0xE0E0E0,
};

}  // namespace

void SgPowerOn(Sg1000Console& console, int sampleRate) {
  std::fill(console.block.begin() + kSgRamStart, console.block.end(), std::uint8_t{0});
  Tms9918& vdp = console.vdp;
  std::fill(std::begin(vdp.memory), std::end(vdp.memory), std::uint8_t{0});
  std::fill(std::begin(vdp.registers), std::end(vdp.registers), std::uint8_t{0});
  // The chip draws the bare picture into the console's; its colours are the
  // colour numbers.
  TmsInit(vdp, console.picture.data(), kTmsPictureWidth, kTmsPictureLines);
  for (int i = 0; i < 16; ++i) vdp.colourMap[i] = i;
  vdp.foreground = vdp.background = 0;
  vdp.firstByte = vdp.dataLatch = 0;
  // The screen is dark until the chip's first drawn frame.
  console.picture.fill(0);
  std::fill(std::begin(vdp.lineBackground), std::end(vdp.lineBackground), std::uint8_t{0});
  std::fill(std::begin(console.keys), std::end(console.keys), std::uint8_t{1});
  SgSetUpZ80(console);
  console.psg = PsgState{};
  PsgInit(console.psg, kPsgClockMasterSystem, sampleRate);
}

Sg1000Machine::Sg1000Machine(std::span<const std::uint8_t> image, const quillon::MachineOptions& options)
    : console_(std::make_unique<Sg1000Console>()),
      image_(image.begin(), image.end()),
      sampleRate_(options.sampleRate),
      samplesPerFrame_(PsgFrameSamples(options.sampleRate)),
      stereo_(static_cast<std::size_t>(2 * samplesPerFrame_), 0),
      picture_(kTmsPictureWidth, kTmsPictureLines) {
  // No cartridge byte answers past the image.
  std::fill(console_->block.begin(), console_->block.begin() + kSgImageWindow, std::uint8_t{0xFF});
  std::copy(image_.begin(), image_.end(), console_->block.begin());
  SgPowerOn(*console_, sampleRate_);
  ConvertPicture();
}

void Sg1000Machine::run_frame() {
  Sg1000Console& console = *console_;
  SgSetInput(console, input_);
  SgRunFrame(console);
  PsgRenderStereo(console.psg, stereo_.data(), samplesPerFrame_);
  soundFrames_ = samplesPerFrame_;
  // The chip draws one frame in two; the others show the last one again.
  if (console.vdp.skipCounter == 0 && console.vdp.drawing) ConvertPicture();
}

void Sg1000Machine::ConvertPicture() {
  const Sg1000Console& console = *console_;
  // The chip draws colour numbers 0-15 only.
  picture_.Update(console.picture.data(), kTmsPictureWidth, kColours, 16);
  for (int y = 0; y < kTmsPictureLines; ++y) {
    rowBorders_[static_cast<std::size_t>(y)] = kColours[console.vdp.lineBackground[y] & 15];
  }
  border_ = rowBorders_[kTmsPictureLines - 1];
}

quillon::Picture Sg1000Machine::picture() const {
  return {picture_.pixels(), kTmsPictureWidth, kTmsPictureLines, kTmsPictureWidth, border_, rowBorders_.data()};
}

void Sg1000Machine::reset() {
  // The console has no reset line to the Z80 (its reset button is read by
  // the game): this is a power cycle.
  SgPowerOn(*console_, sampleRate_);
  ConvertPicture();
}

std::vector<std::uint8_t> Sg1000Machine::save_state() const { return SgSaveState(*console_); }

bool Sg1000Machine::load_state(std::span<const std::uint8_t> state, std::string& error) {
  if (!SgLoadState(*console_, state, error)) return false;
  // The picture is part of the state: the chip draws only every second frame.
  ConvertPicture();
  return true;
}
