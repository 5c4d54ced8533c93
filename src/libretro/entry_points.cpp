// The functions a libretro front end calls. The interface is a set of plain C
// functions with one loaded game per process, so the callbacks and the
// session live here, file-wide; everything else is in the session.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <exception>

#include "libretro/core_session.h"
#include "libretro/libretro.h"

using quillon::Console;
using quillon::libretro::GeometryOf;
using quillon::libretro::InputDescriptors;
using quillon::libretro::Session;

namespace {

// The front end's callbacks, each null until its retro_set_* call hands it over, so every use
// checks it first; at the input descriptors in retro_load_game, environment is known to be set
// because the pixel-format step returned otherwise.
retro_environment_t environment = nullptr;
retro_video_refresh_t videoRefresh = nullptr;
retro_audio_sample_batch_t audioBatch = nullptr;
retro_input_poll_t inputPoll = nullptr;
retro_input_state_t inputState = nullptr;
retro_log_printf_t logPrintf = nullptr;

// Null before a load succeeds and after unloading or deinit; each entry point that needs the game
// checks it.
std::unique_ptr<Session> session;
// PresentPicture compares each frame's size with this so that SET_GEOMETRY goes out only on a
// change, and retro_get_system_av_info reports it as the base size.
quillon::libretro::Geometry shownGeometry;  // what the front end was last told
// Both ports read as pads until retro_set_controller_port_device says otherwise; a port set to
// None has its pad left as Input makes it.
bool portConnected[2] = {true, true};

// Declared in retro_set_environment and read only in retro_load_game, so a new choice counts from
// the next game loaded.
constexpr const char* kPadsOption = "quillon_genesis_pads";

// Text longer than the 1024-byte buffer is cut by vsnprintf; without the front end's log interface
// only warnings and errors reach stderr, and debug and info lines are dropped.
void Log(retro_log_level level, const char* format, ...) {
  char text[1024];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  if (logPrintf) {
    logPrintf(level, "%s\n", text);
  } else if (level >= RETRO_LOG_WARN) {
    std::fprintf(stderr, "quillon: %s\n", text);
  }
}

// Only the exact value "6 buttons" chooses them; no environment, a refused request, a null value
// or "3 buttons" all give three-button pads.
bool SixButtonPadsChosen() {
  if (!environment) return false;
  retro_variable variable{kPadsOption, nullptr};
  return environment(RETRO_ENVIRONMENT_GET_VARIABLE, &variable) && variable.value &&
         std::strcmp(variable.value, "6 buttons") == 0;
}

void PassOnMessages() {
  // Passed as an argument to "%s" so that a message holding a percent sign is not read as a
  // format.
  for (const std::string& message : session->take_messages()) Log(RETRO_LOG_WARN, "%s", message.c_str());
}

// Without an input callback the default Input is returned; console buttons are given the
// connection flags so that a disconnected port presses nothing on the console either.
quillon::Input ReadInput() {
  quillon::Input input;
  if (!inputState) return input;
  for (unsigned port = 0; port < 2; ++port) {
    if (portConnected[port]) {
      input.pads[port] = quillon::libretro::ReadPad(session->console(), session->six_buttons(), inputState, port);
    }
  }
  quillon::libretro::ReadConsoleButtons(session->console(), inputState, portConnected, input);
  return input;
}

void PresentPicture() {
  const quillon::Picture picture = session->machine().picture();
  if (!picture.pixels || picture.width <= 0 || picture.height <= 0) {
    // Null data asks the libretro front end to show the previous frame again, at the size it was
    // last told.
    if (videoRefresh) videoRefresh(nullptr, shownGeometry.width, shownGeometry.height, 0);
    return;
  }
  const quillon::libretro::Geometry geometry = GeometryOf(session->console(), picture.width, picture.height);
  // Sent before the frame itself so the front end sizes it by the new picture, e.g. a Genesis game
  // switching between 320 and 256 pixels wide.
  if (geometry.width != shownGeometry.width || geometry.height != shownGeometry.height) {
    retro_game_geometry change{geometry.width, geometry.height, 0, 0, geometry.aspect};
    if (environment) environment(RETRO_ENVIRONMENT_SET_GEOMETRY, &change);
    shownGeometry = geometry;
  }
  if (videoRefresh) {
    // The machine's pitch counts pixels; the front end wants bytes, so a pitch of 320 becomes
    // 1280.
    videoRefresh(picture.pixels, geometry.width, geometry.height,
                 static_cast<std::size_t>(picture.pitch) * sizeof(std::uint32_t));
  }
}

void PlaySound() {
  const quillon::Sound sound = session->machine().sound();
  if (!audioBatch || !sound.samples) return;
  // The front end may take fewer sample pairs than offered; it is given the
  // rest until it takes none.
  std::size_t done = 0;
  // A negative frame count is taken as no sound.
  const auto frames = static_cast<std::size_t>(sound.frames > 0 ? sound.frames : 0);
  while (done < frames) {
    // Samples are interleaved left and right, so frame number done starts at sample 2 * done; 735
    // frames might go as 512 and then 223.
    const std::size_t taken = audioBatch(sound.samples + 2 * done, frames - done);
    if (taken == 0) break;
    done += taken;
  }
}

}  // namespace

extern "C" {

RETRO_API void retro_set_environment(retro_environment_t callback) {
  environment = callback;
  // With a null callback nothing is declared and the log interface stays as it was.
  if (!environment) return;
  static const retro_variable variables[] = {
      {kPadsOption, "Genesis pads (at loading); 3 buttons|6 buttons"},
      {nullptr, nullptr},
  };
  environment(RETRO_ENVIRONMENT_SET_VARIABLES, const_cast<retro_variable*>(variables));
  static const retro_controller_description kinds[] = {
      {"Pad", RETRO_DEVICE_JOYPAD},
      {"None", RETRO_DEVICE_NONE},
  };
  // Two ports, each offering a pad or nothing, ended by the entry with no kinds.
  static const retro_controller_info ports[] = {{kinds, 2}, {kinds, 2}, {nullptr, 0}};
  environment(RETRO_ENVIRONMENT_SET_CONTROLLER_INFO, const_cast<retro_controller_info*>(ports));
  retro_log_callback log{};
  // When the front end offers no log interface, Log falls back to stderr.
  logPrintf = environment(RETRO_ENVIRONMENT_GET_LOG_INTERFACE, &log) ? log.log : nullptr;
}

RETRO_API void retro_set_video_refresh(retro_video_refresh_t callback) { videoRefresh = callback; }
// Sound goes in batches only.
RETRO_API void retro_set_audio_sample(retro_audio_sample_t) {}
RETRO_API void retro_set_audio_sample_batch(retro_audio_sample_batch_t callback) { audioBatch = callback; }
RETRO_API void retro_set_input_poll(retro_input_poll_t callback) { inputPoll = callback; }
RETRO_API void retro_set_input_state(retro_input_state_t callback) { inputState = callback; }

RETRO_API void retro_init(void) {}
RETRO_API void retro_deinit(void) { session.reset(); }
RETRO_API unsigned retro_api_version(void) { return RETRO_API_VERSION; }

RETRO_API void retro_get_system_info(retro_system_info* info) {
  std::memset(info, 0, sizeof *info);
  info->library_name = "Quillon";
  info->library_version = QUILLON_VERSION;
  info->valid_extensions = quillon::libretro::kValidExtensions;
  // The front end then hands over the image's bytes, which retro_load_game requires, and the path,
  // used only for its extension.
  info->need_fullpath = false;
  info->block_extract = false;
}

RETRO_API void retro_get_system_av_info(retro_system_av_info* info) {
  std::memset(info, 0, sizeof *info);
  info->timing.fps = Session::kFramesPerSecond;
  info->timing.sample_rate = Session::kSampleRate;
  // Before a game loads only the timing is filled in and the geometry stays zero.
  if (!session) return;
  const quillon::libretro::Geometry largest = quillon::libretro::LargestPicture(session->console());
  info->geometry.base_width = shownGeometry.width;
  info->geometry.base_height = shownGeometry.height;
  info->geometry.max_width = largest.width;
  info->geometry.max_height = largest.height;
  info->geometry.aspect_ratio = shownGeometry.aspect;
}

RETRO_API void retro_set_controller_port_device(unsigned port, unsigned device) {
  // The device is masked to its base kind, so a subclass of the joypad counts as a pad; ports past
  // the second are ignored.
  if (port < 2) portConnected[port] = (device & RETRO_DEVICE_MASK) == RETRO_DEVICE_JOYPAD;
}

RETRO_API void retro_reset(void) {
  if (session) session->reset();
}

RETRO_API void retro_run(void) {
  // Input is polled even with no game loaded.
  if (inputPoll) inputPoll();
  if (!session) return;
  session->run_frame(ReadInput());
  PresentPicture();
  PlaySound();
  PassOnMessages();
}

// Fixed for the whole game, so the front end can size its buffers once.
RETRO_API std::size_t retro_serialize_size(void) { return session ? session->state_size() : 0; }

RETRO_API bool retro_serialize(void* data, std::size_t size) {
  if (!session || !data) return false;
  // No exception may leave through the C interface; a buffer too small for the state just gives
  // false.
  try {
    return session->save_state({static_cast<std::uint8_t*>(data), size});
  } catch (const std::exception& e) {
    Log(RETRO_LOG_ERROR, "The state could not be saved: %s", e.what());
    return false;
  }
}

RETRO_API bool retro_unserialize(const void* data, std::size_t size) {
  if (!session || !data) return false;
  std::string error;
  bool loaded = false;
  try {
    loaded = session->load_state({static_cast<const std::uint8_t*>(data), size}, error);
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (!loaded) Log(RETRO_LOG_ERROR, "The state could not be loaded: %s", error.c_str());
  return loaded;
}

RETRO_API void retro_cheat_reset(void) {}
// Cheats are accepted and ignored.
RETRO_API void retro_cheat_set(unsigned, bool, const char*) {}

RETRO_API bool retro_load_game(const retro_game_info* game) {
  // The previous game goes first, so a failed load leaves none loaded.
  session.reset();
  if (!game || !game->data || game->size == 0) {
    Log(RETRO_LOG_ERROR, "No image was given, or an empty one");
    return false;
  }
  // A missing path counts as an empty name, which has no extension and is rejected.
  const std::optional<Console> console = quillon::libretro::ConsoleForPath(game->path ? game->path : "");
  if (!console) {
    Log(RETRO_LOG_ERROR, "%s is not a file this core runs (%s)", game->path ? game->path : "The image",
        quillon::libretro::kValidExtensions);
    return false;
  }
  auto format = RETRO_PIXEL_FORMAT_XRGB8888;
  // The machine's pictures are 32-bit pixels, so a front end that refuses them cannot show the
  // game.
  if (!environment || !environment(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &format)) {
    Log(RETRO_LOG_ERROR, "The front end does not take 32-bit pixels");
    return false;
  }
  std::string error;
  try {
    session = Session::Load(*console, {static_cast<const std::uint8_t*>(game->data), game->size},
                            *console == Console::kGenesis && SixButtonPadsChosen(), error);
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (!session) {
    Log(RETRO_LOG_ERROR, "The image cannot run: %s", error.c_str());
    return false;
  }
  // Until its first frame a machine may have no picture yet: the console's usual one.
  const quillon::Picture picture = session->machine().picture();
  shownGeometry = picture.width > 0 && picture.height > 0 ? GeometryOf(*console, picture.width, picture.height)
                                                          : quillon::libretro::FirstPicture(*console);
  std::vector<retro_input_descriptor> descriptors = InputDescriptors(*console, session->six_buttons());
  // The list ends with an entry whose description is null, as the interface expects.
  environment(RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS, descriptors.data());
  PassOnMessages();
  return true;
}

RETRO_API bool retro_load_game_special(unsigned, const retro_game_info*, std::size_t) { return false; }

RETRO_API void retro_unload_game(void) { session.reset(); }

// Always NTSC, matching the 60 frames a second reported in the timing.
RETRO_API unsigned retro_get_region(void) { return RETRO_REGION_NTSC; }

RETRO_API void* retro_get_memory_data(unsigned id) {
  // Only save RAM is offered; its buffer keeps its size and address while the game stays loaded,
  // so the front end's .srm written into it before the first frame is picked up when the machine
  // is made again.
  if (!session || (id & RETRO_MEMORY_MASK) != RETRO_MEMORY_SAVE_RAM || session->save_ram().empty()) return nullptr;
  return session->save_ram().data();
}

RETRO_API std::size_t retro_get_memory_size(unsigned id) {
  if (!session || (id & RETRO_MEMORY_MASK) != RETRO_MEMORY_SAVE_RAM) return 0;
  return session->save_ram().size();
}

}  // extern "C"
