// Reading the settings file's text: first its lines into entries (section,
// key, value, line number), then each known key's value into the settings.
// Any mistake gives the defaults and one message, about the earliest line
// that is wrong.
#include <algorithm>
#include <charconv>
#include <map>
#include <string>
#include <utility>

#include "settings/layout.h"
#include "settings/quoted_text.h"
#include "settings/settings.h"

namespace settings {

namespace {

// One key's value, already trimmed, and the line it came from, so that a wrong value can be
// reported at its own line.
struct Entry {
  std::string value;
  int line = 0;
};
// (section, key) -> the entry; a key given twice keeps its last value.
using Entries = std::map<std::pair<std::string, std::string>, Entry>;

// The earliest mistake found so far.
struct Mistake {
  int line = 0;  // 0: none
  std::string what;
  void Note(int at, std::string text) {
    if (line == 0 || at < line) {
      line = at;
      what = std::move(text);
    }
  }
};

// Strips spaces, tabs and carriage returns at both ends, so lines ending in CRLF read the same as
// lines ending in LF.
std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
         c == '-';
}

// An empty view is never a name. The callers pass one for a missing ']' or a missing '=', so those
// lines become mistakes.
bool IsName(std::string_view text) { return !text.empty() && std::all_of(text.begin(), text.end(), IsNameCharacter); }

void ReadLines(std::string_view text, Entries& entries, Mistake& mistake) {
  std::string section;
  int number = 0;
  // Stops at the first mistake, so this stage reports only the first bad line, numbered from 1.
  while (!text.empty() && mistake.line == 0) {
    // find gives npos on a last line without '\n', and the clamp makes that line run to the end of
    // the text.
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = Trim(text.substr(0, end));
    // On the last line end equals the size, so this empties the text and ends the loop. A final
    // '\n' leaves nothing behind, so it adds no line.
    text.remove_prefix(std::min(end + 1, text.size()));
    ++number;
    // Blank lines and comment lines still count in the numbering. Only a whole line can be a
    // comment: a '#' after a value stays part of the value.
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      // "[ name ]" gives "name". "[name", "[" and "[]" all give an empty name, which becomes a
      // mistake.
      const std::string_view name = line.back() == ']' ? Trim(line.substr(1, line.size() - 2)) : std::string_view();
      if (!IsName(name)) {
        mistake.Note(number, "a section must be written [name]");
      } else {
        section = name;
      }
      continue;
    }
    const std::size_t equals = line.find('=');
    // The key is whatever comes before the first '='. "a = b = c" gives key "a" and value "b = c".
    const std::string_view key = equals == std::string_view::npos ? std::string_view() : Trim(line.substr(0, equals));
    if (!IsName(key)) {
      mistake.Note(number, "expected 'key = value', a [section] or a # comment");
      continue;
    }
    // Keys before any header go under the section "". A repeated key overwrites the earlier entry,
    // line number included.
    entries[{section, std::string(key)}] = Entry{std::string(Trim(line.substr(equals + 1))), number};
  }
}

// Joins the names with ", " and a final " or ": three names give "a, b or c", two give "a or b",
// one gives just "a".
template <class T>
std::string ListOf(const layout::Names<T>& names) {
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i) {
    list += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i].second;
  }
  return list;
}

// The whole text must be a decimal int. from_chars takes no leading '+' or blanks, "12a" fails
// because stop is not at the end, an empty text fails, and a value out of int range fails with an
// error code.
bool ReadNumber(std::string_view text, int& number) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, number);
  return error == std::errc() && stop == end;
}

// Finds each key the layout knows and reads its value into the settings.
class Reader {
 public:
  // Holds references, so the entries and the mistake must outlive the reader. Section sets the
  // section that later lookups and messages use.
  Reader(const Entries& entries, Mistake& mistake) : entries_(entries), mistake_(mistake) {}

  void Section(std::string_view name, std::string_view) { section_ = name; }

  // Only the exact lowercase words count: "True" or "1" is a mistake, and value is left as it was.
  void Bool(std::string_view key, bool& value, std::string_view) {
    const Entry* entry = Find(key);
    if (!entry) return;
    if (entry->value == "true" || entry->value == "false") {
      value = entry->value == "true";
    } else {
      Wrong(*entry, key, "must be true or false");
    }
  }

  template <class T>
  void Choice(std::string_view key, T& value, const layout::Names<T>& names, std::string_view) {
    const Entry* entry = Find(key);
    if (!entry) return;
    // Compares the whole value against each name's text, case included. The first pair whose text
    // matches gives the value.
    const auto named =
        std::find_if(names.begin(), names.end(), [&](const auto& n) { return n.second == entry->value; });
    if (named != names.end()) {
      value = named->first;
    } else {
      Wrong(*entry, key, "must be " + ListOf(names));
    }
  }

  // A missing key leaves the value alone. A failed read may leave value partly written, but any
  // mistake makes ParseSettings put back all the defaults.
  void Text(std::string_view key, std::string& value, std::string_view) {
    const Entry* entry = Find(key);
    std::string error;
    if (entry && !ReadQuoted(entry->value, value, error)) Wrong(*entry, key, error);
  }

  void Size(std::string_view key, WindowSize& size, std::string_view) {
    const Entry* entry = Find(key);
    if (!entry) return;
    if (entry->value == "none") {
      size = {};
      return;
    }
    const std::string_view text = entry->value;
    // For "800x600", x is 3, so the width reads "800" and the height "600". "800x" fails because
    // its height is empty. The result goes into read, so size only changes when every check
    // passes.
    const std::size_t x = text.find('x');
    WindowSize read;
    if (x == std::string_view::npos || !ReadNumber(text.substr(0, x), read.width) ||
        !ReadNumber(text.substr(x + 1), read.height) || !layout::IsRememberedSize(read)) {
      Wrong(*entry, key,
            "must be none or WIDTHxHEIGHT, each from 1 to " + std::to_string(kLargestWindowSide));
      return;
    }
    size = read;
  }

  void Names(std::string_view key, Binding& names, layout::NameKind kind) {
    const Entry* entry = Find(key);
    if (!entry) return;
    // The whole list is read and checked before it is stored. An empty value gives an empty list,
    // leaving the control without a binding.
    Binding read;
    std::string error;
    if (!ReadQuotedList(entry->value, read, error)) {
      Wrong(*entry, key, error);
      return;
    }
    for (const std::string& name : read) {
      if (!layout::IsValidName(name, kind)) {
        Wrong(*entry, key,
              kind == layout::NameKind::kKey ? "holds an empty key name"
                                             : "names \"" + name + "\", which is not a game-controller button");
        return;
      }
    }
    names = std::move(read);
  }

  // Entries 1 to kMostRecent in number order; gaps close up, repeats go.
  void Recent(std::vector<std::string>& paths) {
    std::vector<std::string> read;
    for (std::size_t number = 1; number <= kMostRecent; ++number) {
      const std::string key = std::to_string(number);
      const Entry* entry = Find(key);
      if (!entry) continue;
      std::string path, error;
      if (!ReadQuoted(entry->value, path, error)) {
        Wrong(*entry, key, error);
        return;
      }
      if (path.empty()) {
        Wrong(*entry, key, "is an empty path");
        return;
      }
      // The first occurrence wins: 1="a", 3="b", 4="a" gives [a, b].
      if (std::find(read.begin(), read.end(), path) == read.end()) read.push_back(std::move(path));
    }
    paths = std::move(read);
  }

 private:
  // Looks the key up in the current section only, so the same key under another section is never
  // found.
  const Entry* Find(std::string_view key) const {
    const auto found = entries_.find({section_, std::string(key)});
    return found == entries_.end() ? nullptr : &found->second;
  }
  void Wrong(const Entry& entry, std::string_view key, const std::string& what) {
    std::string text = "'";
    // Gives, for example, "'k' in [s] must be true or false".
    text.append(key).append("' in [").append(section_).append("] ").append(what);
    mistake_.Note(entry.line, std::move(text));
  }

  const Entries& entries_;
  Mistake& mistake_;
  std::string section_;
};

}  // namespace

// The value stage runs only when every line was well formed. Any mistake then replaces all the
// settings with the defaults, so a file is used whole or not at all. Keys absent from the file
// keep the defaults that LoadResult's Settings starts with.
LoadResult ParseSettings(std::string_view text, const std::string& sourceName) {
  Entries entries;
  Mistake mistake;
  ReadLines(text, entries, mistake);
  LoadResult result;
  if (mistake.line == 0) {
    Reader reader(entries, mistake);
    // Every key is read even after a mistake, and Note keeps the earliest one, so the message
    // names the smallest bad line among all the values.
    layout::Walk(result.settings, reader);
  }
  if (mistake.line != 0) {
    result.settings = Settings();
    result.problem = sourceName + ", line " + std::to_string(mistake.line) + ": " + mistake.what +
                     ". The default settings are used instead.";
  }
  return result;
}

}  // namespace settings
