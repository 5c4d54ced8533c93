// Scripted keys for batch runs: "60-70:Enter,100-160:Right+A".
#include <cctype>
#include <charconv>

#include "host/headless/headless.h"

namespace host::headless {

namespace {

// Works on a copy and upper-cases each byte, so key names match in any case ("enter", "Enter" and
// "ENTER" are the same); passing the byte through unsigned char keeps values above 127 valid for
// toupper.
std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Accepts only a non-empty run of decimal digits, read whole and fitting a long: "12x" fails
// because from_chars stops before the end, and "-3" parses but fails the value >= 0 test.
bool ParseFrame(std::string_view text, long& value) {
  if (text.empty()) return false;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value >= 0;
}

}  // namespace

// The table is tried first, then a single letter or digit, which gives its upper-case character
// ('a' gives 'A'), then "NumN", which gives VK_NUMPAD0 + N, then "F1" to "F12". A lone "F" is
// caught by the single-character rule and gives 'F'.
int KeyCodeFromName(const std::string& name) {
  const std::string key = Upper(name);
  struct Named {
    const char* name;
    int code;
  };
  static const Named kNames[] = {
      {"ENTER", VK_RETURN}, {"RETURN", VK_RETURN}, {"LEFT", VK_LEFT}, {"RIGHT", VK_RIGHT},
      {"UP", VK_UP},        {"DOWN", VK_DOWN},     {"SPACE", 0x20},   {"ESCAPE", 0x1B},
  };
  for (const Named& n : kNames) {
    if (key == n.name) return n.code;
  }
  if (key.size() == 1 && std::isalnum(static_cast<unsigned char>(key[0]))) return key[0];
  if (key.size() == 4 && key.compare(0, 3, "NUM") == 0 && std::isdigit(static_cast<unsigned char>(key[3]))) {
    return VK_NUMPAD0 + (key[3] - '0');
  }
  // Only "F" plus one or two digits reaches here: "F4" gives VK_F1 + 3, while "F0" and "F13" fall
  // through to -1.
  if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F') {
    long n = 0;
    if (ParseFrame(std::string_view(key).substr(1), n) && n >= 1 && n <= 12) return VK_F1 + static_cast<int>(n) - 1;
  }
  return -1;
}

// The ranges are cleared first, so on failure they hold the items parsed before the faulty one.
bool ParseKeyScript(const std::string& text, std::vector<KeyRange>& ranges, std::string& error) {
  ranges.clear();
  std::string_view rest(text);
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    const std::string_view item = rest.substr(0, comma);
    // With no comma left the rest becomes empty and the loop ends, so a trailing comma ("5:A,") is
    // accepted, but an empty item (",5:A" or "5:A,,6:B") has no colon and is rejected.
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);

    const std::size_t colon = item.find(':');
    if (colon == std::string_view::npos) {
      error = "key script item '" + std::string(item) + "' needs FRAMES:KEYS";
      return false;
    }
    const std::string_view frames = item.substr(0, colon);
    std::string_view keys = item.substr(colon + 1);
    KeyRange range;
    const std::size_t dash = frames.find('-');
    // For a single frame the comma operator copies first into last, so "5:A" becomes the range
    // 5-5. "5-" fails on its empty end, and "70-60" fails the order check below.
    const bool ok = dash == std::string_view::npos
                        ? ParseFrame(frames, range.first) && (range.last = range.first, true)
                        : ParseFrame(frames.substr(0, dash), range.first) &&
                              ParseFrame(frames.substr(dash + 1), range.last);
    if (!ok || range.last < range.first) {
      error = "bad frame range '" + std::string(frames) + "' in key script";
      return false;
    }
    // Names are split on '+'; an empty name, as in "5:A+" or "5:", gives -1 and is reported as an
    // unknown key ''. Repeated keys are kept as given.
    while (true) {
      const std::size_t plus = keys.find('+');
      const std::string name(keys.substr(0, plus));
      const int code = KeyCodeFromName(name);
      if (code < 0) {
        error = "unknown key '" + name + "' in key script";
        return false;
      }
      range.keys.push_back(code);
      if (plus == std::string_view::npos) break;
      keys = keys.substr(plus + 1);
    }
    ranges.push_back(std::move(range));
  }
  // Reached with no ranges only when the text itself was empty.
  if (ranges.empty()) {
    error = "empty key script";
    return false;
  }
  return true;
}

}  // namespace host::headless
