// The desktop back end on SDL's dummy video and audio drivers: windows,
// presented pictures, events turned into messages, the key state and the
// looping sound's copy. No display or sound card is needed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/sdl/sdl_backend.h"
#include "host/sdl/sdl_internal.h"

namespace {

using host::Message;
using host::Window;

// Sets SDL's dummy video and audio drivers before Start, so no display or sound card is needed.
// The back end is installed as the one the host:: calls use, and TearDown removes it again before
// the member is destroyed.
class SdlBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    ASSERT_TRUE(backend.Start(error)) << error;
    backend.paced = false;
    host::InstallBackend(&backend);
  }

  void TearDown() override { host::InstallBackend(nullptr); }

  // Defaults to a 330 x 265 resizable window with a menu. It drains whatever the creation queued,
  // so each test starts with an empty queue.
  Window CreateMain(host::WindowShape shape = host::WindowShape::Resizable, int width = 330, int height = 265) {
    host::WindowSpec spec;
    spec.shape = shape;
    spec.width = width;
    spec.height = height;
    spec.title = "Quillon .51a";
    spec.hasMenu = true;
    const Window window = host::CreateWindow(spec);
    Drain();
    return window;
  }

  // Every message the back end has to give now.
  std::vector<Message> Drain() {
    std::vector<Message> messages;
    Message message;
    while (host::PeekMessage(message)) messages.push_back(message);
    return messages;
  }

  host::sdl::SdlBackend backend;
};

// Runs every shape twice. Each window is destroyed before the next is made, so the second round
// shows that destroyed windows leave nothing behind that stops new ones.
TEST_F(SdlBackendTest, WindowsTakeTheirShapesAndAreDestroyedAndRecreated) {
  struct Case {
    host::WindowShape shape;
    int width, height;
    Uint32 flag;  // the SDL window flag the shape must have
  };
  const Case cases[] = {
      {host::WindowShape::Resizable, 330, 265, SDL_WINDOW_RESIZABLE},
      {host::WindowShape::Fixed, 650, 490, 0},
      {host::WindowShape::FullScreen, 1024, 768, SDL_WINDOW_FULLSCREEN_DESKTOP},
      {host::WindowShape::Splash, 1024, 768, SDL_WINDOW_BORDERLESS},
  };
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      SCOPED_TRACE(static_cast<int>(c.shape));
      const Window window = CreateMain(c.shape, c.width, c.height);
      ASSERT_NE(window, host::kNoWindow);
      SDL_Window* native = backend.NativeWindow(window);
      ASSERT_NE(native, nullptr);
      const Uint32 flags = SDL_GetWindowFlags(native);
      // Fixed has no flag of its own (0), so only the absence of the resizable flag is checked for
      // it, below.
      if (c.flag) {
        EXPECT_EQ(flags & c.flag, c.flag);
      }
      EXPECT_EQ((flags & SDL_WINDOW_RESIZABLE) != 0, c.shape == host::WindowShape::Resizable);
      // The full-screen window takes the desktop's size, so sizes are compared for the two
      // windowed shapes only.
      if (c.shape == host::WindowShape::Resizable || c.shape == host::WindowShape::Fixed) {
        int width = 0, height = 0;
        SDL_GetWindowSize(native, &width, &height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
      }
      host::DestroyWindow(window);
      // After destruction the handle maps to no SDL window, and IsWindow answers false.
      EXPECT_EQ(backend.NativeWindow(window), nullptr);
      EXPECT_FALSE(host::IsWindow(window));
    }
  }
}

TEST_F(SdlBackendTest, TitlesAndMovesReachTheWindowAndItsRectangle) {
  const Window window = CreateMain();
  SDL_Window* native = backend.NativeWindow(window);
  host::SetWindowTitle(window, "Quillon .51a (Gen/MD) - 060 FPS FS:0");
  EXPECT_STREQ(SDL_GetWindowTitle(native), "Quillon .51a (Gen/MD) - 060 FPS FS:0");

  host::MoveWindow(window, 40, 30, 400, 300, true);
  int width = 0, height = 0;
  SDL_GetWindowSize(native, &width, &height);
  EXPECT_EQ(width, 400);
  EXPECT_EQ(height, 300);
  // The window system's answer is what the rectangle reports.
  Drain();
  // The size change arrives as an event, so the drain above lets it reach the rectangle first.
  // Only width and height are compared.
  const host::Rect rect = host::GetWindowRect(window);
  EXPECT_EQ(rect.right - rect.left, 400);
  EXPECT_EQ(rect.bottom - rect.top, 300);
}

TEST_F(SdlBackendTest, PresentedFrameIsTheBackSurfaceScaledBelowTheMenuBar) {
  const Window window = CreateMain();
  // The picture is drawn below the menu bar, so the window is made 448 + menu high to leave
  // exactly 640 x 448 for twice the picture.
  const int menu = backend.MenuBarHeight();
  ASSERT_GT(menu, 0);
  // Room for the 320 x 224 picture at exactly twice its size.
  host::MoveWindow(window, 0, 0, 640, 448 + menu, true);
  Drain();

  ASSERT_EQ(host::DisplayOpen(window, false), host::DD_OK);
  // The back surface is 320 x 240, while DisplayShow(320, 224) presents only its top 224 rows.
  // Rows stay 320 pixels apart in memory.
  ASSERT_EQ(host::DisplayCreateBackSurface(320, 240), host::DD_OK);
  host::PixelFormat format;
  ASSERT_EQ(host::DisplayGetPixelFormat(format), host::DD_OK);
  EXPECT_EQ(format.bitsPerPixel, 32);
  EXPECT_EQ(format.greenMask, 0x00FF00u);

  // Every channel varies from pixel to pixel, so a shift, a flip or a wrong scale shows up as a
  // mismatch. For example, x = 1, y = 2 gives 0x070A03.
  auto colour = [](int x, int y) {
    return static_cast<std::uint32_t>(((x * 7) & 0xFF) << 16 | ((y * 5) & 0xFF) << 8 | ((x ^ y) & 0xFF));
  };
  void* pixels = nullptr;
  ASSERT_EQ(host::DisplayLock(pixels), host::DD_OK);
  auto* surface = static_cast<std::uint32_t*>(pixels);
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 320; ++x) surface[y * 320 + x] = colour(x, y);  // rows packed
  }
  ASSERT_EQ(host::DisplayUnlock(), host::DD_OK);
  // A second unlock without a lock fails.
  EXPECT_NE(host::DisplayUnlock(), host::DD_OK);
  ASSERT_EQ(host::DisplayShow(320, 224), host::DD_OK);

  SDL_Renderer* renderer = backend.RendererOf(window);
  int width = 0, height = 0;
  ASSERT_EQ(SDL_GetRendererOutputSize(renderer, &width, &height), 0);
  ASSERT_EQ(width, 640);
  ASSERT_EQ(height, 448 + menu);
  std::vector<std::uint32_t> shown(static_cast<std::size_t>(width) * height);
  // RGB888 reads each pixel as 32 bits with an unused top byte, which the & 0xFFFFFF below drops.
  ASSERT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB888, shown.data(), width * 4), 0)
      << SDL_GetError();
  int wrong = 0;
  for (int y = 0; y < 448; ++y) {
    for (int x = 0; x < 640; ++x) {
      // Output row y + menu skips the bar. Shown pixel (x, y) must come from surface pixel (x/2,
      // y/2); for example, (5, 3) comes from (2, 1).
      const std::uint32_t got = shown[static_cast<std::size_t>(y + menu) * width + x] & 0xFFFFFF;
      // Only the first three wrong pixels are reported, so a broken picture does not flood the
      // log, but `wrong` counts them all.
      if (got != colour(x / 2, y / 2) && ++wrong <= 3) {
        ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << got << " instead of " << colour(x / 2, y / 2);
      }
    }
  }
  EXPECT_EQ(wrong, 0);

  host::DisplayClose();
  // After DisplayClose, both Show and Lock answer DDERR_INVALIDOBJECT.
  EXPECT_EQ(host::DisplayShow(320, 224), host::DDERR_INVALIDOBJECT);
  EXPECT_EQ(host::DisplayLock(pixels), host::DDERR_INVALIDOBJECT);
}

TEST_F(SdlBackendTest, DisplayOfADestroyedWindowIsLostNotBroken) {
  const Window window = CreateMain();
  ASSERT_EQ(host::DisplayOpen(window, false), host::DD_OK);
  ASSERT_EQ(host::DisplayCreateBackSurface(320, 240), host::DD_OK);
  host::DestroyWindow(window);
  // With its window destroyed, the display reports its surface lost. The destroyed window's handle
  // cannot be opened again afterwards.
  EXPECT_EQ(host::DisplayShow(320, 224), host::DDERR_SURFACELOST);
  host::DisplayClose();
  EXPECT_NE(host::DisplayOpen(window, false), host::DD_OK);
}

TEST_F(SdlBackendTest, EventsBecomeTheShellsMessages) {
  const Window window = CreateMain();
  const Uint32 id = SDL_GetWindowID(backend.NativeWindow(window));

  // Builds a key event whose state matches its type and whose scancode comes from the keycode, as
  // SDL would fill them.
  auto key = [](Uint32 type, SDL_Keycode sym, Uint16 mod) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = sym;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    event.key.keysym.mod = mod;
    return event;
  };
  auto text = [](const char* typed) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // The event was zeroed, and copying at most size - 1 bytes leaves the last byte as the
    // terminator.
    std::strncpy(event.text.text, typed, sizeof event.text.text - 1);
    return event;
  };
  // Window events carry this window's SDL id, which the back end maps to the host window.
  auto windowEvent = [id](Uint8 what, int data1 = 0, int data2 = 0) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = id;
    event.window.event = what;
    event.window.data1 = data1;
    event.window.data2 = data2;
    return event;
  };
  SDL_Event quit{};
  quit.type = SDL_QUIT;

  struct Case {
    const char* name;
    std::vector<SDL_Event> events;
    std::vector<Message> messages;
  };
  // A session quit becomes WM_CLOSE to the main window. Alt+Enter yields a single WM_SYSKEYDOWN
  // for the press and nothing for the release. The resize packs the height into the high 16 bits
  // and the width into the low 16: 300 << 16 | 500 = 0x012C01F4.
  const Case cases[] = {
      {"session quit", {quit}, {{window, host::WM_CLOSE, 0, 0}}},
      {"close box", {windowEvent(SDL_WINDOWEVENT_CLOSE)}, {{window, host::WM_CLOSE, 0, 0}}},
      {"typed + and -", {text("+"), text("-")}, {{window, host::WM_CHAR, '+', 0}, {window, host::WM_CHAR, '-', 0}}},
      {"Alt+Enter",
       {key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT), key(SDL_KEYUP, SDLK_RETURN, KMOD_LALT)},
       {{window, host::WM_SYSKEYDOWN, 0x0D, 0}}},
      {"Enter alone is only key state", {key(SDL_KEYDOWN, SDLK_RETURN, 0), key(SDL_KEYUP, SDLK_RETURN, 0)}, {}},
      {"resize", {windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 500, 300)}, {{window, host::WM_SIZE, 0, (300 << 16) | 500}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All of a case's events are pushed before the one Drain, so their messages come back in push
    // order.
    for (SDL_Event event : c.events) ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    const std::vector<Message> got = Drain();
    ASSERT_EQ(got.size(), c.messages.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].window, c.messages[i].window);
      EXPECT_EQ(got[i].message, c.messages[i].message);
      EXPECT_EQ(got[i].wParam, c.messages[i].wParam);
      EXPECT_EQ(got[i].lParam, c.messages[i].lParam);
    }
  }
}

TEST_F(SdlBackendTest, KeysAreHeldBetweenTheirPressAndRelease) {
  CreateMain();
  struct Case {
    SDL_Keycode sym;
    SDL_Scancode scancode;
    int virtualKey;
  };
  // Letters and digits are held under their capital character; the keypad and function keys use
  // the codes listed here.
  const Case cases[] = {
      {SDLK_UP, SDL_SCANCODE_UP, host::VK_UP},         {SDLK_RETURN, SDL_SCANCODE_RETURN, host::VK_RETURN},
      {SDLK_a, SDL_SCANCODE_A, 'A'},                   {SDLK_s, SDL_SCANCODE_S, 'S'},
      {SDLK_7, SDL_SCANCODE_7, '7'},                   {SDLK_KP_1, SDL_SCANCODE_KP_1, 0x61},
      {SDLK_KP_0, SDL_SCANCODE_KP_0, host::VK_NUMPAD0}, {SDLK_F4, SDL_SCANCODE_F4, 0x73},
      {SDLK_F12, SDL_SCANCODE_F12, 0x7B},
  };
  // Sets only the type, keycode and scancode, with no window id or modifiers.
  auto push = [](Uint32 type, const Case& c) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = c.sym;
    event.key.keysym.scancode = c.scancode;
    SDL_PushEvent(&event);
  };
  // A key is checked up before its press, down after it, and up after its release, so a key left
  // stuck by an earlier case fails here.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.virtualKey);
    EXPECT_FALSE(host::IsKeyDown(c.virtualKey));
    push(SDL_KEYDOWN, c);
    Drain();
    EXPECT_TRUE(host::IsKeyDown(c.virtualKey));
    push(SDL_KEYUP, c);
    Drain();
    EXPECT_FALSE(host::IsKeyDown(c.virtualKey));
  }

  // Keys held when the window loses the keyboard are let go.
  push(SDL_KEYDOWN, cases[0]);
  Drain();
  SDL_Event lost{};
  lost.type = SDL_WINDOWEVENT;
  lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  // Handle 1 is used here as the window CreateMain returned.
  lost.window.windowID = SDL_GetWindowID(backend.NativeWindow(1));
  SDL_PushEvent(&lost);
  Drain();
  // Losing focus lets go of the key even though no key-up event arrived.
  EXPECT_FALSE(host::IsKeyDown(host::VK_UP));
}

TEST_F(SdlBackendTest, SoundCopyFollowsTheWrittenSegmentsAndPlaysAndStops) {
  host::AudioDevice* device = host::AudioCreateDevice();
  ASSERT_NE(device, nullptr);
  ASSERT_TRUE(host::AudioSetCooperativeLevel(device, 1));
  ASSERT_TRUE(host::AudioCreatePrimary(device));
  ASSERT_TRUE(host::AudioSetFormat(device, 22050));
  ASSERT_TRUE(host::AudioPlayPrimary(device));
  EXPECT_TRUE(backend.AudioDeviceOpen());
  // A 64-byte buffer; the player's copy of it starts as 64 zero bytes.
  host::AudioBuffer* buffer = host::AudioCreateBuffer(device, 22050, 64);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(backend.PlayerSnapshot().Copy(), std::vector<std::uint8_t>(64, 0));

  // A segment that wraps round the end lands in both places.
  void *first, *second;
  std::uint32_t firstBytes, secondBytes;
  // Locking 8 bytes at offset 60 of 64 gives bytes 60 to 63 in `first` and 0 to 3 in `second`. The
  // test writes 4 bytes into each.
  ASSERT_TRUE(host::AudioLock(buffer, 60, 8, first, firstBytes, second, secondBytes));
  std::memcpy(first, "abcd", 4);
  std::memcpy(second, "efgh", 4);
  // Unlock carries both written pieces into the player's copy, as the checks below show.
  host::AudioUnlock(buffer, first, firstBytes, second, secondBytes);
  const std::vector<std::uint8_t> copy = backend.PlayerSnapshot().Copy();
  EXPECT_EQ(std::string(copy.begin() + 60, copy.end()), "abcd");
  EXPECT_EQ(std::string(copy.begin(), copy.begin() + 4), "efgh");

  EXPECT_FALSE(backend.PlayerSnapshot().Playing());
  ASSERT_TRUE(host::AudioPlay(buffer));
  EXPECT_TRUE(backend.PlayerSnapshot().Playing());
  ASSERT_TRUE(host::AudioStop(buffer));
  EXPECT_FALSE(backend.PlayerSnapshot().Playing());

  host::AudioReleaseBuffer(buffer);
  // Releasing the buffer empties the player's copy, and releasing the device closes SDL's audio
  // device.
  EXPECT_TRUE(backend.PlayerSnapshot().Copy().empty());
  host::AudioReleasePrimary(device);
  host::AudioReleaseDevice(device);
  EXPECT_FALSE(backend.AudioDeviceOpen());
}

TEST_F(SdlBackendTest, SoundStepsFailWithoutAnAudioDevice) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  EXPECT_EQ(host::AudioCreateDevice(), nullptr);
}

// Reset(8) makes an 8-byte copy. Writing 4 bytes at offset 6 would end at 10, past 8. While
// stopped, Fill gives zeros and the cursor stays at 0. Playing 12 bytes runs round once, 1 to 8
// then 1 to 4, leaving the cursor at 12 mod 8 = 4. Stopping and playing again resumes there,
// giving 5 and 6.
TEST(LoopPlayer, CursorRunsRoundTheCopyWhilePlaying) {
  host::sdl::LoopPlayer player;
  player.Reset(8);
  const std::uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  player.Write(data, 0, 8);
  player.Write(data, 6, 4);  // outside the copy: ignored
  std::uint8_t out[12];
  player.Fill(out, 4);  // stopped: silence, the cursor stays
  EXPECT_EQ(std::vector<std::uint8_t>(out, out + 4), std::vector<std::uint8_t>(4, 0));
  EXPECT_EQ(player.Cursor(), 0u);

  player.Play();
  player.Fill(out, 12);
  EXPECT_EQ(std::vector<std::uint8_t>(out, out + 12), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4}));
  EXPECT_EQ(player.Cursor(), 4u);
  player.Stop();
  player.Play();  // resumes where it stopped
  player.Fill(out, 2);
  EXPECT_EQ(out[0], 5);
  EXPECT_EQ(out[1], 6);
}

TEST_F(SdlBackendTest, FrameLimitStopsTheRunAtOnce) {
  // After two completed frames the limit of 2 is reached, and it stays reached even when
  // frameLimit is then set to 0.
  backend.frameLimit = 2;
  EXPECT_FALSE(host::FrameLimitReached());
  host::FrameCompleted();
  EXPECT_FALSE(host::FrameLimitReached());
  host::FrameCompleted();
  EXPECT_EQ(backend.FramesCompleted(), 2);
  EXPECT_TRUE(host::FrameLimitReached());  // the frame loop stops before its next frame
  backend.frameLimit = 0;
  EXPECT_TRUE(host::FrameLimitReached());
}

// Patterns are split at ';', and a space after the ';' is allowed. '?' stands for exactly one
// character, and a pattern must cover the whole name, so a.bin.txt fails *.BIN. *.* also matches
// README, which has no dot, and an empty pattern list matches nothing.
TEST(SdlParts, OpenDialogFiltersMatchWithoutRegardToCase) {
  struct Case {
    const char* name;
    const char* patterns;
    bool matches;
  };
  const Case cases[] = {
      {"SONIC.BIN", "*.SMD;*.BIN", true}, {"sonic.bin", "*.SMD;*.BIN", true}, {"game.smd", "*.SMD; *.BIN", true},
      {"game.gg", "*.SMD;*.BIN", false},  {"README", "*.*", true},            {"a.bin.txt", "*.BIN", false},
      {"x.sg", "*.S?", true},             {"x.sms", "*.S?", false},           {"x.zip", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::sdl::MatchesFilter(c.name, c.patterns), c.matches) << c.name << " " << c.patterns;
  }
}

// A single & is dropped and && leaves one &.
TEST(SdlParts, MenuLabelsLoseTheirAccessKeyMarks) {
  EXPECT_EQ(host::sdl::MenuLabel("E&xit"), "Exit");
  EXPECT_EQ(host::sdl::MenuLabel("&Load Rom"), "Load Rom");
  EXPECT_EQ(host::sdl::MenuLabel("Sound && Music"), "Sound & Music");
  EXPECT_EQ(host::sdl::MenuLabel("8192"), "8192");
}

// A whole scale is used when it fits closely; otherwise the largest scale that keeps the shape is
// used, and the area left over is split evenly on both sides. For 330 x 246: x = (330 - 320) / 2 =
// 5, y = (246 - 224) / 2 = 11. For 1280 x 600 the height rules: 320 * 600 / 224 = 857, and x =
// (1280 - 857) / 2 = 211. An empty area gives an empty rectangle.
TEST(SdlParts, PicturesFitKeepingTheirShapeAndPreferWholeScales) {
  struct Case {
    int pictureWidth, pictureHeight, areaWidth, areaHeight;
    SDL_Rect fit;
  };
  const Case cases[] = {
      {320, 224, 640, 448, {0, 0, 640, 448}},     // exactly twice
      {320, 224, 330, 246, {5, 11, 320, 224}},    // a little room: 1:1, centred
      {640, 448, 650, 471, {5, 11, 640, 448}},    // the scanline window
      {320, 224, 1000, 448, {180, 0, 640, 448}},  // wide area: bars at the sides
      {320, 224, 160, 400, {0, 144, 160, 112}},   // smaller than the picture
      {320, 224, 1280, 600, {211, 0, 857, 600}},  // 2.68 times: no whole scale is close enough
      {320, 224, 0, 100, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const SDL_Rect got = host::sdl::FitPicture(c.pictureWidth, c.pictureHeight, c.areaWidth, c.areaHeight);
    EXPECT_EQ(got.x, c.fit.x) << c.areaWidth << "x" << c.areaHeight;
    EXPECT_EQ(got.y, c.fit.y) << c.areaWidth << "x" << c.areaHeight;
    EXPECT_EQ(got.w, c.fit.w) << c.areaWidth << "x" << c.areaHeight;
    EXPECT_EQ(got.h, c.fit.h) << c.areaWidth << "x" << c.areaHeight;
  }
}

}  // namespace

TEST(SdlParts, SoundPacesFramesAndKeepsTheWriterAhead) {
  using std::chrono::nanoseconds;
  // A segment holds 367 samples of 4 bytes, 1468 bytes, and the buffer holds 12 segments.
  const std::uint32_t segment = 367 * 4;
  const std::uint32_t size = 12 * segment;
  const double frame = 367.0 / 22050 * 1e9;  // 16.644 ms: 60.08 frames a second
  struct Case {
    std::uint32_t ahead;
    double factor;
  };
  // The writer may be from 2 to 5 segments ahead of the player at the nominal 367 / 22050 s
  // period. More than 5 segments ahead lengthens the period by 2%, and fewer than 2 shortens it by
  // 2%, so the writer's lead drifts back into range.
  const Case cases[] = {
      {3 * segment, 1.0},      // on target
      {5 * segment, 1.0},      // within the margin
      {5 * segment + 4, 1.02}, // too far ahead: slow down
      {2 * segment, 1.0},
      {2 * segment - 4, 0.98}, // player catching up: speed up
      {0, 0.98},
  };
  for (const Case& c : cases) {
    const double got = static_cast<double>(host::sdl::SoundPacedFramePeriod(segment, 22050, c.ahead, size).count());
    // The period comes back in nanoseconds and must match within 2 ns.
    EXPECT_NEAR(got, frame * c.factor, 2.0) << c.ahead;
  }
}
