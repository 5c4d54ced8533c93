// Which console a file is for: libretro front ends hand the core a path (and
// the bytes), and the extension is all that tells the consoles' images apart.
#include <algorithm>
#include <cctype>

#include "libretro/core_session.h"

namespace quillon::libretro {

const char kValidExtensions[] = "bin|md|gen|smd|sms|gg|sg|sc";

std::optional<Console> ConsoleForPath(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos) return std::nullopt;
  std::string extension(name.substr(dot + 1));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == "bin" || extension == "md" || extension == "gen" || extension == "smd") return Console::kGenesis;
  if (extension == "sms") return Console::kMasterSystem;
  if (extension == "gg") return Console::kGameGear;
  if (extension == "sg" || extension == "sc") return Console::kSg1000;
  return std::nullopt;
}

}  // namespace quillon::libretro
