// The desktop's pads: key and button names into SDL's codes, the settings'
// bindings into each console's input, taps shorter than a frame, and a game
// controller (SDL's virtual joystick) plugged in, pressed and pulled out.
#include <gtest/gtest.h>

#include <cstdlib>

#include "frontend/desktop/bindings.h"

namespace {

using namespace quillon;
using namespace quillon::desktop;

SDL_Event KeyEvent(Uint32 type, SDL_Keycode sym, SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN) {
  SDL_Event event{};
  event.type = type;
  event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.sym = sym;
  event.key.keysym.scancode = scancode != SDL_SCANCODE_UNKNOWN ? scancode : SDL_GetScancodeFromKey(sym);
  return event;
}

PadBindings Resolved(const settings::Settings& s, std::vector<std::string>* problems = nullptr) {
  std::vector<std::string> found;
  PadBindings bindings;
  bindings.Resolve(s, found);
  if (problems) *problems = found;
  return bindings;
}

TEST(PadNames, TheSettingsNamesAreSdlsKeysAndButtons) {
  const struct {
    const char* name;
    SDL_Keycode key;
  } kKeys[] = {{"Return", SDLK_RETURN}, {"Keypad 1", SDLK_KP_1}, {"A", SDLK_a},         {"F4", SDLK_F4},
               {"Space", SDLK_SPACE},   {"Backspace", SDLK_BACKSPACE}, {"Up", SDLK_UP}, {"Right Shift", SDLK_RSHIFT},
               {"Keypad 0", SDLK_KP_0}, {"Nonsense", SDLK_UNKNOWN},    {"", SDLK_UNKNOWN}};
  for (const auto& k : kKeys) {
    EXPECT_EQ(KeyFromName(k.name), k.key) << k.name;
    // What pressing a key records reads back as that key.
    if (k.key != SDLK_UNKNOWN) {
      EXPECT_EQ(KeyFromName(KeyName(k.key)), k.key) << k.name;
    }
  }
  EXPECT_EQ(ButtonFromName("dpright"), SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  EXPECT_EQ(ButtonFromName("leftshoulder"), SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
  EXPECT_EQ(ButtonFromName("trigger"), SDL_CONTROLLER_BUTTON_INVALID);
  // Every button name the settings accept is one SDL knows, and back.
  for (const std::string_view name : settings::ControllerButtonNames()) {
    const SDL_GameControllerButton button = ButtonFromName(std::string(name));
    EXPECT_NE(button, SDL_CONTROLLER_BUTTON_INVALID) << name;
    EXPECT_EQ(ButtonName(button), name);
  }
  // Every default key name is a key.
  std::vector<std::string> problems;
  Resolved(settings::Settings(), &problems);
  EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST(PadNames, ALayoutWithoutLatinLettersUsesTheLetterAtTheKeysPlace) {
  SDL_Keysym cyrillic{};
  cyrillic.scancode = SDL_SCANCODE_A;
  cyrillic.sym = 0x0444;  // the Russian layout's key where A is
  EXPECT_EQ(BoundKey(cyrillic), SDLK_a);
  SDL_Keysym azerty{};
  azerty.scancode = SDL_SCANCODE_Q;
  azerty.sym = SDLK_a;  // the French layout's A is where Q is elsewhere: the letter counts
  EXPECT_EQ(BoundKey(azerty), SDLK_a);
}

TEST(PadNames, AnUnknownNameIsToldAndTheControlKeepsItsDefault) {
  settings::Settings s;
  s.keys.genesis[0].right = {"N"};
  s.keys.genesis[0].left = {"No Such Key"};
  s.controller.genesis.start = {"paddle9"};
  std::vector<std::string> problems;
  PadInput pads;
  pads.SetBindings(Resolved(s, &problems));
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_NE(problems[0].find("\"No Such Key\""), std::string::npos) << problems[0];
  EXPECT_NE(problems[0].find("Genesis pad 1 Left"), std::string::npos) << problems[0];
  EXPECT_NE(problems[1].find("\"paddle9\""), std::string::npos) << problems[1];

  pads.HandleEvent(KeyEvent(SDL_KEYDOWN, SDLK_LEFT));  // Left's default
  EXPECT_EQ(pads.Read(Console::kGenesis).pads[0], kButtonLeft);
  pads.HandleEvent(KeyEvent(SDL_KEYUP, SDLK_LEFT));
  pads.HandleEvent(KeyEvent(SDL_KEYDOWN, SDLK_n));  // the remapped Right
  EXPECT_EQ(pads.Read(Console::kGenesis).pads[0], kButtonRight);
  pads.HandleEvent(KeyEvent(SDL_KEYUP, SDLK_n));
  pads.HandleEvent(KeyEvent(SDL_KEYDOWN, SDLK_RIGHT));  // no longer Right
  EXPECT_EQ(pads.Read(Console::kGenesis).pads[0], 0u);
}

TEST(PadInputs, TheDefaultKeysDriveEveryConsolesPadsAndButtons) {
  PadInput pads;
  pads.SetBindings(Resolved(settings::Settings()));
  struct Case {
    Console console;
    SDL_Keycode key;
    std::uint32_t pad1, pad2;
    bool pause, reset;
  };
  const Case kCases[] = {
      {Console::kGenesis, SDLK_RIGHT, kButtonRight, 0, false, false},
      {Console::kGenesis, SDLK_KP_1, kButtonA, 0, false, false},
      {Console::kGenesis, SDLK_RETURN, kButtonStart, 0, false, false},
      {Console::kGenesis, SDLK_r, kButtonMode, 0, false, false},
      // The second pads on keys of their own.
      {Console::kGenesis, SDLK_h, 0, kButtonRight, false, false},
      {Console::kGenesis, SDLK_SPACE, 0, kButtonStart, false, false},
      {Console::kGenesis, SDLK_y, 0, kButtonMode, false, false},
      {Console::kMasterSystem, SDLK_s, kButtonB, 0, false, false},
      {Console::kMasterSystem, SDLK_t, 0, kButtonUp, false, false},
      {Console::kMasterSystem, SDLK_k, 0, kButtonB, false, false},
      {Console::kMasterSystem, SDLK_RETURN, 0, 0, true, false},
      {Console::kMasterSystem, SDLK_F9, 0, 0, false, true},
      {Console::kMasterSystem, SDLK_BACKSPACE, 0, 0, false, false},  // the rewind key
      // The Game Gear: one pad, Pause is its Start, no reset.
      {Console::kGameGear, SDLK_RETURN, kButtonStart, 0, false, false},
      {Console::kGameGear, SDLK_t, 0, 0, false, false},
      {Console::kGameGear, SDLK_F9, 0, 0, false, false},
      {Console::kSg1000, SDLK_KP_8, kButtonUp, 0, false, false},
      {Console::kSg1000, SDLK_a, kButtonA, 0, false, false},
      {Console::kSg1000, SDLK_KP_0, 0, 0, false, true},
      {Console::kSg1000, SDLK_h, 0, 0, false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(SDL_GetKeyName(c.key)) + " on console " + std::to_string(static_cast<int>(c.console)));
    pads.HandleEvent(KeyEvent(SDL_KEYDOWN, c.key));
    for (int read = 0; read < 2; ++read) {  // held: every frame
      const Input input = pads.Read(c.console);
      EXPECT_EQ(input.pads[0], c.pad1);
      EXPECT_EQ(input.pads[1], c.pad2);
      EXPECT_EQ(input.pause, c.pause);
      EXPECT_EQ(input.reset, c.reset);
    }
    pads.HandleEvent(KeyEvent(SDL_KEYUP, c.key));
    EXPECT_EQ(pads.Read(c.console).pads[0] | pads.Read(c.console).pads[1], 0u);
  }
}

TEST(PadInputs, ATapBetweenTwoFramesCountsForOneFrame) {
  PadInput pads;
  pads.SetBindings(Resolved(settings::Settings()));
  pads.HandleEvent(KeyEvent(SDL_KEYDOWN, SDLK_RIGHT));
  pads.HandleEvent(KeyEvent(SDL_KEYUP, SDLK_RIGHT));
  EXPECT_EQ(pads.Read(Console::kGenesis).pads[0], kButtonRight);
  EXPECT_EQ(pads.Read(Console::kGenesis).pads[0], 0u);
  // Key repeats are no new presses; losing the focus releases everything.
  SDL_Event repeat = KeyEvent(SDL_KEYDOWN, SDLK_LEFT);
  repeat.key.repeat = 1;
  pads.HandleEvent(repeat);
  EXPECT_EQ(pads.Read(Console::kGenesis).pads[0], 0u);
  pads.HandleEvent(KeyEvent(SDL_KEYDOWN, SDLK_LEFT));
  pads.Clear();
  EXPECT_EQ(pads.Read(Console::kGenesis).pads[0], 0u);
}

// SDL's virtual joystick, seen as a game controller, on the dummy drivers.
class VirtualControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    pads.SetBindings(Resolved(settings::Settings()));
    pads.OpenAttachedControllers();
    ASSERT_TRUE(SDL_WasInit(SDL_INIT_GAMECONTROLLER));
  }
  void TearDown() override {
    for (int index : attached) SDL_JoystickDetachVirtual(index);
    SDL_Quit();
  }

  // Plugs in a controller: its joystick (to press its buttons) once the
  // program has opened it.
  SDL_Joystick* Attach() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "virtual pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) return nullptr;
    attached.push_back(index);
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    Pump();
    return joystick;
  }
  void Pump() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) pads.HandleEvent(event);
  }
  void Press(SDL_Joystick* joystick, SDL_GameControllerButton button, bool down) {
    ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, button, down ? 1 : 0), 0) << SDL_GetError();
    SDL_JoystickUpdate();
    Pump();
  }

  PadInput pads;
  std::vector<int> attached;
};

TEST_F(VirtualControllerTest, ControllersPluggedInDriveThePadsInTurn) {
  SDL_Joystick* first = Attach();
  ASSERT_NE(first, nullptr) << SDL_GetError();
  ASSERT_EQ(pads.ControllerCount(), 1);
  SDL_Joystick* second = Attach();
  ASSERT_NE(second, nullptr) << SDL_GetError();
  ASSERT_EQ(pads.ControllerCount(), 2);

  // The default mapping: the d-pad, B as the Genesis's C, Start.
  Press(first, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  Press(second, SDL_CONTROLLER_BUTTON_B, true);
  Input input = pads.Read(Console::kGenesis);
  EXPECT_EQ(input.pads[0], kButtonRight);
  EXPECT_EQ(input.pads[1], kButtonC);
  Press(first, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
  Press(second, SDL_CONTROLLER_BUTTON_B, false);
  input = pads.Read(Console::kGenesis);
  EXPECT_EQ(input.pads[0] | input.pads[1], 0u);

  // A press shorter than a frame still counts once; Start is the Master
  // System's pause and the Game Gear's Start.
  Press(first, SDL_CONTROLLER_BUTTON_START, true);
  Press(first, SDL_CONTROLLER_BUTTON_START, false);
  EXPECT_TRUE(pads.Read(Console::kMasterSystem).pause);
  EXPECT_FALSE(pads.Read(Console::kMasterSystem).pause);
  Press(first, SDL_CONTROLLER_BUTTON_START, true);
  EXPECT_EQ(pads.Read(Console::kGameGear).pads[0], kButtonStart);
  Press(first, SDL_CONTROLLER_BUTTON_START, false);

  // The left stick leans the d-pad, past a dead zone.
  ASSERT_EQ(SDL_JoystickSetVirtualAxis(first, SDL_CONTROLLER_AXIS_LEFTY, -30000), 0);
  ASSERT_EQ(SDL_JoystickSetVirtualAxis(first, SDL_CONTROLLER_AXIS_LEFTX, 3000), 0);
  SDL_JoystickUpdate();
  Pump();
  EXPECT_EQ(pads.Read(Console::kGenesis).pads[0], kButtonUp);

  // The keyboard keeps working beside them.
  pads.HandleEvent(KeyEvent(SDL_KEYDOWN, SDLK_a));
  EXPECT_EQ(pads.Read(Console::kGenesis).pads[0], kButtonUp | kButtonA);
  pads.HandleEvent(KeyEvent(SDL_KEYUP, SDLK_a));

  // Pulled out, the first one goes and the second becomes player 1.
  SDL_JoystickClose(first);
  ASSERT_EQ(SDL_JoystickDetachVirtual(attached.front()), 0);
  attached.erase(attached.begin());
  Pump();
  ASSERT_EQ(pads.ControllerCount(), 1);
  Press(second, SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
  EXPECT_EQ(pads.Read(Console::kGenesis).pads[0], kButtonDown);
  SDL_JoystickClose(second);
}

}  // namespace
