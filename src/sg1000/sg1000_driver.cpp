// The SG-1000 driver: reads the image, makes the machine, and runs it a frame
// at a time with the keypad standing in for the pad, presenting each picture
// framed as the program shows it.
#include "sg1000/sg1000_driver.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "sg1000/sg1000.h"
#include "sound/sound.h"
#include "video/video.h"

namespace {

// The keys of the pad: the numeric keypad, and beside it the cursor keys and
// A, S for the buttons; numeric keypad 0 is the reset button.
struct PadKey {
  std::uint32_t button;
  int key;
  int secondKey;
};
constexpr PadKey kPadKeys[] = {
    {quillon::kButtonUp, host::VK_NUMPAD0 + 8, host::VK_UP},
    {quillon::kButtonDown, host::VK_NUMPAD0 + 2, host::VK_DOWN},
    {quillon::kButtonLeft, host::VK_NUMPAD0 + 4, host::VK_LEFT},
    {quillon::kButtonRight, host::VK_NUMPAD0 + 6, host::VK_RIGHT},
    {quillon::kButtonA, host::VK_NUMPAD0 + 7, 'A'},
    {quillon::kButtonB, host::VK_NUMPAD0 + 9, 'S'},
};
constexpr int kResetKey = host::VK_NUMPAD0;

quillon::Input ReadKeypad() {
  quillon::Input input;
  for (const PadKey& k : kPadKeys) {
    if (host::IsKeyDown(k.key) || host::IsKeyDown(k.secondKey)) input.pads[0] |= k.button;
  }
  input.reset = host::IsKeyDown(kResetKey);
  return input;
}

quillon::MachineOptions Options() {
  quillon::MachineOptions options;
  options.sampleRate = soundSettings.rate;
  return options;
}

}  // namespace

bool Sg1000Driver::LoadRom(const char* path) {
  machine_.reset();
  std::uint32_t size = 0;
  std::FILE* file = OpenImageFile(path, size);
  if (!file) return false;
  // One byte more than a cartridge can hold is enough to refuse the image.
  const std::uint32_t wanted = std::min<std::uint32_t>(size, kSgImageWindow + 1);
  const bool read = wanted != 0 && GetRomBuffer(wanted) && std::fread(image_.data(), 1, wanted, file) == wanted;
  std::fclose(file);
  if (!read) {
    ShowProgramMessage("Error Reading File");
    return false;
  }
  std::string error;
  machine_ = quillon::CreateMachine(quillon::Console::kSg1000, image_, Options(), error);
  if (!machine_) {
    ShowProgramMessage(error);
    return false;
  }
  machineRate_ = soundSettings.rate;
  return true;
}

std::uint8_t* Sg1000Driver::GetRomBuffer(std::uint32_t size) {
  try {
    image_.assign(size, 0);
  } catch (const std::bad_alloc&) {
    image_.clear();
    return nullptr;
  }
  return image_.data();
}

void Sg1000Driver::Reset() {
  if (machine_) machine_->reset();
}

void Sg1000Driver::Run() {
  // A 32-cell Genesis game leaves the presenter in 256-column mode; this
  // console's picture is always 320 wide.
  columns256 = false;
  // After a failed load there is no machine: nothing to run.
  if (!machine_) return;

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
      if (auto remade = quillon::CreateMachine(quillon::Console::kSg1000, image_, Options(), error);
          remade && remade->load_state(state, error)) {
        machine_ = std::move(remade);
      }
      machineRate_ = soundSettings.rate;
    }

    machine_->set_input(ReadKeypad());
    machine_->run_frame();
    const quillon::Sound sound = machine_->sound();
    SoundWriteInterleaved(sound.samples, sound.frames);
    // Every frame is presented; on frames the chip does not draw, the last
    // drawn picture is shown again.
    ComposeEightBitFrame(quillon::Console::kSg1000, machine_->picture(), frame.data());
    PresentColourFrame(frame.data());

    if (meter.FrameDone() && !shell.fullScreen) {
      char title[128];
      std::snprintf(title, sizeof title, "%s (SG1000) - %d FPS", kProgramCaption, static_cast<int>(meter.fps));
      host::SetWindowTitle(shell.mainWindow, title);
    }
    host::Sleep(0);
    host::FrameCompleted();
  }
}
