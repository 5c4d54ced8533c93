// The Master System / Game Gear driver: reads the image, makes the machine,
// and runs it a frame at a time with the keyboard standing in for the pads,
// presenting each picture framed as the program shows it.
#include "sms/sms_driver.h"

#include <cstdio>
#include <new>

#include "sms/sms.h"
#include "sound/sound.h"
#include "video/video.h"

namespace {

constexpr int kBackspace = 0x08;

bool Held(int key, int other = -1) { return host::IsKeyDown(key) || (other >= 0 && host::IsKeyDown(other)); }

struct PadKeys {
  int up, down, left, right, button1, button1Other, button2, button2Other;
};
constexpr PadKeys kPad1Keys = {host::VK_UP, host::VK_DOWN, host::VK_LEFT, host::VK_RIGHT,
                               'A',         host::VK_NUMPAD0 + 1, 'S', host::VK_F1 + 3};
// Pad 2 on the keys of the Genesis pad 2: T G F H for the directions, J and K
// for the buttons (the Genesis A and B).
constexpr PadKeys kPad2Keys = {'T', 'G', 'F', 'H', 'J', -1, 'K', -1};

std::uint32_t ReadPad(const PadKeys& keys) {
  std::uint32_t buttons = 0;
  auto press = [&buttons](bool held, std::uint32_t button) {
    if (held) buttons |= button;
  };
  press(Held(keys.up), quillon::kButtonUp);
  press(Held(keys.down), quillon::kButtonDown);
  press(Held(keys.left), quillon::kButtonLeft);
  press(Held(keys.right), quillon::kButtonRight);
  press(Held(keys.button1, keys.button1Other), quillon::kButtonA);
  press(Held(keys.button2, keys.button2Other), quillon::kButtonB);
  return buttons;
}

// Enter is the Master System's pause button and the Game Gear's Start;
// Backspace the Master System's reset button. The Game Gear has no pad 2.
quillon::Input ReadKeys(bool gameGear) {
  quillon::Input input;
  input.pads[0] = ReadPad(kPad1Keys);
  const bool enter = host::IsKeyDown(host::VK_RETURN);
  if (gameGear) {
    if (enter) input.pads[0] |= quillon::kButtonStart;
  } else {
    input.pads[1] = ReadPad(kPad2Keys);
    input.pause = enter;
    input.reset = host::IsKeyDown(kBackspace);
  }
  return input;
}

quillon::MachineOptions Options() {
  quillon::MachineOptions options;
  options.sampleRate = soundSettings.rate;
  return options;
}

}  // namespace

MasterSystemDriver::MasterSystemDriver(Console console) : console_(console) {}

bool MasterSystemDriver::LoadRom(const char* path) {
  machine_.reset();
  std::uint32_t size = 0;
  std::FILE* file = OpenImageFile(path, size);
  if (!file) return false;
  if (size > kSmsLargestImage || (!GetRomBuffer(size) && size != 0)) {
    std::fclose(file);
    ShowProgramMessage("Error Loading Rom");
    return false;
  }
  const bool read = size != 0 && std::fread(image_.data(), 1, size, file) == size;
  std::fclose(file);
  if (!read) {
    ShowProgramMessage("Error Reading File");
    return false;
  }
  const quillon::Console console =
      console_ == Console::GameGear ? quillon::Console::kGameGear : quillon::Console::kMasterSystem;
  std::string error;
  machine_ = quillon::CreateMachine(console, image_, Options(), error);
  if (!machine_) {
    ShowProgramMessage(error);
    return false;
  }
  machineRate_ = soundSettings.rate;
  return true;
}

std::uint8_t* MasterSystemDriver::GetRomBuffer(std::uint32_t size) {
  try {
    image_.assign(size, 0);
  } catch (const std::bad_alloc&) {
    image_.clear();
    return nullptr;
  }
  return image_.data();
}

void MasterSystemDriver::Reset() {
  if (machine_) machine_->reset();
}

void MasterSystemDriver::Run() {
  // A 32-cell Genesis game leaves the presenter in 256-column mode; this
  // console's frame (picture and border) is always 320 wide.
  columns256 = false;
  // After a failed load there is no machine: nothing to run.
  if (!machine_) return;

  const bool gameGear = console_ == Console::GameGear;
  std::vector<std::uint32_t> frame(static_cast<std::size_t>(kShownWidth) * kShownHeight);
  shell.running = true;
  FpsMeter meter;
  while (shell.running) {
    ServeOneMessage();
    if (!shell.running) break;

    if (soundSettings.rate != machineRate_) {
      // The sound rate was changed in the menu: the same machine, made anew
      // for the new rate.
      const std::vector<std::uint8_t> state = machine_->save_state();
      std::string error;
      if (auto remade = quillon::CreateMachine(machine_->console(), image_, Options(), error);
          remade && remade->load_state(state, error)) {
        machine_ = std::move(remade);
      }
      machineRate_ = soundSettings.rate;
    }

    machine_->set_input(ReadKeys(gameGear));
    machine_->run_frame();

    const quillon::Sound sound = machine_->sound();
    SoundWriteInterleaved(sound.samples, sound.frames);

    ComposeEightBitFrame(machine_->console(), machine_->picture(), frame.data());
    PresentColourFrame(frame.data());

    if (meter.FrameDone() && !shell.fullScreen) {
      char title[64];
      std::snprintf(title, sizeof title, "%s (%s) - %d FPS", kProgramCaption, gameGear ? "GG" : "SMS",
                    static_cast<int>(meter.fps));
      host::SetWindowTitle(shell.mainWindow, title);
    }
    host::FrameCompleted();
    host::Sleep(0);
  }
}
