// The SG-1000 as a machine the front ends drive: power-on, a frame at a time
// with the pads' state, the chip's last picture in colours and the frame's
// sound in stereo.
#include <algorithm>

#include "sg1000/sg1000.h"

namespace {

// The console's sixteen colours (red, green, blue); 0 is transparent and shows
// as black.
constexpr std::uint8_t kColours[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0x00}, {0x20, 0xC0, 0x20}, {0x60, 0xE0, 0x60},
    {0x20, 0x20, 0xE0}, {0x40, 0x60, 0xE0}, {0xA0, 0x20, 0x20}, {0x40, 0xC0, 0xE0},
    {0xE0, 0x20, 0x20}, {0xE0, 0x60, 0x60}, {0xC0, 0xC0, 0x20}, {0xC0, 0xC0, 0x80},
    {0x20, 0x80, 0x20}, {0xC0, 0x40, 0xA0}, {0xA0, 0xA0, 0xA0}, {0xE0, 0xE0, 0xE0},
};

std::uint32_t Colour(int number) {
  const std::uint8_t* c = kColours[number & 15];
  return static_cast<std::uint32_t>(c[0]) << 16 | static_cast<std::uint32_t>(c[1]) << 8 | c[2];
}

// Colour numbers (a multiple of 8 of them) to colours. Written out eight at
// a time: the table lookups have no vector form on the processors built
// for, and a vectorised loop costs far more instructions than plain loads.
void ToColours(const std::uint8_t* numbers, std::uint32_t* out, std::size_t count, const std::uint32_t* colours) {
  for (std::size_t i = 0; i < count; i += 8, numbers += 8, out += 8) {
    out[0] = colours[numbers[0]];
    out[1] = colours[numbers[1]];
    out[2] = colours[numbers[2]];
    out[3] = colours[numbers[3]];
    out[4] = colours[numbers[4]];
    out[5] = colours[numbers[5]];
    out[6] = colours[numbers[6]];
    out[7] = colours[numbers[7]];
  }
}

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
      pixels_(static_cast<std::size_t>(kTmsPictureWidth) * kTmsPictureLines, Colour(0)) {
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
  std::uint32_t colours[16];
  for (int i = 0; i < 16; ++i) colours[i] = Colour(i);
  // The chip draws colour numbers 0-15 only.
  ToColours(console.picture.data(), pixels_.data(), console.picture.size(), colours);
  for (int y = 0; y < kTmsPictureLines; ++y) {
    rowBorders_[static_cast<std::size_t>(y)] = colours[console.vdp.lineBackground[y] & 15];
  }
  border_ = rowBorders_[kTmsPictureLines - 1];
}

quillon::Picture Sg1000Machine::picture() const {
  return {pixels_.data(), kTmsPictureWidth, kTmsPictureLines, kTmsPictureWidth, border_, rowBorders_.data()};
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
