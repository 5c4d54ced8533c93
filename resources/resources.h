// The program's texts: the string table and the main menu, in German, English,
// Italian and Spanish (language ids 1031, 1033, 1040 and 3082).
#pragma once

#include <cstdint>
#include <vector>

namespace resources {

constexpr int kGerman = 1031;
constexpr int kEnglish = 1033;
constexpr int kItalian = 1040;
constexpr int kSpanish = 3082;

// The string-table entry with this id in this language, falling back to the
// English table (ids 33-43 exist in English only); null when no table has it.
const char* FindString(int id, int language);

// The main menu: pop-ups (id 0) and commands, in order, with their nesting.
struct MenuEntry {
  int depth;         // 0 for the bar's pop-ups, 1 inside them, 2 inside nested pop-ups
  int id;            // command id; 0 for a pop-up (40200: one filled at run time)
  const char* text;  // '&' marks the access key
};
const std::vector<MenuEntry>& MainMenu(int language);

}  // namespace resources
