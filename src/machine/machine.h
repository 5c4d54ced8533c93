// One emulated console, as every front end (the desktop, the headless runner,
// the libretro core, tests) drives it: created from an image in memory, run a
// frame at a time, fed the pads' state, and asked for the frame's picture and
// sound. A machine owns all of its state; two machines in one process share
// nothing. Nothing here touches files, windows, sound devices or the terminal,
// and nothing here ends the process: errors are returned as text.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct M68kContext;

namespace quillon {

enum class Console { kGenesis, kMasterSystem, kGameGear, kSg1000 };

// Buttons of one pad, a bit each, 1 = held. The Master System's and the
// SG-1000's buttons 1 and 2 are kButtonA and kButtonB; the Game Gear's Start
// is kButtonStart.
enum PadButton : std::uint32_t {
  kButtonUp = 1u << 0,
  kButtonDown = 1u << 1,
  kButtonLeft = 1u << 2,
  kButtonRight = 1u << 3,
  kButtonA = 1u << 4,
  kButtonB = 1u << 5,
  kButtonC = 1u << 6,
  kButtonStart = 1u << 7,
  kButtonX = 1u << 8,
  kButtonY = 1u << 9,
  kButtonZ = 1u << 10,
  kButtonMode = 1u << 11,
};

// What the player holds during the next frame.
struct Input {
  std::uint32_t pads[2] = {0, 0};  // ports 1 and 2
  bool pause = false;              // the Master System's pause button (NMI on its press)
  bool reset = false;              // the Master System's / SG-1000's reset button
};

struct MachineOptions {
  int sampleRate = 22050;       // sound is handed out at this rate, in stereo
  bool sixButtonPads = false;   // Genesis: both ports carry 6-button pads
  int region = -1;              // Genesis: a version byte replacing the header's, or -1
  // Genesis: the SegaCD BIOS image (empty: none) and the backup memory's
  // content (empty: a fresh one).
  std::vector<std::uint8_t> segaCdBios;
  std::vector<std::uint8_t> segaCdBackup;
  // Battery-backed cartridge RAM as last stored (empty or short: the rest as a
  // fresh one holds it: 0xFF on the Genesis, 0x00 on the Master System).
  std::vector<std::uint8_t> cartridgeRam;
};

// The frame's picture: rows of 0x00RRGGBB pixels, the console's own picture
// only (no border), e.g. 320 x 224, 256 x 224, 320 x 448 (double-height
// interlace), 256 x 192 (Master System, SG-1000), 160 x 144 (Game Gear).
struct Picture {
  const std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0;            // pixels from one row to the next
  std::uint32_t border = 0; // the colour a television shows around the picture
  // Where the border follows the picture line by line (the Master System's
  // and the SG-1000's, whose chips draw it with each line): the colour beside
  // each row, `height` entries. Null: `border` beside every row.
  const std::uint32_t* rowBorders = nullptr;
};

// The frame's sound: interleaved left/right 16-bit samples at the rate asked for.
struct Sound {
  const std::int16_t* samples = nullptr;
  int frames = 0;  // sample pairs
};

// One 68000 of a machine, as the debugger drives it between frames.
class DebugCpu {
 public:
  virtual ~DebugCpu() = default;
  virtual const char* name() const = 0;
  // The live register record (read and written between runs).
  virtual M68kContext& registers() = 0;
  // The instruction word at an address, or 0xFFFFFFFF where nothing is mapped.
  virtual std::uint32_t peek_word(std::uint32_t address) = 0;
  // Runs whole instructions for at least the cycles (1: one instruction);
  // the interpreter's result code.
  virtual std::uint32_t run(std::uint32_t cycles) = 0;
  virtual std::uint32_t interrupt(std::int32_t level, std::int32_t vector) = 0;
  virtual void service_interrupts() = 0;
  // Tells every memory access this CPU makes among the machine's messages
  // (on) or only what is unusual (off); false when this CPU has no such
  // trace (the Genesis's SegaCD sub-CPU has one).
  virtual bool trace_accesses(bool /*on*/) { return false; }
};

class Machine {
 public:
  virtual ~Machine() = default;
  virtual Console console() const = 0;

  virtual void set_input(const Input& input) = 0;
  // Runs one frame (262 lines) and returns; the picture and sound of that
  // frame stay available until the next call.
  virtual void run_frame() = 0;
  // Whether run_frame draws the picture (frame skip leaves the last one).
  virtual void set_drawing(bool draw) = 0;
  // Genesis: the picture is drawn once the frame is over, from the state the
  // video processor has then, instead of line by line (the "Simple" drawing
  // option). Other consoles ignore it.
  virtual void set_whole_frame_drawing(bool /*whole*/) {}
  virtual Picture picture() const = 0;
  virtual Sound sound() const = 0;
  // The console's reset button (Genesis) or power cycle where it has none.
  virtual void reset() = 0;
  // Frames run since creation (a loaded state brings its own count).
  virtual std::uint64_t frame_count() const = 0;

  // The whole machine state, versioned. load_state checks the whole buffer
  // before anything changes; on failure the machine is untouched and error
  // says why.
  virtual std::vector<std::uint8_t> save_state() const = 0;
  virtual bool load_state(std::span<const std::uint8_t> state, std::string& error) = 0;

  // Battery-backed cartridge RAM (empty when the cartridge has none; on the
  // Master System, whose cartridges do not tell, until the game first pages
  // it in or it came with the options), and a counter that changes whenever
  // the game writes it (or a loaded state replaces it).
  virtual std::span<const std::uint8_t> cartridge_ram() const = 0;
  virtual std::uint64_t cartridge_ram_writes() const = 0;

  // The SegaCD unit's backup memory (Genesis with a BIOS; else empty) and a
  // counter that changes whenever it is written.
  virtual std::span<const std::uint8_t> segacd_backup() const { return {}; }
  virtual std::uint64_t segacd_backup_writes() const { return 0; }

  // The game's name as its header gives it (Genesis), or empty.
  virtual std::string game_name() const { return {}; }

  // The 68000s the debugger works on (Genesis: the main CPU, then the SegaCD
  // sub-CPU); none on the 8-bit consoles.
  virtual int debug_cpu_count() const { return 0; }
  virtual DebugCpu* debug_cpu(int /*index*/) { return nullptr; }

  // Things the machine noticed that the user should hear of (e.g. a sound
  // chip that could not be set up, an unmapped register the SegaCD BIOS
  // touched), taken once.
  virtual std::vector<std::string> take_messages() = 0;
};

// Creates the machine for an image already read into memory (for the
// Genesis: plain or .SMD layout, told by its header). Null with the reason in
// error when the image cannot run (empty, too large, a reset vector the CPU
// cannot start from...).
std::unique_ptr<Machine> CreateMachine(Console console, std::span<const std::uint8_t> image,
                                       const MachineOptions& options, std::string& error);

}  // namespace quillon
