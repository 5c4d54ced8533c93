// Writing the settings file's text.
#include <algorithm>
#include <string>

#include "settings/layout.h"
#include "settings/quoted_text.h"
#include "settings/settings.h"

namespace settings {

namespace {

// Builds the settings file's text. A Writer starts from this fixed header and is handed to
// layout::Walk, which calls its methods for each section and key in layout order. Each call
// appends an optional "# help" line, then a "key = value" line. Values the reader would refuse,
// such as a choice outside its list or an invalid name, are left out, so the file written always
// reads back. FormatSettings then moves the finished text out.
constexpr const char* kHeader =
    "# Quillon's settings. The program writes this file whenever a setting\n"
    "# changes, so comments added here are not kept.\n"
    "#\n"
    "#   [section]      starts a section\n"
    "#   key = value    one setting (spaces around '=' do not matter)\n"
    "#   # text         a comment; comments take whole lines\n"
    "#\n"
    "# Text is written in double quotes, with \\\" for a quote, \\\\ for a\n"
    "# backslash and \\n, \\r, \\t or \\xHH for control characters. A key or\n"
    "# button mapping lists names in quotes separated by commas: any of them\n"
    "# holds the control, and nothing after '=' leaves the control without one.\n"
    "# Keys are named as SDL names them (\"Up\", \"Return\", \"Space\", \"A\",\n"
    "# \"Keypad 1\", \"F4\"); controller buttons are SDL's game-controller button\n"
    "# names (a b x y back guide start leftstick rightstick leftshoulder\n"
    "# rightshoulder dpup dpdown dpleft dpright misc1 paddle1-4 touchpad).\n"
    "#\n"
    "# A key left out keeps its default; keys and sections this version does\n"
    "# not know are skipped. Any other mistake makes the program start with\n"
    "# the default settings, say so once, and write the defaults here at its\n"
    "# next save.\n";

class Writer {
 public:
  // Only grows: each visit appends to the end, so the file's order is the order Walk visits.
  std::string text = kHeader;

  void Section(std::string_view name, std::string_view help) {
    // A blank line sets each section apart from the previous key; its help comment comes between
    // that line and the bracketed name.
    text += "\n";
    Comment(help);
    text.append("[").append(name).append("]\n");
  }
  void Bool(std::string_view key, bool value, std::string_view help) {
    Comment(help);
    Line(key, value ? "true" : "false");
  }
  template <class T>
  void Choice(std::string_view key, const T& value, const layout::Names<T>& names, std::string_view help) {
    Comment(help);
    const auto named = std::find_if(names.begin(), names.end(), [&](const auto& n) { return n.first == value; });
    // A value outside the choices (a caller's mistake) is left out rather
    // than making the file unreadable: it reads back as the default.
    if (named != names.end()) Line(key, named->second);
  }
  void Text(std::string_view key, const std::string& value, std::string_view help) {
    Comment(help);
    Line(key, Quote(value));
  }
  void Size(std::string_view key, const WindowSize& size, std::string_view help) {
    Comment(help);
    // 640 by 480 gives "640x480"; a side of 0 or above kLargestWindowSide gives "none".
    Line(key, layout::IsRememberedSize(size) ? std::to_string(size.width) + "x" + std::to_string(size.height)
                                             : "none");
  }
  void Names(std::string_view key, const Binding& names, layout::NameKind kind) {
    std::string value;
    for (const std::string& name : names) {
      // For {"A", "", "Keypad 1"} the empty name is skipped and the other two are joined with ",
      // ". A binding left with no valid name writes "key =", which reads back as no control.
      if (layout::IsValidName(name, kind)) value += (value.empty() ? "" : ", ") + Quote(name);
    }
    Line(key, value);
  }
  void Recent(const std::vector<std::string>& paths) {
    std::size_t number = 0;
    for (const std::string& path : paths) {
      // Empty paths are skipped without taking a number, so {"", "x", "y"} writes keys 1 and 2. At
      // most kMostRecent lines are written.
      if (!path.empty() && number < kMostRecent) Line(std::to_string(++number), Quote(path));
    }
  }

 private:
  void Comment(std::string_view help) {
    if (!help.empty()) text.append("# ").append(help).append("\n");
  }
  void Line(std::string_view key, std::string_view value) {
    text.append(key).append(" =");
    // With an empty value the line ends at "=", with no trailing space.
    if (!value.empty()) text.append(" ").append(value);
    text.append("\n");
  }
};

}  // namespace

std::string FormatSettings(const Settings& settings) {
  Writer writer;
  layout::Walk(settings, writer);
  return std::move(writer.text);
}

}  // namespace settings
