// The string table. Ids 30-32 (the About box) exist in all four languages
// (the Italian and Spanish tables carry the English texts); ids 33-43 (the
// archive messages) exist in English only. The ids are kept as the texts
// have always been numbered.
#include <map>
#include <utility>

#include "resources/resources.h"

namespace resources {

namespace {

using Table = std::map<int, const char*>;

const Table& EnglishTable() {
  static const Table table = {
      {30, "Quillon .51a - a Sega console emulator, by the Quillon developers"},
      {31, "Video processor emulation written for Quillon"},
      {32, "Please visit the main website with the address below:"},
      {33, "Zip Error: file contains no known images."},
      {34, "Zip Error: Error in zip file."},
      {35, "Zip Error: Error finding image."},
      {36, "Zip Error: Unable to create image buffer."},
      {37, "Zip Error: CRC failure on zip file."},
      {38, "Zip Error: Errno."},
      {39, "Zip Error: Unexpected EOF."},
      {40, "Zip Error: Parameter Error."},
      {41, "Zip Error: Bad Zip File."},
      {42, "Zip Error: Internal Error."},
      {43, "Error Opening zip"},
  };
  return table;
}

const Table& GermanTable() {
  static const Table table = {
      {30, "Quillon .51a - ein Sega-Konsolen-Emulator der Quillon-Entwickler"},
      {31, "Emulation des Videoprozessors für Quillon geschrieben"},
      {32, "Bitte besuchen sie die haupt Webseite mit unten stehender Adresse:"},
  };
  return table;
}

// The Italian and Spanish tables hold the English texts of ids 30-32.
const Table& EnglishCommonTable() {
  static const Table table = [] {
    Table common;
    for (const auto& [id, text] : EnglishTable()) {
      if (id <= 32) common.emplace(id, text);
    }
    return common;
  }();
  return table;
}

const Table* TableFor(int language) {
  switch (language) {
    case kEnglish:
      return &EnglishTable();
    case kGerman:
      return &GermanTable();
    case kItalian:
    case kSpanish:
      return &EnglishCommonTable();
    default:
      return nullptr;
  }
}

const char* Lookup(const Table* table, int id) {
  if (!table) return nullptr;
  auto it = table->find(id);
  return it == table->end() ? nullptr : it->second;
}

}  // namespace

const char* FindString(int id, int language) {
  if (const char* text = Lookup(TableFor(language), id)) return text;
  return Lookup(&EnglishTable(), id);
}

}  // namespace resources
