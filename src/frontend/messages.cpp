// Telling the user: messages, notes on the text console, texts by language.
#include <cstdio>
#include <cstdlib>

#include "debugger/debugger.h"
#include "frontend/frontend.h"
#include "resources/resources.h"

namespace quillon::frontend {

// Each message is one line on stderr with the caption first: caption "Error" with text "x" prints
// "Error: x".
void StderrReporter::Show(const std::string& text, const std::string& caption) {
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

void ConsoleNote(const std::string& text) { ConWrite(text.c_str()); }

// The first variable that is set and not empty decides: a set but empty LC_ALL falls through to
// LC_MESSAGES. "de_DE.UTF-8" gives German, while "C" or no variable at all gives English.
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

// A text not found for the id and language comes back empty rather than null, so callers can
// append it to other strings.
std::string ResourceText(int id, int language) {
  const char* text = resources::FindString(id, language);
  return text ? text : "";
}

}  // namespace quillon::frontend
