// Opening inputs: the path as given, and a case-blind match only where
// nothing exists under it.
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "host/host.h"

namespace host {

namespace {

bool Exists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

// The entry of directory `dir` whose name equals `name` ignoring ASCII case,
// the alphabetically first one when there are several; empty when none.
std::string FindCaseInsensitive(const std::string& dir, const std::string& name) {
  DIR* handle = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!handle) return {};
  std::string best;
  while (const dirent* entry = ::readdir(handle)) {
    if (::strcasecmp(entry->d_name, name.c_str()) == 0 && (best.empty() || best > entry->d_name)) {
      best = entry->d_name;
    }
  }
  ::closedir(handle);
  return best;
}

}  // namespace

std::string ResolvePath(const std::string& path) {
  if (path.empty() || Exists(path)) return path;
  std::string resolved;
  std::size_t pos = 0;
  if (path[0] == '/') {
    resolved = "/";
    pos = 1;
  }
  while (pos <= path.size()) {
    std::size_t slash = path.find('/', pos);
    if (slash == std::string::npos) slash = path.size();
    std::string part = path.substr(pos, slash - pos);
    if (!part.empty() && part != "." && part != "..") {
      const std::string dir = resolved.empty() ? std::string() : resolved;
      std::string candidate = dir.empty() || dir.back() == '/' ? dir + part : dir + "/" + part;
      if (!Exists(candidate)) {
        const std::string match = FindCaseInsensitive(dir.empty() ? "." : dir, part);
        if (!match.empty()) candidate = dir.empty() || dir.back() == '/' ? dir + match : dir + "/" + match;
      }
      resolved = candidate;
    } else if (!part.empty()) {
      resolved = resolved.empty() || resolved.back() == '/' ? resolved + part : resolved + "/" + part;
    }
    if (slash == path.size()) break;
    pos = slash + 1;
  }
  if (!path.empty() && path.back() == '/' && (resolved.empty() || resolved.back() != '/')) resolved += '/';
  return resolved;
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
  const bool reading = mode[0] == 'r' && std::strchr(mode, '+') == nullptr;
  if (!reading) return std::fopen(path.c_str(), mode);
  const std::string resolved = ResolvePath(path);
  struct stat info;
  if (::stat(resolved.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
  return std::fopen(resolved.c_str(), mode);
}

bool RemoveFile(const std::string& path) { return std::remove(path.c_str()) == 0; }

bool RenameFile(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

}  // namespace host
