// Text values in the settings file: double-quoted, with escapes, so that a
// path holding a newline, a quote or a '#' is read back as it was and can
// never add lines of its own to the file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace settings {

// "text" with \\ \" \n \r \t, and \xHH for any other control character.
// Other bytes (UTF-8 included) are written as they are.
std::string Quote(std::string_view text);

// One quoted text and nothing else. False with the reason in error.
bool ReadQuoted(std::string_view value, std::string& text, std::string& error);

// Quoted texts separated by commas; an empty value is an empty list. False
// with the reason in error.
bool ReadQuotedList(std::string_view value, std::vector<std::string>& texts, std::string& error);

}  // namespace settings
