// Texts by id from the string table, in the user's language.
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "resources/resources.h"
#include "shell/shell.h"

int LanguageFromLocale() {
  const char* locale = nullptr;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) {
      locale = value;
      break;
    }
  }
  if (!locale) return resources::kEnglish;
  const std::string_view code(locale);
  if (code.starts_with("de")) return resources::kGerman;
  if (code.starts_with("it")) return resources::kItalian;
  if (code.starts_with("es")) return resources::kSpanish;
  return resources::kEnglish;
}

const char* LoadResourceText(int id) {
  // One shared buffer: every call overwrites the text of the previous one.
  static char buffer[1024];
  std::memset(buffer, 0, sizeof buffer);
  if (const char* text = resources::FindString(id, shell.language)) {
    std::strncpy(buffer, text, sizeof buffer - 1);
  }
  return buffer;
}
