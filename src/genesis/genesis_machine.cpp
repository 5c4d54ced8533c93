// The Genesis as the front ends drive it (quillon::Machine): a console made
// from an image in memory, run a frame at a time, its picture turned into
// 0x00RRGGBB rows and its sound interleaved.
#include <algorithm>
#include <new>

#include "genesis/genesis.h"

namespace {

using quillon::Machine;

// One of the console's 68000s, as the debugger drives it.
class GenesisDebugCpu final : public quillon::DebugCpu {
 public:
  // tracedUnit is null when no SegaCD unit's accesses go with this CPU. In that case
  // trace_accesses changes nothing and reports false.
  GenesisDebugCpu(const char* name, M68k* cpu, SegaCd* tracedUnit) : name_(name), cpu_(cpu), unit_(tracedUnit) {}
  const char* name() const override { return name_; }
  M68kContext& registers() override { return *m68k_live_context(*cpu_); }
  std::uint32_t peek_word(std::uint32_t address) override { return m68k_peek_word(*cpu_, address); }
  std::uint32_t run(std::uint32_t cycles) override { return m68k_run(*cpu_, cycles); }
  std::uint32_t interrupt(std::int32_t level, std::int32_t vector) override {
    return m68k_interrupt(*cpu_, level, vector);
  }
  void service_interrupts() override { m68k_service_interrupts(*cpu_); }
  // The main 68000 is built with no unit, so for it this returns false. For the SegaCD 68000 it
  // sets the unit's flag and reports true.
  bool trace_accesses(bool on) override {
    if (!unit_) return false;
    unit_->traceAccesses = on;
    return true;
  }

 private:
  const char* name_;
  M68k* cpu_;
  SegaCd* unit_;  // the SegaCD unit whose accesses this CPU's trace tells, or none
};

class GenesisMachine final : public Machine {
  // Each row in pixels_ starts kPitch entries after the one before, even when VdpPictureColumns
  // reports fewer columns.
  static constexpr int kPitch = 320;  // the widest picture

 public:
  // The fields are built in declaration order. console_ comes first, so it already holds the
  // console when mainCpu_ and subCpu_ read its CPUs. Moving those fields above console_ would make
  // them read an empty pointer.
  explicit GenesisMachine(std::unique_ptr<GenesisConsole> console)
      : console_(std::move(console)),
        mainCpu_("Genesis 68k", console_->main.get(), nullptr),
        subCpu_("SegaCD 68k", console_->segaCd.cpu.get(), &console_->segaCd),
        pixels_(static_cast<std::size_t>(kPitch) * kVdpMaxPictureRows, 0) {
    // Until the first drawn frame, picture_ points at the all-zero buffer.
    picture_ = {pixels_.data(), kPitch, kVdpActiveLines, kPitch, 0};
  }

  quillon::Console console() const override { return quillon::Console::kGenesis; }

  void set_input(const quillon::Input& input) override {
    // Both ports are rewritten on every call. Each gets its button word and its extra nibble (Z Y
    // X Mode) from the same button set.
    for (int port = 0; port < 2; ++port) {
      console_->pads[port].word = PadWordFromButtons(input.pads[port]);
      console_->pads[port].extra = PadExtraFromButtons(input.pads[port]);
    }
  }

  // The picture is refreshed only while drawing is on, so with drawing off picture() keeps
  // returning the last drawn frame. Sound is taken every frame either way.
  void run_frame() override {
    GenesisRunFrame(*console_);
    if (console_->drawing) TakePicture();
    TakeSound();
  }

  void set_drawing(bool draw) override { console_->drawing = draw; }
  void set_whole_frame_drawing(bool whole) override { console_->wholeFrameDrawing = whole; }
  quillon::Picture picture() const override { return picture_; }
  quillon::Sound sound() const override { return {samples_, soundFrames_}; }

  // The reset button: the 68000 starts again from its vectors, the Z80 and
  // the FM chip are held in reset, the video processor's latches and pending
  // interrupts clear. Memories, registers of the video processor and the
  // SegaCD unit stay.
  void reset() override {
    GenesisConsole& c = *console_;
    m68k_reset(*c.main);
    z80_reset_cpu(c.z80);
    c.z80Reset = 1;
    c.z80BusGranted = 1;
    Ym2612Reset(c.sound.fm);
    VdpReset(c.vdp);
  }

  std::uint64_t frame_count() const override { return console_->frameNumber; }

  std::vector<std::uint8_t> save_state() const override { return GenesisSaveState(*console_); }
  bool load_state(std::span<const std::uint8_t> state, std::string& error) override {
    return GenesisLoadState(*console_, state, error);
  }

  // This is an empty span when the header declares no cartridge RAM, so callers can test its size
  // alone.
  std::span<const std::uint8_t> cartridge_ram() const override {
    const CartridgeRam& ram = console_->cartRam;
    return ram.present ? std::span<const std::uint8_t>(ram.bytes, ram.size) : std::span<const std::uint8_t>();
  }
  // The count also rises when a loaded state replaces the RAM's content with different bytes.
  std::uint64_t cartridge_ram_writes() const override { return console_->cartRam.writes; }

  std::span<const std::uint8_t> segacd_backup() const override {
    const SegaCd& unit = console_->segaCd;
    // This spans the whole backup array when a BIOS is present, and is empty otherwise.
    return unit.hasBios ? std::span<const std::uint8_t>(unit.backupRam) : std::span<const std::uint8_t>();
  }
  std::uint64_t segacd_backup_writes() const override { return console_->segaCd.backupWrites; }

  std::string game_name() const override { return GenesisGameName(*console_); }

  // Index 0 is the main 68000 and index 1 the SegaCD one. Any other index gives null.
  int debug_cpu_count() const override { return 2; }
  quillon::DebugCpu* debug_cpu(int index) override {
    if (index == 0) return &mainCpu_;
    if (index == 1) return &subCpu_;
    return nullptr;
  }

  // The console's messages come first, then the unit's. Both sources end up empty, so each message
  // is returned once.
  std::vector<std::string> take_messages() override {
    std::vector<std::string> messages = std::move(console_->messages);
    std::vector<std::string>& unit = console_->segaCd.messages;
    if (messages.empty()) {
      // When the console had no messages, the unit's vector is taken whole instead of being moved
      // element by element.
      messages = std::move(unit);
    } else {
      messages.insert(messages.end(), std::make_move_iterator(unit.begin()), std::make_move_iterator(unit.end()));
    }
    // A vector that has been moved from is valid but unspecified, so clear() guarantees both lists
    // are empty before the next frame.
    console_->messages.clear();
    unit.clear();
    return messages;
  }

  GenesisConsole& genesis() { return *console_; }

 private:
  void TakePicture() {
    const Vdp& vdp = console_->vdp;
    // Width and height follow the video processor's current mode and can change between frames,
    // while the pitch stays kPitch.
    picture_.width = VdpPictureColumns(vdp);
    picture_.height = VdpPictureRows(vdp);
    VdpPicture(vdp, pixels_.data(), picture_.pitch);
    // A television shows the backdrop colour around the picture.
    picture_.border = VdpCramColour(vdp.cram[vdp.state.registers[7] & 0x3F]);
  }

  void TakeSound() {
    const GenesisSound& sound = console_->sound;
    // samples_ holds kGenesisSoundBufferSamples stereo frames, so samplesPerFrame must not exceed
    // that. Left samples go to even slots and right to odd: frame 3 lands in samples_[6] and
    // samples_[7].
    soundFrames_ = sound.samplesPerFrame;
    for (int i = 0; i < soundFrames_; ++i) {
      samples_[2 * i] = sound.left[i];
      samples_[2 * i + 1] = sound.right[i];
    }
  }

  std::unique_ptr<GenesisConsole> console_;
  GenesisDebugCpu mainCpu_;
  GenesisDebugCpu subCpu_;
  std::vector<std::uint32_t> pixels_;
  quillon::Picture picture_;
  // Interleaved left/right pairs; only the first soundFrames_ pairs are current.
  std::int16_t samples_[2 * kGenesisSoundBufferSamples] = {};
  int soundFrames_ = 0;
};

}  // namespace

// The steps run in order: check the rate, decode the image, allocate the console, start it. The
// function returns null at the first step that fails.
std::unique_ptr<Machine> CreateGenesisMachine(std::span<const std::uint8_t> file,
                                              const quillon::MachineOptions& options, std::string& error) {
  if (options.sampleRate < kGenesisSoundLowestRate || options.sampleRate > kGenesisSoundHighestRate) {
    error = "the sound rate " + std::to_string(options.sampleRate) + " Hz is not one the Genesis can be made at (" +
            std::to_string(kGenesisSoundLowestRate) + " to " + std::to_string(kGenesisSoundHighestRate) + " Hz)";
    return nullptr;
  }
  std::vector<std::uint8_t> image;
  if (!GenesisDecodeImage(file, image, error)) return nullptr;
  // With nothrow new, a failed allocation becomes an error message instead of an exception.
  std::unique_ptr<GenesisConsole> console(new (std::nothrow) GenesisConsole());
  if (!console) {
    error = "no memory for a Genesis";
    return nullptr;
  }
  // On failure the unique_ptr frees the half-started console as the function returns.
  if (!GenesisStart(*console, image, options, error)) return nullptr;
  return std::make_unique<GenesisMachine>(std::move(console));
}

// Gives null for any Machine that is not a GenesisMachine, so callers can pass any machine.
GenesisConsole* GenesisConsoleOf(Machine& machine) {
  auto* genesis = dynamic_cast<GenesisMachine*>(&machine);
  return genesis ? &genesis->genesis() : nullptr;
}
