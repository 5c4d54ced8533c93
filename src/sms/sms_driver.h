// The Master System / Game Gear console driver of the shell: a thin frame
// loop around a MasterSystemMachine (keys in, picture framed and presented,
// sound to the stream, the title), kept until the front ends drive machines
// themselves.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "machine/machine.h"
#include "shell/shell.h"

class MasterSystemDriver : public ConsoleDriver {
 public:
  enum class Console { MasterSystem, GameGear };
  explicit MasterSystemDriver(Console console = Console::MasterSystem);

  bool Init() override { return true; }
  // Reads the image and makes the machine for it; false after a message box.
  bool LoadRom(const char* path) override;
  // A power cycle of the machine.
  void Reset() override;
  void Run() override;
  std::uint8_t* GetRomBuffer(std::uint32_t size) override;
  std::int8_t GetBorderWidth() override { return 0; }

  // The machine the last successful LoadRom made, or null.
  quillon::Machine* machine() { return machine_.get(); }

 private:
  Console console_;
  std::vector<std::uint8_t> image_;
  std::unique_ptr<quillon::Machine> machine_;
  int machineRate_ = 0;  // the sound rate the machine was made for
};
