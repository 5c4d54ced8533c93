// Small ASCII helpers for the path and name handling of the shell.
#pragma once

#include <cstring>
#include <strings.h>

// Upper-cases a to z in place (nothing else changes).
inline void UpperCaseAscii(char* text) {
  for (; *text; ++text) {
    if (*text >= 'a' && *text <= 'z') *text = static_cast<char>(*text - 'a' + 'A');
  }
}

// The text from the last '.' to the end, or null when the name has no '.'.
inline const char* FindExtension(const char* name) { return std::strrchr(name, '.'); }

inline bool EqualsIgnoreCase(const char* a, const char* b) { return ::strcasecmp(a, b) == 0; }
