// A machine standing in for the consoles in front-end tests: it runs no
// program, but its picture, sound, state and cartridge RAM follow its frames
// in ways a test can predict, and it records what it was given.
#pragma once

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "debugger/debugger.h"
#include "frontend/frontend.h"
#include "machine/machine.h"

class FakeMachine : public quillon::Machine {
 public:
  FakeMachine(quillon::Console kind, std::span<const std::uint8_t> bytes, const quillon::MachineOptions& given)
      : image(bytes.begin(), bytes.end()), options(given), console_(kind) {
    const bool eightBit = kind != quillon::Console::kGenesis;
    width = kind == quillon::Console::kGameGear ? 160 : eightBit ? 256 : 320;
    height = kind == quillon::Console::kGameGear ? 144 : eightBit ? 192 : 224;
    if (!options.cartridgeRam.empty() || ramSize) {
      ram.assign(std::max<std::size_t>(ramSize, options.cartridgeRam.size()), 0xFF);
      std::copy(options.cartridgeRam.begin(), options.cartridgeRam.end(), ram.begin());
    }
    if (!options.segaCdBios.empty()) backup = options.segaCdBackup;
    Draw();
  }

  // ---- what a test sets
  static inline std::size_t ramSize = 0;  // cartridge RAM of machines made from now on (0: as the file)
  // Called at the end of every frame (e.g. to write cartridge RAM).
  std::function<void(FakeMachine&)> onFrame;
  std::vector<std::string> messages;
  int width = 320, height = 224;

  // ---- what a test reads
  quillon::Console console() const override { return console_; }
  std::vector<std::uint8_t> image;
  quillon::MachineOptions options;
  std::vector<quillon::Input> inputs;  // one per frame run
  std::vector<bool> drawing;           // whether each frame was drawn
  int resets = 0;

  // The frame counter decides everything the machine shows: the pixel at
  // (x, y) of frame n is x + y * 1000 + n * 1000000 (while drawn), the
  // frame's sound is 4 pairs of (n, -n).
  void set_input(const quillon::Input& input) override { input_ = input; }
  void run_frame() override {
    inputs.push_back(input_);
    drawing.push_back(draw_);
    ++frames_;
    sound_.assign(8, 0);
    for (int i = 0; i < 4; ++i) {
      sound_[2 * i] = static_cast<std::int16_t>(frames_);
      sound_[2 * i + 1] = static_cast<std::int16_t>(-static_cast<int>(frames_));
    }
    if (draw_) Draw();
    if (onFrame) onFrame(*this);
  }
  void set_drawing(bool draw) override { draw_ = draw; }
  quillon::Picture picture() const override {
    quillon::Picture p;
    p.pixels = pixels_.data();
    p.width = width;
    p.height = height;
    p.pitch = width;
    p.border = 0x123456;
    return p;
  }
  quillon::Sound sound() const override { return {sound_.data(), static_cast<int>(sound_.size() / 2)}; }
  void reset() override { ++resets; }
  std::uint64_t frame_count() const override { return frames_; }

  // The state: "FAKE", the frame count, the cartridge RAM.
  std::vector<std::uint8_t> save_state() const override {
    std::vector<std::uint8_t> state = {'F', 'A', 'K', 'E'};
    for (int i = 0; i < 8; ++i) state.push_back(static_cast<std::uint8_t>(frames_ >> (8 * i)));
    state.insert(state.end(), ram.begin(), ram.end());
    return state;
  }
  bool load_state(std::span<const std::uint8_t> state, std::string& error) override {
    if (state.size() != 12 + ram.size() || std::memcmp(state.data(), "FAKE", 4) != 0) {
      error = "not a state of this machine";
      return false;
    }
    frames_ = 0;
    for (int i = 0; i < 8; ++i) frames_ |= static_cast<std::uint64_t>(state[4 + i]) << (8 * i);
    std::copy(state.begin() + 12, state.end(), ram.begin());
    ++ramWrites_;
    Draw();
    return true;
  }

  std::vector<std::uint8_t> ram;
  std::vector<std::uint8_t> backup;
  void WriteRam(std::size_t at, std::uint8_t value) {
    ram.at(at) = value;
    ++ramWrites_;
  }
  std::span<const std::uint8_t> cartridge_ram() const override { return ram; }
  std::uint64_t cartridge_ram_writes() const override { return ramWrites_; }
  std::span<const std::uint8_t> segacd_backup() const override { return backup; }
  std::uint64_t segacd_backup_writes() const override { return 0; }

  std::vector<std::string> take_messages() override { return std::exchange(messages, {}); }

 private:
  void Draw() {
    pixels_.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        pixels_[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint32_t>(x + y * 1000 + frames_ * 1000000);
      }
    }
  }

  quillon::Console console_;
  quillon::Input input_;
  bool draw_ = true;
  std::uint64_t frames_ = 0;
  std::uint64_t ramWrites_ = 0;
  std::vector<std::uint32_t> pixels_;
  std::vector<std::int16_t> sound_;
};

// A machine that forwards to a fake one the factory keeps, so that a test
// can look at it after the front end has let it go.
class SharedFake : public quillon::Machine {
 public:
  explicit SharedFake(std::shared_ptr<FakeMachine> fake) : fake_(std::move(fake)) {}
  quillon::Console console() const override { return fake_->console(); }
  void set_input(const quillon::Input& input) override { fake_->set_input(input); }
  void run_frame() override { fake_->run_frame(); }
  void set_drawing(bool draw) override { fake_->set_drawing(draw); }
  quillon::Picture picture() const override { return fake_->picture(); }
  quillon::Sound sound() const override { return fake_->sound(); }
  void reset() override { fake_->reset(); }
  std::uint64_t frame_count() const override { return fake_->frame_count(); }
  std::vector<std::uint8_t> save_state() const override { return fake_->save_state(); }
  bool load_state(std::span<const std::uint8_t> state, std::string& error) override {
    return fake_->load_state(state, error);
  }
  std::span<const std::uint8_t> cartridge_ram() const override { return fake_->cartridge_ram(); }
  std::uint64_t cartridge_ram_writes() const override { return fake_->cartridge_ram_writes(); }
  std::span<const std::uint8_t> segacd_backup() const override { return fake_->segacd_backup(); }
  std::vector<std::string> take_messages() override { return fake_->take_messages(); }

 private:
  std::shared_ptr<FakeMachine> fake_;
};

// Makes fake machines and keeps the last one; an image whose first byte is
// 0xEE cannot run.
struct FakeFactory {
  std::shared_ptr<FakeMachine> last;
  int made = 0;
  std::function<void(FakeMachine&)> setUp;  // applied to every machine made

  quillon::frontend::MachineFactory Make() {
    return [this](quillon::Console console, std::span<const std::uint8_t> image,
                  const quillon::MachineOptions& options, std::string& error) -> std::unique_ptr<quillon::Machine> {
      if (!image.empty() && image[0] == 0xEE) {
        error = "this image cannot start";
        return nullptr;
      }
      last = std::make_shared<FakeMachine>(console, image, options);
      if (setUp) setUp(*last);
      ++made;
      return std::make_unique<SharedFake>(last);
    };
  }
};

// Collects what the user was told.
struct RecordingReporter : quillon::frontend::Reporter {
  struct Shown {
    std::string text, caption;
  };
  std::vector<Shown> shown;
  void Show(const std::string& text, const std::string& caption) override { shown.push_back({text, caption}); }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const Shown& s : shown) texts.push_back(s.text);
    return texts;
  }
};

// The text console, kept for inspection, with its input from a string (at
// its end the console reads "q" and Enter for ever).
struct CapturingConsole : DebugConsole {
  std::string output, input;
  std::size_t read = 0;
  bool endToggle = false;
  bool Write(const char* text, std::size_t length) override {
    output.append(text, length);
    return true;
  }
  int ReadKey() override {
    if (read < input.size()) return static_cast<unsigned char>(input[read++]);
    endToggle = !endToggle;
    return endToggle ? 'q' : '\n';
  }
};
