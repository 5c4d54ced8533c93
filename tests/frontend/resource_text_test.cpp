// Texts by id in the user's language.
#include <gtest/gtest.h>

#include <cstdlib>

#include "frontend/frontend.h"
#include "resources/resources.h"

namespace {

using quillon::frontend::LanguageFromLocale;

// ResourceText returns the English text when the asked language has no text for that id, for
// example German 33 and Spanish 43. It returns an empty string when no language has the id, as
// with 29 and 44.
TEST(ResourceText, LanguageFallsBackToEnglishForEnglishOnlyTexts) {
  struct Case {
    int language, id;
    const char* text;
  };
  const Case cases[] = {
      {resources::kGerman, 30, "Quillon .51a - ein Sega-Konsolen-Emulator der Quillon-Entwickler"},
      {resources::kGerman, 33, "Zip Error: file contains no known images."},
      {resources::kGerman, 32, "Bitte besuchen sie die haupt Webseite mit unten stehender Adresse:"},
      {resources::kItalian, 31, "Video processor emulation written for Quillon"},
      {resources::kSpanish, 43, "Error Opening zip"},
      {resources::kEnglish, 29, ""},  // no such entry
      {resources::kEnglish, 44, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(quillon::frontend::ResourceText(c.id, c.language), c.text);
  }
}

TEST(ResourceText, EveryLanguageHasTheAboutBoxAndTheArchiveMessages) {
  for (int language : {resources::kGerman, resources::kEnglish, resources::kItalian, resources::kSpanish}) {
    // Looks up resources::FindString directly for all 14 ids from 30 to 43, in each of the four
    // languages.
    for (int id = 30; id <= 43; ++id) {
      EXPECT_NE(resources::FindString(id, language), nullptr) << language << " " << id;
    }
  }
}

TEST(ResourceText, LocaleChoosesTheLanguage) {
  struct Case {
    const char* lang;
    int language;
  };
  const Case cases[] = {{"de_DE.UTF-8", resources::kGerman}, {"it_IT", resources::kItalian},
                        {"es_ES.UTF-8", resources::kSpanish}, {"fr_FR", resources::kEnglish},
                        {"C", resources::kEnglish}};
  const char* saved[3];
  const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  // The values are copied into strings because a pointer from getenv may no longer be valid after
  // later setenv or unsetenv calls.
  for (int i = 0; i < 3; ++i) saved[i] = std::getenv(names[i]);
  std::string keep[3];
  for (int i = 0; i < 3; ++i) keep[i] = saved[i] ? saved[i] : "";
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_MESSAGES");
  // LC_ALL and LC_MESSAGES are cleared first so that LANG alone decides. French has no table and
  // "C" names no language, so both give English.
  for (const Case& c : cases) {
    ::setenv("LANG", c.lang, 1);
    EXPECT_EQ(LanguageFromLocale(), c.language) << c.lang;
  }
  // Each variable is restored, or removed if it was not set before, so later tests see the
  // environment they started with.
  for (int i = 0; i < 3; ++i) {
    if (saved[i]) {
      ::setenv(names[i], keep[i].c_str(), 1);
    } else {
      ::unsetenv(names[i]);
    }
  }
}

TEST(ResourceText, MenusCarryTheirLanguagesSpriteViewerIds) {
  // Returns 0 when no entry reads "Sprite Viewer". The same text has id 40020 in English and
  // Italian, 40021 in German and 40023 in Spanish.
  auto idOf = [](int language) {
    for (const auto& entry : resources::MainMenu(language)) {
      if (std::string(entry.text) == "Sprite Viewer") return entry.id;
    }
    return 0;
  };
  EXPECT_EQ(idOf(resources::kEnglish), 40020);
  EXPECT_EQ(idOf(resources::kItalian), 40020);
  EXPECT_EQ(idOf(resources::kGerman), 40021);
  EXPECT_EQ(idOf(resources::kSpanish), 40023);
  EXPECT_STREQ(resources::MainMenu(resources::kGerman)[1].text, "&Rom Laden");
}

}  // namespace
