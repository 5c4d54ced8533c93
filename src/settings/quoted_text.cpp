/*
 * Reads and writes the double-quoted form that settings text values take. Quote escapes a
 * backslash, a quote, a newline, a carriage return and a tab by letter, and other control bytes as
 * \xHH. ReadOne reverses this from the front of a view and moves the view past the closing quote.
 * ReadQuoted wants nothing but blanks after that one text, and ReadQuotedList wants commas between
 * texts. Every failure leaves its reason in error, worded to follow a key's name in the parser's
 * message.
 */
#include "settings/quoted_text.h"

#include <cstdio>
#include <utility>

namespace settings {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

void SkipBlanks(std::string_view& rest) {
  while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
}

// Gives -1 for any character that is not a hexadecimal digit, which the \x case takes as a
// failure.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads one quoted text from the start of rest and moves past it.
bool ReadOne(std::string_view& rest, std::string& text, std::string& error) {
  if (rest.empty() || rest.front() != '"') {
    error = "must be written in double quotes";
    return false;
  }
  rest.remove_prefix(1);
  text.clear();
  // Running out of text before a closing quote, including a backslash at the very end, falls
  // through to the "no closing quote" error below.
  while (!rest.empty()) {
    const char c = rest.front();
    rest.remove_prefix(1);
    if (c == '"') return true;
    if (c != '\\') {
      text += c;
      continue;
    }
    if (rest.empty()) break;
    const char escape = rest.front();
    rest.remove_prefix(1);
    switch (escape) {
      case '\\': text += '\\'; break;
      case '"': text += '"'; break;
      case 'n': text += '\n'; break;
      case 'r': text += '\r'; break;
      case 't': text += '\t'; break;
      case 'x': {
        // Needs two digits: "\x4" at the end, or "\x4g", fails.
        const int high = rest.size() >= 2 ? HexDigit(rest[0]) : -1;
        const int low = rest.size() >= 2 ? HexDigit(rest[1]) : -1;
        if (high < 0 || low < 0) {
          error = "has \\x without two hexadecimal digits after it";
          return false;
        }
        // "\x41" gives 4 * 16 + 1 = 65.
        text += static_cast<char>(high * 16 + low);
        rest.remove_prefix(2);
        break;
      }
      default:
        error = std::string("has an unknown escape \\") + escape;
        return false;
    }
  }
  error = "has no closing quote";
  return false;
}

}  // namespace

std::string Quote(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    switch (c) {
      case '\\': quoted += "\\\\"; break;
      case '"': quoted += "\\\""; break;
      case '\n': quoted += "\\n"; break;
      case '\r': quoted += "\\r"; break;
      case '\t': quoted += "\\t"; break;
      default:
        // Other control bytes and 0x7F become \xHH, so byte 1 is written as "\x01". Bytes from
        // 0x80 up, which includes UTF-8, are copied unchanged.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          // Room for the backslash, the x, two digits and the terminating zero.
          char escaped[5];
          std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
          quoted += escaped;
        } else {
          quoted += c;
        }
    }
  }
  return quoted + "\"";
}

bool ReadQuoted(std::string_view value, std::string& text, std::string& error) {
  if (!ReadOne(value, text, error)) return false;
  SkipBlanks(value);
  if (!value.empty()) {
    error = "has more after the closing quote";
    return false;
  }
  return true;
}

bool ReadQuotedList(std::string_view value, std::vector<std::string>& texts, std::string& error) {
  texts.clear();
  SkipBlanks(value);
  // A value of only blanks is an empty list.
  if (value.empty()) return true;
  for (;;) {
    std::string text;
    if (!ReadOne(value, text, error)) return false;
    texts.push_back(std::move(text));
    SkipBlanks(value);
    if (value.empty()) return true;
    // Two texts with only a blank between them, such as "a" "b", fail here. A trailing comma makes
    // the next ReadOne fail with "must be written in double quotes".
    if (value.front() != ',') {
      error = "must separate its names with commas";
      return false;
    }
    value.remove_prefix(1);
    SkipBlanks(value);
  }
}

}  // namespace settings
