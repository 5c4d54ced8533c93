// The remembered settings: what is saved reads back the same, the file is
// found where the desktop convention puts it, a damaged file gives the
// defaults and one message, and a save never leaves a half or stray file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "settings/settings.h"

namespace {

namespace fs = std::filesystem;

// Sets environment variables for one test and puts them back after it.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* before = std::getenv(name)) before_ = before;
    Set(value);
  }
  ~ScopedVariable() { Set(before_); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  void Set(const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name_, value->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  const char* name_;
  std::optional<std::string> before_;
};

class SettingsTest : public ::testing::Test {
 public:
  void SetUp() override {
    char pattern[] = "/tmp/quillon-settings-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string At(const std::string& name) const { return (dir / name).string(); }
  static void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static std::set<std::string> Listing(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
  }

  fs::path dir;
};

// Every setting away from its default, with texts that would break a
// careless format: quotes, backslashes, '#', '=', commas, a newline that
// would start a section of its own, control characters and UTF-8.
settings::Settings EverythingChanged() {
  settings::Settings s;
  s.keys.genesis[0].a = {"Z", "Keypad 1", "\"", "\\", "#", "=", ",", "Keypad ,"};
  s.keys.genesis[1].start = {};  // no key at all
  s.keys.masterSystem[1].button2 = {"Right Shift"};
  s.keys.masterSystemButtons.reset = {"F10"};
  s.keys.sg1000.up = {"W"};
  s.keys.sg1000Reset = {"Delete", "Keypad 0"};
  s.controller.genesis.a = {"a", "dpdown"};
  s.controller.masterSystemButtons.pause = {"guide"};
  s.controller.sg1000Reset = {};
  s.scale = 3;
  s.integerScaling = true;
  s.filter = settings::Filter::kSmooth;
  s.windowSize = {1216, 868};
  s.soundRate = 48000;
  s.soundBuffers = 4;
  s.language = settings::Language::kSpanish;
  s.splash = false;
  s.lastFolder = "/home/ana/Jeux vidéo/#1 = \"best\"\\";
  s.recent = {"/roms/a.bin", "/roms/b\n[keys.genesis.pad1]\nup = \"Q\".bin", "/roms/c\t\x01\x7F.sms",
              "/roms/d, e.gg"};
  return s;
}

TEST_F(SettingsTest, WhatIsSavedLoadsBackTheSame) {
  for (const settings::Settings& saved : {settings::Settings(), EverythingChanged()}) {
    const std::string path = At("settings.conf");
    ASSERT_EQ(settings::SaveSettings(saved, path), "");
    const settings::LoadResult loaded = settings::LoadSettings(path);
    EXPECT_EQ(loaded.problem, "");
    EXPECT_TRUE(loaded.settings == saved) << Read(path);
    // The file explains itself before anything else.
    EXPECT_EQ(Read(path).rfind("# Quillon's settings", 0), 0u);
  }
  EXPECT_FALSE(EverythingChanged() == settings::Settings()) << "the changes must be changes";
}

TEST_F(SettingsTest, ValuesTheFileCannotHoldAreLeftOutSoTheFileStillReads) {
  settings::Settings s;
  s.scale = 9;
  s.soundRate = 12345;
  s.windowSize = {-1, 480};
  s.keys.genesis[0].a = {"", "A"};
  s.controller.genesis.b = {"nosuchbutton", "b"};
  s.recent = {"", "/roms/a.bin"};
  const std::string path = At("settings.conf");
  ASSERT_EQ(settings::SaveSettings(s, path), "");
  const settings::LoadResult loaded = settings::LoadSettings(path);
  EXPECT_EQ(loaded.problem, "");
  settings::Settings expected;
  expected.keys.genesis[0].a = {"A"};
  expected.controller.genesis.b = {"b"};
  expected.recent = {"/roms/a.bin"};
  EXPECT_TRUE(loaded.settings == expected) << Read(path);
}

TEST_F(SettingsTest, DefaultsAreTheKeysAndRatesOfToday) {
  const settings::Settings s;
  EXPECT_EQ(s.keys.genesis[0].start, settings::Binding{"Return"});
  EXPECT_EQ(s.keys.genesis[0].b, (settings::Binding{"S", "F4"}));
  EXPECT_EQ(s.keys.genesis[1].left, settings::Binding{"F"});
  EXPECT_EQ(s.keys.genesis[1].start, settings::Binding{"Space"});
  EXPECT_EQ(s.keys.masterSystemButtons.pause, settings::Binding{"Return"});
  EXPECT_EQ(s.keys.sg1000Reset, settings::Binding{"Keypad 0"});
  EXPECT_EQ(s.soundRate, 22050);
  EXPECT_EQ(s.soundBuffers, 12);
  EXPECT_TRUE(s.recent.empty());
}

TEST_F(SettingsTest, TheFileLivesInTheConfigFolderOrUnderHome) {
  struct Case {
    std::optional<std::string> xdg;
    std::string expected;  // relative to dir
  };
  const std::string home = At("home");
  const Case cases[] = {
      {At("config"), "config/quillon/settings.conf"},
      {std::nullopt, "home/.config/quillon/settings.conf"},
      {"", "home/.config/quillon/settings.conf"},
      {"relative/config", "home/.config/quillon/settings.conf"},  // the convention ignores it
  };
  const ScopedVariable homeVariable("HOME", home);
  for (const Case& c : cases) {
    const ScopedVariable xdgVariable("XDG_CONFIG_HOME", c.xdg);
    const std::string path = settings::SettingsFilePath();
    EXPECT_EQ(path, At(c.expected)) << c.xdg.value_or("(unset)");
    // The folders are made on the first save, for the user alone.
    settings::Settings s;
    s.splash = false;
    ASSERT_EQ(settings::SaveSettings(s, path), "");
    EXPECT_FALSE(settings::LoadSettings(path).settings.splash);
    struct stat info;
    ASSERT_EQ(::stat(fs::path(path).parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
  }
}

TEST_F(SettingsTest, AMissingFileGivesTheDefaultsSilently) {
  for (const std::string& path : {At("none.conf"), At("no/such/folder/settings.conf"), std::string()}) {
    const settings::LoadResult loaded = settings::LoadSettings(path);
    EXPECT_EQ(loaded.problem, "") << path;
    EXPECT_TRUE(loaded.settings == settings::Settings());
  }
}

TEST_F(SettingsTest, ADamagedFileGivesTheDefaultsAndOneMessage) {
  struct Case {
    const char* text;  // after a first section that changes a setting
    int line;          // the line the message names
    const char* what;  // and what it says
  };
  const Case cases[] = {
      {"[window]\nscale 2\n", 4, "expected 'key = value'"},
      {"[window\n", 3, "section"},
      {"= 3\n", 3, "expected 'key = value'"},
      {"[window]\nscale = 5\n", 4, "'scale' in [window] must be auto, 1, 2, 3 or 4"},
      {"[sound]\nrate = 96000\n", 4, "44100 or 48000"},
      {"[window]\nsize = 640x\n", 4, "'size'"},
      {"[window]\nsize = 99999x480\n", 4, "'size'"},
      {"[general]\nsplash = yes\n", 4, "true or false"},
      {"[general]\nlast_folder = /home/ana\n", 4, "double quotes"},
      {"[general]\nlast_folder = \"/home/ana\n", 4, "no closing quote"},
      {"[general]\nlast_folder = \"/home/\\q\"\n", 4, "unknown escape"},
      {"[recent]\n1 = \"\"\n", 4, "empty path"},
      {"[keys.genesis.pad1]\na = \"A\" \"S\"\n", 4, "commas"},
      {"[keys.genesis.pad1]\na = \"A\", \"\"\n", 4, "empty key name"},
      {"[controller.genesis]\na = \"z\"\n", 4, "\"z\", which is not a game-controller button"},
      // Of two mistakes, the earlier line is named, whatever the order of
      // the sections.
      {"[window]\nfilter = blurry\n[sound]\nbuffers = 5\n", 4, "'filter'"},
      {"[sound]\nbuffers = 5\n[window]\nfilter = blurry\n", 4, "'buffers'"},
  };
  const std::string path = At("settings.conf");
  for (const Case& c : cases) {
    Write(path, std::string("[general]\nsplash = false\n") + c.text);
    const settings::LoadResult loaded = settings::LoadSettings(path);
    EXPECT_TRUE(loaded.settings == settings::Settings()) << c.text;
    EXPECT_NE(loaded.problem.find(path + ", line " + std::to_string(c.line) + ": "), std::string::npos)
        << loaded.problem;
    EXPECT_NE(loaded.problem.find(c.what), std::string::npos) << loaded.problem;
  }
  // A file that cannot be read at all is a problem too, not a missing file.
  fs::create_directory(At("folder.conf"));
  const settings::LoadResult unreadable = settings::LoadSettings(At("folder.conf"));
  EXPECT_TRUE(unreadable.settings == settings::Settings());
  EXPECT_NE(unreadable.problem.find(At("folder.conf") + ": "), std::string::npos) << unreadable.problem;
}

TEST_F(SettingsTest, UnknownKeysAreSkippedAndKeysLeftOutKeepTheirDefaults) {
  const std::string path = At("settings.conf");
  Write(path,
        "# written by a later version\r\n"
        "[future.section]\r\n"
        "anything = at all\r\n"
        "[window]\r\n"
        "   scale=2   \r\n"
        "turbo = on\r\n"
        "[recent]\r\n"
        "3 = \"/c.bin\"\r\n"
        "1 = \"/a.bin\"\r\n"
        "2 = \"/a.bin\"\r\n"
        "11 = \"/k.bin\"\r\n"
        "[keys.sms.pad1]\r\n"
        "button1 =\r\n");
  const settings::LoadResult loaded = settings::LoadSettings(path);
  EXPECT_EQ(loaded.problem, "");
  settings::Settings expected;
  expected.scale = 2;
  expected.recent = {"/a.bin", "/c.bin"};  // in number order, repeats dropped
  expected.keys.masterSystem[0].button1 = {};
  EXPECT_TRUE(loaded.settings == expected);
}

TEST_F(SettingsTest, RecentImagesAreMostRecentFirstWithoutRepeatsAndAtMostTen) {
  settings::Settings s;
  for (int i = 1; i <= 12; ++i) s.AddRecent("/roms/" + std::to_string(i) + ".bin");
  std::vector<std::string> expected;
  for (int i = 12; i >= 3; --i) expected.push_back("/roms/" + std::to_string(i) + ".bin");
  EXPECT_EQ(s.recent, expected);

  // Opening one again moves it to the front; the others keep their order.
  s.AddRecent("/roms/7.bin");
  expected.erase(expected.begin() + 5);
  expected.insert(expected.begin(), "/roms/7.bin");
  EXPECT_EQ(s.recent, expected);
  s.AddRecent("/roms/7.bin");
  s.AddRecent("");
  EXPECT_EQ(s.recent, expected);

  // The last one on a full list drops off when a new one comes.
  s.AddRecent("/roms/new.bin");
  EXPECT_EQ(s.recent.size(), settings::kMostRecent);
  EXPECT_EQ(s.recent.front(), "/roms/new.bin");
  EXPECT_EQ(s.recent.back(), expected[8]);
}

TEST_F(SettingsTest, ASaveLeavesOnlyTheWholeFile) {
  const std::string path = At("settings.conf");
  Write(path, "old");
  settings::Settings s;
  s.AddRecent("/roms/a.bin");
  ASSERT_EQ(settings::SaveSettings(s, path), "");
  EXPECT_EQ(Listing(dir), std::set<std::string>{"settings.conf"});
  EXPECT_TRUE(settings::LoadSettings(path).settings == s);

  // A save that cannot be done says why, names the file and leaves nothing
  // behind (here a folder stands where the file would go).
  const std::string blocked = At("blocked/settings.conf");
  fs::create_directories(blocked);
  const std::string error = settings::SaveSettings(s, blocked);
  EXPECT_NE(error.find(blocked), std::string::npos) << error;
  EXPECT_EQ(Listing(At("blocked")), std::set<std::string>{"settings.conf"});
  EXPECT_TRUE(fs::is_empty(blocked));
  // No folder for the settings at all.
  EXPECT_NE(settings::SaveSettings(s, ""), "");
}

}  // namespace
