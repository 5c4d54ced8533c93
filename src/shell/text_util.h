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

// The file name of a path: the text after its last '/'.
inline const char* FileNameOf(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

// The extension of a path's file name, from its last '.' to the end, or null
// when the name has none. Folders do not count (a folder named x.smd gives
// nothing to the files in it), nor does the dot that starts a hidden name.
inline const char* FindExtension(const char* path) {
  const char* name = FileNameOf(path);
  const char* dot = std::strrchr(name, '.');
  return dot && dot != name ? dot : nullptr;
}

inline bool EqualsIgnoreCase(const char* a, const char* b) { return ::strcasecmp(a, b) == 0; }
