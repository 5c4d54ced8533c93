// Where the user's data lives between runs, by the usual desktop convention.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "host/host.h"

namespace host {

std::string UserDataDirectory() {
  const char* data = std::getenv("XDG_DATA_HOME");
  // The convention ignores a relative setting.
  if (data && data[0] == '/') return std::string(data) + "/quillon";
  std::string home;
  if (const char* variable = std::getenv("HOME"); variable && *variable) {
    home = variable;
  } else if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir && *user->pw_dir) {
    home = user->pw_dir;
  }
  if (home.empty()) return {};
  return home + "/.local/share/quillon";
}

}  // namespace host
