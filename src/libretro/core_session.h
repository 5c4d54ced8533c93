// The libretro core's own parts: which console an image is for, how a
// libretro joypad maps onto each console's pad, and the session that holds
// the loaded game's machine between the front end's calls. The C entry points
// (entry_points.cpp) only translate between these and libretro.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "libretro/libretro.h"
#include "machine/machine.h"

namespace quillon::libretro {

// The console a file is for, told by its extension (case does not matter):
// .bin .md .gen .smd the Genesis, .sms the Master System, .gg the Game Gear,
// .sg .sc the SG-1000. None for any other name.
std::optional<Console> ConsoleForPath(std::string_view path);

// The extensions above as the front end's list wants them ("bin|md|...").
extern const char kValidExtensions[];

// The console's buttons read from one libretro joypad.
std::uint32_t ReadPad(Console console, bool sixButtons, retro_input_state_t state, unsigned port);
// What the Start and Select buttons of either pad press on the console
// itself (the Master System's pause and reset buttons, the SG-1000's reset).
void ReadConsoleButtons(Console console, retro_input_state_t state, const bool connected[2], Input& input);
// The front end's names for each button, ended by an entry with a null
// description.
std::vector<retro_input_descriptor> InputDescriptors(Console console, bool sixButtons);

// The picture's size and shape as the front end is told of it.
struct Geometry {
  unsigned width = 0, height = 0;
  float aspect = 0;
};
// The largest picture each console draws, which the front end sizes its
// buffers by.
Geometry LargestPicture(Console console);
// The picture a console shows most: 320 x 224, 256 x 192, 160 x 144.
Geometry FirstPicture(Console console);
// A picture's size with the shape a television (or the Game Gear's screen)
// gives it.
Geometry GeometryOf(Console console, int width, int height);

// One loaded game.
class Session {
 public:
  // Sound rate every console's machine is made at: within each machine's
  // range, a whole number of samples a frame (735).
  static constexpr int kSampleRate = 44100;
  static constexpr double kFramesPerSecond = 60.0;

  // Null with the reason in error when the image cannot run.
  static std::unique_ptr<Session> Load(Console console, std::span<const std::uint8_t> image, bool sixButtons,
                                       std::string& error);

  Console console() const { return console_; }
  bool six_buttons() const { return options_.sixButtonPads; }
  Machine& machine() { return *machine_; }

  // Runs a frame with the input; the machine's picture and sound are then
  // the frame's.
  void run_frame(const Input& input);
  void reset();

  // States: the machine's whole state inside a frame of fixed size, so a
  // front end can size its buffers once per game.
  std::size_t state_size() const { return stateSize_; }
  bool save_state(std::span<std::uint8_t> out);
  bool load_state(std::span<const std::uint8_t> in, std::string& error);

  // The battery-backed cartridge RAM as the front end reads and writes it
  // (its .srm file). Empty when the game has none.
  std::span<std::uint8_t> save_ram() { return saveRam_; }

  std::vector<std::string> take_messages() { return machine_->take_messages(); }

 private:
  Session() = default;
  // Until the first frame the front end may have written the .srm it keeps
  // into save_ram(): the machine is then made again with that content.
  bool take_loaded_save_ram(std::string& error);
  // Copies the machine's cartridge RAM into save_ram() when the game (or a
  // loaded state) changed it.
  void follow_save_ram();

  Console console_ = Console::kGenesis;
  std::vector<std::uint8_t> image_;
  MachineOptions options_;
  std::unique_ptr<Machine> machine_;
  bool started_ = false;  // a frame ran, a state was loaded or the game reset
  std::vector<std::uint8_t> saveRam_;
  std::vector<std::uint8_t> saveRamAsMade_;  // its content when the machine was made
  std::uint64_t saveRamWrites_ = 0;
  std::size_t stateSize_ = 0;
};

}  // namespace quillon::libretro
