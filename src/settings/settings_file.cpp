// Where the settings file lives, and reading and writing it.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

#include "host/host.h"
#include "settings/settings.h"

namespace settings {

namespace {

// Prefers a non-empty HOME and falls back on the user's password-database entry. It is empty when
// neither gives a folder.
std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir && *user->pw_dir) return user->pw_dir;
  return {};
}

// Makes every missing folder on the way to `folder`. New folders are for
// the user alone, as the desktop convention asks of configuration folders.
std::string MakeFolders(const std::string& folder) {
  // Starting the search at 1 skips a leading '/', so "/a/b" makes "/a" and then "/a/b". On the
  // last pass npos makes the part the whole path.
  for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
    const std::string part = folder.substr(0, end);
    // EEXIST is accepted, so folders that already exist pass through.
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      return part + ": the folder could not be made (" + std::strerror(errno) + ")";
    }
    if (end == std::string::npos) return {};
  }
}

}  // namespace

std::string SettingsFilePath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // The convention ignores a relative setting.
  if (config && config[0] == '/') return std::string(config) + "/quillon/settings.conf";
  const std::string home = HomeFolder();
  if (home.empty()) return {};
  return home + "/.config/quillon/settings.conf";
}

LoadResult LoadSettings(const std::string& path) {
  LoadResult result;
  if (path.empty()) return result;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  // ENOENT means there is no file yet: the defaults apply and no problem is reported.
  if (!file) {
    if (errno != ENOENT) result.problem = path + ": " + std::strerror(errno) + ". The default settings are used instead.";
    return result;
  }
  std::string text;
  char block[4096];
  std::size_t got;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) text.append(block, got);
  const bool failed = std::ferror(file);
  // errno is kept before fclose, which could change it.
  const int error = errno;
  std::fclose(file);
  if (failed) {
    result.problem = path + ": " + std::strerror(error) + ". The default settings are used instead.";
    return result;
  }
  return ParseSettings(text, path);
}

std::string SaveSettings(const Settings& settings, const std::string& path) {
  if (path.empty()) return "The settings cannot be saved: neither XDG_CONFIG_HOME nor HOME names a folder for them.";
  const std::size_t slash = path.find_last_of('/');
  // No slash, or a file directly under "/", leaves no folder to make.
  if (slash != std::string::npos && slash > 0) {
    if (std::string error = MakeFolders(path.substr(0, slash)); !error.empty()) return error;
  }
  const std::string text = FormatSettings(settings);
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  std::string error;
  if (!host::ReplaceFile(path, {bytes}, error)) return error;
  return {};
}

}  // namespace settings
