// The SG-1000 console driver of the shell: a thin frame loop around an
// Sg1000Machine (keys in, picture framed and presented, sound to the stream,
// the title), kept until the front ends drive machines themselves.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "machine/machine.h"
#include "shell/shell.h"

class Sg1000Driver : public ConsoleDriver {
 public:
  Sg1000Driver() = default;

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
  std::vector<std::uint8_t> image_;
  std::unique_ptr<quillon::Machine> machine_;
  int machineRate_ = 0;  // the sound rate the machine was made for
};
