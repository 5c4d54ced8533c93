// The Master System / Game Gear as a machine the front ends drive: power-on,
// a frame at a time with the pads' state, the frame's picture in colours and
// its sound in stereo. The Game Gear differs in its colours, its screen (a
// window of the picture), its Start button and its own ports.
#include <algorithm>

#include "cpu/z80/z80.h"

#include "sms/sms.h"

namespace {

// Colour numbers (a multiple of 8 of them) to colours. Written out eight at
// a time: the table lookups have no vector form on the processors built
// for, and a vectorised loop costs far more instructions than plain loads.
void ToColours(const std::uint8_t* numbers, std::uint32_t* out, int count, const std::uint32_t* palette) {
  for (int i = 0; i < count; i += 8, numbers += 8, out += 8) {
    out[0] = palette[numbers[0]];
    out[1] = palette[numbers[1]];
    out[2] = palette[numbers[2]];
    out[3] = palette[numbers[3]];
    out[4] = palette[numbers[4]];
    out[5] = palette[numbers[5]];
    out[6] = palette[numbers[6]];
    out[7] = palette[numbers[7]];
  }
}

}  // namespace

void SmsPowerOn(SmsConsole& console, int sampleRate) {
  SmsVdpCreate(console.video, console.gameGear);
  SmsResetPorts(console);
  console.ram.fill(0);
  console.slotBank[0] = 0;
  console.slotBank[1] = 0x4000;
  console.slotBank[2] = 0x8000;
  console.cartRamControl = 0;
  console.lineCarry = 0;
  console.lineCyclesBefore = 0;
  SmsMapMemory(console);
  z80_reset_cpu(console.z80);
  // The start-up firmware hands over with its stack in place.
  z80_write_reg(console.z80, kZ80RegSP, kSmsStartStack);
  console.psg = PsgState{};
  PsgInit(console.psg, kPsgClockMasterSystem, sampleRate);
}

MasterSystemMachine::MasterSystemMachine(bool gameGear, std::span<const std::uint8_t> image,
                                         const quillon::MachineOptions& options)
    : console_(std::make_unique<SmsConsole>()),
      sampleRate_(options.sampleRate),
      samplesPerFrame_(PsgFrameSamples(options.sampleRate)),
      stereo_(static_cast<std::size_t>(2 * samplesPerFrame_), 0) {
  SmsConsole& console = *console_;
  console.image.assign(image.begin(), image.end());
  console.gameGear = gameGear;
  // Battery-backed RAM as the front end kept it; what it lacks reads as a
  // fresh RAM's zeros.
  const std::size_t kept = std::min<std::size_t>(options.cartridgeRam.size(), kSmsCartRamSize);
  std::copy_n(options.cartridgeRam.begin(), kept, console.cartRam.begin());
  console.cartRamPresent = kept > 0;
  SmsPowerOn(console, sampleRate_);
  pixels_.assign(gameGear ? kGgScreenWidth * kGgScreenHeight : kSmsLineWidth * kSmsLines, 0);
}

quillon::Console MasterSystemMachine::console() const {
  return console_->gameGear ? quillon::Console::kGameGear : quillon::Console::kMasterSystem;
}

void MasterSystemMachine::run_frame() {
  SmsConsole& console = *console_;
  SmsSetInput(console, input_);
  SmsRunFrame(console);
  PsgRenderStereo(console.psg, stereo_.data(), samplesPerFrame_);
  soundFrames_ = samplesPerFrame_;
  if (console.drawing) ConvertPicture();
}

// The frame's colour numbers through the colours as the frame ends them (a
// colour changed during the frame shows in all of it).
void MasterSystemMachine::ConvertPicture() {
  const SmsConsole& console = *console_;
  const std::uint32_t* palette = console.video.palette;
  if (console.gameGear) {
    for (int y = 0; y < kGgScreenHeight; ++y) {
      const std::uint8_t* line = console.lines.data() + (kGgScreenTop + y) * kSmsLineWidth + kGgScreenLeft;
      ToColours(line, pixels_.data() + y * kGgScreenWidth, kGgScreenWidth, palette);
    }
    border_ = 0;  // the Game Gear's screen sits in its black case
    return;
  }
  ToColours(console.lines.data(), pixels_.data(), kSmsLineWidth * kSmsLines, palette);
  for (int y = 0; y < kSmsLines; ++y) rowBorders_[static_cast<std::size_t>(y)] = palette[console.lineBackdrop[static_cast<std::size_t>(y)]];
  border_ = palette[SmsVdpBackdrop(console.video)];
}

quillon::Picture MasterSystemMachine::picture() const {
  if (console_->gameGear) {
    return {pixels_.data(), kGgScreenWidth, kGgScreenHeight, kGgScreenWidth, border_, nullptr};
  }
  return {pixels_.data(), kSmsLineWidth, kSmsLines, kSmsLineWidth, border_, rowBorders_.data()};
}

void MasterSystemMachine::reset() {
  // The console has no reset line to the Z80 (its reset button is read by
  // the game): this is a power cycle. The cartridge's RAM keeps its bytes.
  SmsPowerOn(*console_, sampleRate_);
}

std::span<const std::uint8_t> MasterSystemMachine::cartridge_ram() const {
  if (!console_->cartRamPresent) return {};
  return console_->cartRam;
}

std::vector<std::uint8_t> MasterSystemMachine::save_state() const { return SmsSaveState(*console_); }

bool MasterSystemMachine::load_state(std::span<const std::uint8_t> state, std::string& error) {
  return SmsLoadState(*console_, state, error);
}
