// The loaded game: its machine, the cartridge RAM the front end keeps in its
// .srm file, and states in buffers of one size for the whole game.
#include <algorithm>
#include <cstring>
#include <new>

#include "libretro/core_session.h"

namespace quillon::libretro {

namespace {

// A state as the front end stores it: the machine's state after its length
// (u32, little-endian), then zeros up to the game's state size.
constexpr std::size_t kStateHeader = 4;

// The Master System's cartridges do not tell whether they carry RAM; a
// cartridge's battery-backed RAM is at most two 16 KB banks, so the front end
// keeps that much for every game. The machine starts with it only when the
// front end's copy holds something.
constexpr std::size_t kEightBitCartridgeRam = 32 * 1024;

}  // namespace

std::unique_ptr<Session> Session::Load(Console console, std::span<const std::uint8_t> image, bool sixButtons,
                                       std::string& error) {
  try {
    std::unique_ptr<Session> session(new Session());
    session->console_ = console;
    session->options_.sampleRate = kSampleRate;
    session->options_.sixButtonPads = sixButtons;
    session->machine_ = CreateMachine(console, image, session->options_, error);
    if (!session->machine_) return nullptr;
    session->image_.assign(image.begin(), image.end());

    const std::span<const std::uint8_t> ram = session->machine_->cartridge_ram();
    if (!ram.empty()) {
      session->saveRam_.assign(ram.begin(), ram.end());
    } else if (console == Console::kMasterSystem || console == Console::kGameGear) {
      session->saveRam_.assign(kEightBitCartridgeRam, 0x00);
    }
    session->saveRamAsMade_ = session->saveRam_;
    session->saveRamWrites_ = session->machine_->cartridge_ram_writes();

    // A machine's state keeps its size while the game runs; the margin
    // covers any part that might grow.
    const std::size_t made = session->machine_->save_state().size();
    session->stateSize_ = kStateHeader + made + made / 4 + 4096;
    return session;
  } catch (const std::bad_alloc&) {
    error = "There is not enough memory for the game";
    return nullptr;
  }
}

bool Session::take_loaded_save_ram(std::string& error) {
  if (started_) return true;
  started_ = true;
  if (saveRam_ != saveRamAsMade_) {
    MachineOptions options = options_;
    options.cartridgeRam = saveRam_;
    std::unique_ptr<Machine> remade = CreateMachine(console_, image_, options, error);
    if (!remade) return false;
    machine_ = std::move(remade);
    saveRamWrites_ = machine_->cartridge_ram_writes();
  }
  // The machine holds its own copy of the image.
  image_.clear();
  image_.shrink_to_fit();
  return true;
}

void Session::follow_save_ram() {
  const std::uint64_t writes = machine_->cartridge_ram_writes();
  if (writes == saveRamWrites_) return;
  saveRamWrites_ = writes;
  const std::span<const std::uint8_t> ram = machine_->cartridge_ram();
  std::copy_n(ram.begin(), std::min(ram.size(), saveRam_.size()), saveRam_.begin());
}

void Session::run_frame(const Input& input) {
  std::string error;
  if (!take_loaded_save_ram(error)) return;
  machine_->set_input(input);
  machine_->run_frame();
  follow_save_ram();
}

void Session::reset() {
  std::string error;
  if (!take_loaded_save_ram(error)) return;
  machine_->reset();
  follow_save_ram();
}

bool Session::save_state(std::span<std::uint8_t> out) {
  std::string error;
  if (!take_loaded_save_ram(error)) return false;
  const std::vector<std::uint8_t> state = machine_->save_state();
  if (out.size() < kStateHeader + state.size()) return false;
  const auto length = static_cast<std::uint32_t>(state.size());
  for (std::size_t i = 0; i < kStateHeader; ++i) out[i] = static_cast<std::uint8_t>(length >> (8 * i));
  std::memcpy(out.data() + kStateHeader, state.data(), state.size());
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(kStateHeader + state.size()), out.end(), std::uint8_t{0});
  return true;
}

bool Session::load_state(std::span<const std::uint8_t> in, std::string& error) {
  if (in.size() < kStateHeader) {
    error = "The state is too short";
    return false;
  }
  std::uint32_t length = 0;
  for (std::size_t i = 0; i < kStateHeader; ++i) length |= static_cast<std::uint32_t>(in[i]) << (8 * i);
  if (length > in.size() - kStateHeader) {
    error = "The state is cut short";
    return false;
  }
  if (!take_loaded_save_ram(error)) return false;
  if (!machine_->load_state(in.subspan(kStateHeader, length), error)) return false;
  follow_save_ram();
  return true;
}

}  // namespace quillon::libretro
