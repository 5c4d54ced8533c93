// The libretro core as a front end sees it: the shared library opened with
// dlopen, its functions found by name, the front end's callbacks set, test
// cartridges loaded from memory. Each console's frames, driven through the
// joypads, must be the ones its machine makes with the same buttons held;
// states must bring frames back exactly; cartridge RAM must come from the
// front end's copy and go back to it; images that cannot run are refused.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "libretro/libretro.h"
#include "machine/machine.h"

namespace {

using quillon::Console;

// The core's functions, found by name as a front end finds them.
struct Core {
  void* handle = nullptr;
  decltype(&retro_set_environment) set_environment;
  decltype(&retro_set_video_refresh) set_video_refresh;
  decltype(&retro_set_audio_sample) set_audio_sample;
  decltype(&retro_set_audio_sample_batch) set_audio_sample_batch;
  decltype(&retro_set_input_poll) set_input_poll;
  decltype(&retro_set_input_state) set_input_state;
  decltype(&retro_init) init;
  decltype(&retro_deinit) deinit;
  decltype(&retro_api_version) api_version;
  decltype(&retro_get_system_info) get_system_info;
  decltype(&retro_get_system_av_info) get_system_av_info;
  decltype(&retro_set_controller_port_device) set_controller_port_device;
  decltype(&retro_reset) reset;
  decltype(&retro_run) run;
  decltype(&retro_serialize_size) serialize_size;
  decltype(&retro_serialize) serialize;
  decltype(&retro_unserialize) unserialize;
  decltype(&retro_load_game) load_game;
  decltype(&retro_unload_game) unload_game;
  decltype(&retro_get_memory_data) get_memory_data;
  decltype(&retro_get_memory_size) get_memory_size;
};

template <typename F>
void Find(void* handle, const char* name, F& function) {
  function = reinterpret_cast<F>(dlsym(handle, name));
  ASSERT_NE(function, nullptr) << name << " is not exported";
}

// What the front end was handed, and what it hands the core.
struct FrontEnd {
  retro_pixel_format format = RETRO_PIXEL_FORMAT_0RGB1555;
  bool sixButtons = false;
  retro_game_geometry geometry{};  // the last SET_GEOMETRY
  int geometryChanges = 0;
  int descriptors = 0;

  // The last frame.
  unsigned width = 0, height = 0;
  std::uint64_t pictureHash = 0;
  std::set<std::uint32_t> colours;
  std::size_t soundFrames = 0;
  std::uint64_t soundHash = 0;
  bool sound = false;  // a sample other than 0

  std::set<unsigned> held[2];  // joypad ids held on each port
  int polls = 0;
};
FrontEnd frontEnd;

constexpr std::uint64_t kHashStart = 0xCBF29CE484222325ull;
void Mix(std::uint64_t& hash, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 0x100000001B3ull;
}

bool Environment(unsigned command, void* data) {
  switch (command) {
    case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT:
      frontEnd.format = *static_cast<retro_pixel_format*>(data);
      return true;
    case RETRO_ENVIRONMENT_SET_GEOMETRY:
      frontEnd.geometry = *static_cast<retro_game_geometry*>(data);
      ++frontEnd.geometryChanges;
      return true;
    case RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS: {
      frontEnd.descriptors = 0;
      for (auto* d = static_cast<retro_input_descriptor*>(data); d->description; ++d) ++frontEnd.descriptors;
      return true;
    }
    case RETRO_ENVIRONMENT_GET_VARIABLE: {
      auto* variable = static_cast<retro_variable*>(data);
      if (std::strcmp(variable->key, "quillon_genesis_pads") != 0) return false;
      variable->value = frontEnd.sixButtons ? "6 buttons" : "3 buttons";
      return true;
    }
    case RETRO_ENVIRONMENT_SET_VARIABLES:
    case RETRO_ENVIRONMENT_SET_CONTROLLER_INFO:
      return true;
    default:
      return false;
  }
}

void VideoRefresh(const void* data, unsigned width, unsigned height, std::size_t pitch) {
  ASSERT_NE(data, nullptr);
  ASSERT_GE(pitch, width * 4u);
  frontEnd.width = width;
  frontEnd.height = height;
  frontEnd.pictureHash = kHashStart;
  for (unsigned y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(data) + y * pitch);
    Mix(frontEnd.pictureHash, row, width * 4u);
    frontEnd.colours.insert(row, row + width);
  }
}

std::size_t AudioBatch(const std::int16_t* data, std::size_t frames) {
  frontEnd.soundFrames += frames;
  Mix(frontEnd.soundHash, data, frames * 4);
  if (std::any_of(data, data + 2 * frames, [](std::int16_t s) { return s != 0; })) frontEnd.sound = true;
  return frames;
}

void InputPoll() { ++frontEnd.polls; }

std::int16_t InputState(unsigned port, unsigned device, unsigned index, unsigned id) {
  if (port > 1 || device != RETRO_DEVICE_JOYPAD || index != 0) return 0;
  return frontEnd.held[port].count(id) ? 1 : 0;
}

std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The Genesis machine may not exist yet in this build.
bool HasMachine(Console console, const std::vector<std::uint8_t>& image) {
  std::string error;
  return quillon::CreateMachine(console, image, {}, error) != nullptr;
}

class LibretroCoreTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    core_.handle = dlopen(QUILLON_LIBRETRO_CORE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(core_.handle, nullptr) << dlerror();
    void* h = core_.handle;
    Find(h, "retro_set_environment", core_.set_environment);
    Find(h, "retro_set_video_refresh", core_.set_video_refresh);
    Find(h, "retro_set_audio_sample", core_.set_audio_sample);
    Find(h, "retro_set_audio_sample_batch", core_.set_audio_sample_batch);
    Find(h, "retro_set_input_poll", core_.set_input_poll);
    Find(h, "retro_set_input_state", core_.set_input_state);
    Find(h, "retro_init", core_.init);
    Find(h, "retro_deinit", core_.deinit);
    Find(h, "retro_api_version", core_.api_version);
    Find(h, "retro_get_system_info", core_.get_system_info);
    Find(h, "retro_get_system_av_info", core_.get_system_av_info);
    Find(h, "retro_set_controller_port_device", core_.set_controller_port_device);
    Find(h, "retro_reset", core_.reset);
    Find(h, "retro_run", core_.run);
    Find(h, "retro_serialize_size", core_.serialize_size);
    Find(h, "retro_serialize", core_.serialize);
    Find(h, "retro_unserialize", core_.unserialize);
    Find(h, "retro_load_game", core_.load_game);
    Find(h, "retro_unload_game", core_.unload_game);
    Find(h, "retro_get_memory_data", core_.get_memory_data);
    Find(h, "retro_get_memory_size", core_.get_memory_size);
  }
  static void TearDownTestSuite() {
    if (core_.handle) dlclose(core_.handle);
  }

  void SetUp() override {
    ASSERT_NE(core_.handle, nullptr);
    frontEnd = FrontEnd();
    ASSERT_EQ(core_.api_version(), 1u);
    core_.set_environment(Environment);
    core_.set_video_refresh(VideoRefresh);
    core_.set_audio_sample([](std::int16_t, std::int16_t) { ADD_FAILURE() << "sound comes in batches"; });
    core_.set_audio_sample_batch(AudioBatch);
    core_.set_input_poll(InputPoll);
    core_.set_input_state(InputState);
    core_.init();
  }
  void TearDown() override {
    core_.unload_game();
    core_.deinit();
  }

  bool Load(const std::string& path, const std::vector<std::uint8_t>& image) {
    retro_game_info game{path.c_str(), image.empty() ? nullptr : image.data(), image.size(), nullptr};
    return core_.load_game(&game);
  }

  // Runs a frame; the picture and sound hashes of it.
  std::pair<std::uint64_t, std::uint64_t> Frame() {
    frontEnd.soundFrames = 0;
    frontEnd.soundHash = kHashStart;
    core_.run();
    return {frontEnd.pictureHash, frontEnd.soundHash};
  }

  static Core core_;
};
Core LibretroCoreTest::core_;

struct Cartridge {
  const char* file;
  Console console;
  unsigned width, height;
  bool sounds;  // plays something within its first frames
};

const Cartridge kCartridges[] = {
    {"sms_scene.sms", Console::kMasterSystem, 256, 192, true},
    {"gg_scene.gg", Console::kGameGear, 160, 144, false},
    {"sg1000_modes.sg", Console::kSg1000, 256, 192, false},
    {"demo.bin", Console::kGenesis, 320, 224, true},
};

std::string RomPath(const char* file) { return std::string(QUILLON_BINARY_DIR) + "/roms/" + file; }

// Buttons held in frame f: every joypad button in turn on both ports, with a
// direction held over stretches, so games leave their title screens.
void HoldScripted(int f) {
  for (unsigned port = 0; port < 2; ++port) {
    frontEnd.held[port].clear();
    frontEnd.held[port].insert(static_cast<unsigned>((f / 6 + 5 * port) % 16));
    if ((f / 40) % 2 == 0) frontEnd.held[port].insert(RETRO_DEVICE_ID_JOYPAD_RIGHT);
  }
}

// What those joypad buttons press on the console, as the core's buttons are
// laid out for players.
quillon::Input ConsoleInput(Console console) {
  quillon::Input input;
  const std::map<unsigned, std::uint32_t> directions = {
      {RETRO_DEVICE_ID_JOYPAD_UP, quillon::kButtonUp},
      {RETRO_DEVICE_ID_JOYPAD_DOWN, quillon::kButtonDown},
      {RETRO_DEVICE_ID_JOYPAD_LEFT, quillon::kButtonLeft},
      {RETRO_DEVICE_ID_JOYPAD_RIGHT, quillon::kButtonRight}};
  std::map<unsigned, std::uint32_t> buttons;
  if (console == Console::kGenesis) {
    buttons = {{RETRO_DEVICE_ID_JOYPAD_Y, quillon::kButtonA},
               {RETRO_DEVICE_ID_JOYPAD_B, quillon::kButtonB},
               {RETRO_DEVICE_ID_JOYPAD_A, quillon::kButtonC},
               {RETRO_DEVICE_ID_JOYPAD_START, quillon::kButtonStart}};
  } else {
    buttons = {{RETRO_DEVICE_ID_JOYPAD_B, quillon::kButtonA}, {RETRO_DEVICE_ID_JOYPAD_A, quillon::kButtonB}};
  }
  for (unsigned port = 0; port < 2; ++port) {
    for (unsigned id : frontEnd.held[port]) {
      if (directions.count(id)) input.pads[port] |= directions.at(id);
      if (buttons.count(id)) input.pads[port] |= buttons.at(id);
      if (console == Console::kGameGear && port == 0 && id == RETRO_DEVICE_ID_JOYPAD_START) {
        input.pads[0] |= quillon::kButtonStart;
      }
      if (console == Console::kMasterSystem && id == RETRO_DEVICE_ID_JOYPAD_START) input.pause = true;
      if ((console == Console::kMasterSystem || console == Console::kSg1000) && id == RETRO_DEVICE_ID_JOYPAD_SELECT) {
        input.reset = true;
      }
    }
  }
  return input;
}

TEST_F(LibretroCoreTest, TellsItsNameExtensionsAndTiming) {
  retro_system_info info{};
  core_.get_system_info(&info);
  EXPECT_STREQ(info.library_name, "Quillon");
  EXPECT_STREQ(info.valid_extensions, "bin|md|gen|smd|sms|gg|sg|sc");
  EXPECT_FALSE(info.need_fullpath);
}

// Each console through the core: the picture and sound of every frame are
// the machine's own with the same buttons held, the sound is a frame's worth
// at the rate told, and at the end the whole machine state is the same.
TEST_F(LibretroCoreTest, EachConsoleShowsItsMachinesFramesDrivenByBothJoypads) {
  for (const Cartridge& c : kCartridges) {
    SCOPED_TRACE(c.file);
    const std::vector<std::uint8_t> image = ReadFile(RomPath(c.file));
    ASSERT_FALSE(image.empty());
    if (!HasMachine(c.console, image)) {
      std::printf("(%s: no machine for this console in this build)\n", c.file);
      continue;
    }
    frontEnd = FrontEnd();
    ASSERT_TRUE(Load(c.file, image));
    EXPECT_EQ(frontEnd.format, RETRO_PIXEL_FORMAT_XRGB8888);
    EXPECT_GT(frontEnd.descriptors, 0);

    retro_system_av_info av{};
    core_.get_system_av_info(&av);
    EXPECT_EQ(av.timing.sample_rate, 44100.0);
    EXPECT_EQ(av.timing.fps, 60.0);
    EXPECT_EQ(av.geometry.base_width, c.width);
    EXPECT_EQ(av.geometry.base_height, c.height);
    EXPECT_GE(av.geometry.max_width, c.width);
    EXPECT_GE(av.geometry.max_height, c.height);
    EXPECT_GT(av.geometry.aspect_ratio, 1.0f);
    EXPECT_LT(av.geometry.aspect_ratio, 1.6f);

    quillon::MachineOptions options;
    options.sampleRate = static_cast<int>(av.timing.sample_rate);
    std::string error;
    auto machine = quillon::CreateMachine(c.console, image, options, error);
    ASSERT_NE(machine, nullptr) << error;

    for (int f = 0; f < 240; ++f) {
      HoldScripted(f);
      const auto [picture, sound] = Frame();
      machine->set_input(ConsoleInput(c.console));
      machine->run_frame();
      const quillon::Picture expected = machine->picture();
      ASSERT_EQ(frontEnd.width, static_cast<unsigned>(expected.width)) << "frame " << f;
      ASSERT_EQ(frontEnd.height, static_cast<unsigned>(expected.height)) << "frame " << f;
      std::uint64_t expectedPicture = kHashStart, expectedSound = kHashStart;
      for (int y = 0; y < expected.height; ++y) {
        Mix(expectedPicture, expected.pixels + static_cast<std::ptrdiff_t>(y) * expected.pitch,
            static_cast<std::size_t>(expected.width) * 4);
      }
      Mix(expectedSound, machine->sound().samples, static_cast<std::size_t>(machine->sound().frames) * 4);
      ASSERT_EQ(picture, expectedPicture) << "frame " << f;
      ASSERT_EQ(sound, expectedSound) << "frame " << f;
      ASSERT_EQ(frontEnd.soundFrames, 735u) << "frame " << f;
    }
    EXPECT_EQ(frontEnd.polls, 240);
    EXPECT_EQ(frontEnd.width, c.width);
    EXPECT_EQ(frontEnd.height, c.height);
    EXPECT_GT(frontEnd.colours.size(), 1u) << "the picture is blank";
    if (c.sounds) {
      EXPECT_TRUE(frontEnd.sound) << "the sound is silent";
    }

    // The core's state is the machine's, after its length.
    std::vector<std::uint8_t> state(core_.serialize_size());
    ASSERT_TRUE(core_.serialize(state.data(), state.size()));
    const std::vector<std::uint8_t> expectedState = machine->save_state();
    ASSERT_GE(state.size(), 4 + expectedState.size());
    EXPECT_TRUE(std::equal(expectedState.begin(), expectedState.end(), state.begin() + 4));
    core_.unload_game();
  }
}

// A state saved, frames run, the state loaded and the same frames run again:
// the same pictures and sound. A damaged or short state is refused and
// changes nothing.
TEST_F(LibretroCoreTest, StatesBringBackTheSameFramesAndDamagedOnesChangeNothing) {
  for (const Cartridge& c : kCartridges) {
    SCOPED_TRACE(c.file);
    const std::vector<std::uint8_t> image = ReadFile(RomPath(c.file));
    if (!HasMachine(c.console, image)) continue;
    ASSERT_TRUE(Load(c.file, image));
    const std::size_t size = core_.serialize_size();
    ASSERT_GT(size, 0u);
    for (int f = 0; f < 30; ++f) {
      HoldScripted(f);
      Frame();
    }
    ASSERT_EQ(core_.serialize_size(), size) << "a front end sizes its buffers once";
    std::vector<std::uint8_t> state(size);
    ASSERT_TRUE(core_.serialize(state.data(), state.size()));
    std::vector<std::uint8_t> small(size / 2);
    EXPECT_FALSE(core_.serialize(small.data(), small.size()));

    std::vector<std::uint8_t> damaged = state;
    damaged[4 + (size - 4) / 3] ^= 0x40;
    EXPECT_FALSE(core_.unserialize(damaged.data(), damaged.size()));
    EXPECT_FALSE(core_.unserialize(state.data(), 3));
    EXPECT_FALSE(core_.unserialize(state.data(), size / 3));

    auto run = [&] {
      std::vector<std::pair<std::uint64_t, std::uint64_t>> frames;
      for (int f = 30; f < 150; ++f) {
        HoldScripted(f);
        frames.push_back(Frame());
      }
      return frames;
    };
    const auto first = run();
    ASSERT_TRUE(core_.unserialize(state.data(), state.size()));
    EXPECT_EQ(run(), first);
    core_.unload_game();
  }
}

// A Master System cartridge that adds one to the first byte of its RAM at
// every start, then halts.
std::vector<std::uint8_t> CountingCartridge() {
  std::vector<std::uint8_t> image(16 * 1024, 0);
  const std::uint8_t code[] = {
      0xF3,              // di
      0x3E, 0x08,        // ld a,0x08
      0x32, 0xFC, 0xFF,  // ld (0xFFFC),a: the cartridge's RAM in slot 2
      0x3A, 0x00, 0x80,  // ld a,(0x8000)
      0x3C,              // inc a
      0x32, 0x00, 0x80,  // ld (0x8000),a
      0x76,              // halt
  };
  std::copy(std::begin(code), std::end(code), image.begin());
  return image;
}

// The front end writes its .srm into the save RAM after loading and before
// the first frame, and reads the save RAM to store it.
TEST_F(LibretroCoreTest, CartridgeRamComesFromTheFrontEndsCopyAndGoesBackToIt) {
  struct Case {
    const char* name;
    Console console;
    std::vector<std::uint8_t> image;
  };
  const Case cases[] = {
      {"counter.sms", Console::kMasterSystem, CountingCartridge()},
      {"counter.gg", Console::kGameGear, CountingCartridge()},
      {"cart_ram.bin", Console::kGenesis, ReadFile(RomPath("cart_ram.bin"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!HasMachine(c.console, c.image)) continue;
    // A first start with no stored RAM.
    ASSERT_TRUE(Load(c.name, c.image));
    const std::size_t size = core_.get_memory_size(RETRO_MEMORY_SAVE_RAM);
    ASSERT_GT(size, 0u);
    auto* ram = static_cast<std::uint8_t*>(core_.get_memory_data(RETRO_MEMORY_SAVE_RAM));
    ASSERT_NE(ram, nullptr);
    const std::vector<std::uint8_t> fresh(ram, ram + size);
    for (int f = 0; f < 10; ++f) Frame();
    const std::vector<std::uint8_t> afterFirst(ram, ram + size);
    EXPECT_NE(afterFirst, fresh) << "the game's writes reach the front end's copy";
    core_.unload_game();

    // A second start from what the first stored: it counts on from there.
    ASSERT_TRUE(Load(c.name, c.image));
    ASSERT_EQ(core_.get_memory_size(RETRO_MEMORY_SAVE_RAM), size);
    ram = static_cast<std::uint8_t*>(core_.get_memory_data(RETRO_MEMORY_SAVE_RAM));
    std::copy(afterFirst.begin(), afterFirst.end(), ram);
    for (int f = 0; f < 10; ++f) Frame();
    const std::vector<std::uint8_t> afterSecond(ram, ram + size);
    EXPECT_NE(afterSecond, afterFirst) << "the second start saw the stored RAM and counted on";
    if (c.console != Console::kGenesis) {
      EXPECT_EQ(afterFirst[0], 1);
      EXPECT_EQ(afterSecond[0], 2);
    }
    // A state carries the RAM: loading the one saved now after a reset
    // brings the count back.
    std::vector<std::uint8_t> state(core_.serialize_size());
    ASSERT_TRUE(core_.serialize(state.data(), state.size()));
    core_.reset();
    for (int f = 0; f < 10; ++f) Frame();
    ASSERT_TRUE(core_.unserialize(state.data(), state.size()));
    EXPECT_EQ(std::vector<std::uint8_t>(ram, ram + size), afterSecond);
    core_.unload_game();
  }
  // The SG-1000's cartridges keep nothing.
  ASSERT_TRUE(Load("counter.sg", CountingCartridge()));
  EXPECT_EQ(core_.get_memory_size(RETRO_MEMORY_SAVE_RAM), 0u);
  EXPECT_EQ(core_.get_memory_data(RETRO_MEMORY_SAVE_RAM), nullptr);
}

// A Master System / Game Gear cartridge that copies its pad ports (0xDC,
// 0xDD) and the Game Gear's Start port (0x00) into the first bytes of its
// RAM, over and over; the front end reads them in the save RAM.
std::vector<std::uint8_t> PortCopyingCartridge() {
  std::vector<std::uint8_t> image(16 * 1024, 0);
  const std::uint8_t code[] = {
      0xF3,              // di
      0x3E, 0x08,        // ld a,0x08
      0x32, 0xFC, 0xFF,  // ld (0xFFFC),a: the cartridge's RAM in slot 2
      0xDB, 0xDC,        // loop: in a,(0xDC)
      0x32, 0x00, 0x80,  // ld (0x8000),a
      0xDB, 0xDD,        // in a,(0xDD)
      0x32, 0x01, 0x80,  // ld (0x8001),a
      0xDB, 0x00,        // in a,(0x00)
      0x32, 0x02, 0x80,  // ld (0x8002),a
      0x18, 0xEF,        // jr loop
  };
  std::copy(std::begin(code), std::end(code), image.begin());
  return image;
}

// Each joypad button of either port reaches the console's line for it (the
// lines read 0 while held).
TEST_F(LibretroCoreTest, JoypadButtonsOfBothPortsReachTheConsolesLines) {
  struct Case {
    Console console;
    unsigned port, id;
    int line;  // byte read: 0 port 0xDC, 1 port 0xDD, 2 port 0x00; then the bit
    int bit;
  };
  constexpr Console sms = Console::kMasterSystem, gg = Console::kGameGear;
  const Case cases[] = {
      {sms, 0, RETRO_DEVICE_ID_JOYPAD_UP, 0, 0},     {sms, 0, RETRO_DEVICE_ID_JOYPAD_DOWN, 0, 1},
      {sms, 0, RETRO_DEVICE_ID_JOYPAD_LEFT, 0, 2},   {sms, 0, RETRO_DEVICE_ID_JOYPAD_RIGHT, 0, 3},
      {sms, 0, RETRO_DEVICE_ID_JOYPAD_B, 0, 4},      {sms, 0, RETRO_DEVICE_ID_JOYPAD_A, 0, 5},
      {sms, 1, RETRO_DEVICE_ID_JOYPAD_UP, 0, 6},     {sms, 1, RETRO_DEVICE_ID_JOYPAD_DOWN, 0, 7},
      {sms, 1, RETRO_DEVICE_ID_JOYPAD_LEFT, 1, 0},   {sms, 1, RETRO_DEVICE_ID_JOYPAD_RIGHT, 1, 1},
      {sms, 1, RETRO_DEVICE_ID_JOYPAD_B, 1, 2},      {sms, 1, RETRO_DEVICE_ID_JOYPAD_A, 1, 3},
      {sms, 0, RETRO_DEVICE_ID_JOYPAD_SELECT, 1, 4}, {sms, 1, RETRO_DEVICE_ID_JOYPAD_SELECT, 1, 4},
      {gg, 0, RETRO_DEVICE_ID_JOYPAD_B, 0, 4},       {gg, 0, RETRO_DEVICE_ID_JOYPAD_START, 2, 7},
  };
  std::map<Console, std::vector<std::uint8_t>> idle;
  auto lines = [&](Console console) {
    EXPECT_TRUE(Load(console == sms ? "ports.sms" : "ports.gg", PortCopyingCartridge()));
    Frame();
    Frame();
    const auto* ram = static_cast<const std::uint8_t*>(core_.get_memory_data(RETRO_MEMORY_SAVE_RAM));
    std::vector<std::uint8_t> read = ram ? std::vector<std::uint8_t>(ram, ram + 3) : std::vector<std::uint8_t>(3);
    core_.unload_game();
    return read;
  };
  idle[sms] = lines(sms);
  idle[gg] = lines(gg);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.console == sms ? "Master System" : "Game Gear") << " port " << c.port
                                    << " button " << c.id);
    frontEnd.held[c.port] = {c.id};
    std::vector<std::uint8_t> expected = idle[c.console];
    ASSERT_TRUE(expected[c.line] & (1 << c.bit)) << "the line reads 1 while nothing is held";
    expected[c.line] &= static_cast<std::uint8_t>(~(1 << c.bit));
    EXPECT_EQ(lines(c.console), expected);
    frontEnd.held[c.port].clear();
  }
}

TEST_F(LibretroCoreTest, RefusesWhatCannotRunAndStaysUsable) {
  const std::vector<std::uint8_t> scene = ReadFile(RomPath("sms_scene.sms"));
  std::vector<std::uint8_t> oddStart(0x400, 0);
  oddStart[7] = 0x01;  // the reset vector: 0x00000001
  struct Case {
    const char* what;
    const char* path;
    std::vector<std::uint8_t> image;
  };
  const Case cases[] = {
      {"empty", "empty.sms", {}},
      {"not a console's file", "scene.txt", scene},
      {"no extension", "scene", scene},
      {"no path", nullptr, scene},
      {"larger than an SG-1000 cartridge", "big.sg", std::vector<std::uint8_t>(48 * 1024 + 1, 0)},
      {"larger than a Genesis cartridge", "big.md", std::vector<std::uint8_t>(4 * 1024 * 1024 + 1, 0)},
      {"a Genesis image starting at an odd address", "odd.gen", oddStart},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    retro_game_info game{c.path, c.image.empty() ? nullptr : c.image.data(), c.image.size(), nullptr};
    EXPECT_FALSE(core_.load_game(&game));
    // Without a game the core does nothing, and says so where asked.
    core_.run();
    core_.reset();
    EXPECT_EQ(core_.serialize_size(), 0u);
    std::uint8_t byte = 0;
    EXPECT_FALSE(core_.unserialize(&byte, 1));
    EXPECT_EQ(core_.get_memory_data(RETRO_MEMORY_SAVE_RAM), nullptr);
  }
  EXPECT_FALSE(core_.load_game(nullptr));
  // A good image loads after all that, its extension in any case, also as
  // a front end names a member of an archive.
  EXPECT_TRUE(Load("/games/v1.2/pack.zip#Scene.SMS", scene));
  Frame();
  EXPECT_EQ(frontEnd.width, 256u);
}

// A Genesis game set to 6-button pads in the core's option reads X, Y, Z
// and Mode from L, X, R and Select; with 3-button pads those are not offered.
TEST_F(LibretroCoreTest, GenesisPadsFollowTheOption) {
  const std::vector<std::uint8_t> image = ReadFile(RomPath("pad.bin"));
  if (!HasMachine(Console::kGenesis, image)) {
    GTEST_SKIP() << "no Genesis machine in this build";
  }
  ASSERT_TRUE(Load("pad.bin", image));
  EXPECT_EQ(frontEnd.descriptors, 2 * (4 + 4));
  core_.unload_game();
  frontEnd.sixButtons = true;
  ASSERT_TRUE(Load("pad.bin", image));
  EXPECT_EQ(frontEnd.descriptors, 2 * (4 + 8));

  quillon::MachineOptions options;
  options.sampleRate = 44100;
  options.sixButtonPads = true;
  std::string error;
  auto machine = quillon::CreateMachine(Console::kGenesis, image, options, error);
  ASSERT_NE(machine, nullptr) << error;
  const std::pair<unsigned, std::uint32_t> extra[] = {{RETRO_DEVICE_ID_JOYPAD_L, quillon::kButtonX},
                                                      {RETRO_DEVICE_ID_JOYPAD_X, quillon::kButtonY},
                                                      {RETRO_DEVICE_ID_JOYPAD_R, quillon::kButtonZ},
                                                      {RETRO_DEVICE_ID_JOYPAD_SELECT, quillon::kButtonMode}};
  for (int f = 0; f < 80; ++f) {
    const auto& [id, button] = extra[(f / 10) % 4];
    frontEnd.held[0] = {id};
    frontEnd.held[1] = {id};
    const auto [picture, sound] = Frame();
    quillon::Input input;
    input.pads[0] = input.pads[1] = button;
    machine->set_input(input);
    machine->run_frame();
    std::uint64_t expected = kHashStart;
    const quillon::Picture p = machine->picture();
    for (int y = 0; y < p.height; ++y) {
      Mix(expected, p.pixels + static_cast<std::ptrdiff_t>(y) * p.pitch, static_cast<std::size_t>(p.width) * 4);
    }
    ASSERT_EQ(picture, expected) << "frame " << f;
  }
}

}  // namespace
