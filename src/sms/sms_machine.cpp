// The Master System / Game Gear as a machine the front ends drive: power-on,
// a frame at a time with the pads' state, the frame's picture in colours and
// its sound in stereo. The Game Gear differs in its colours, its screen (a
// window of the picture), its Start button and its own ports.
#include <algorithm>

#include "cpu/z80/z80.h"

#include "sms/sms.h"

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
      stereo_(static_cast<std::size_t>(2 * samplesPerFrame_), 0),
      picture_(gameGear ? kGgScreenWidth : kSmsLineWidth, gameGear ? kGgScreenHeight : kSmsLines) {
  SmsConsole& console = *console_;
  console.image.assign(image.begin(), image.end());
  console.gameGear = gameGear;
  // Battery-backed RAM as the front end kept it; what it lacks reads as a
  // fresh RAM's zeros.
  const std::size_t kept = std::min<std::size_t>(options.cartridgeRam.size(), kSmsCartRamSize);
  std::copy_n(options.cartridgeRam.begin(), kept, console.cartRam.begin());
  console.cartRamPresent = kept > 0;
  SmsPowerOn(console, sampleRate_);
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
    picture_.Update(console.lines.data() + kGgScreenTop * kSmsLineWidth + kGgScreenLeft, kSmsLineWidth, palette,
                    kSmsColours);
    border_ = 0;  // the Game Gear's screen sits in its black case
    return;
  }
  picture_.Update(console.lines.data(), kSmsLineWidth, palette, kSmsColours);
  for (std::size_t y = 0; y < kSmsLines; ++y) rowBorders_[y] = palette[console.lineBackdrop[y]];
  border_ = palette[SmsVdpBackdrop(console.video)];
}

quillon::Picture MasterSystemMachine::picture() const {
  const int width = picture_.width();
  return {picture_.pixels(), width, picture_.height(), width, border_,
          console_->gameGear ? nullptr : rowBorders_.data()};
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
