// The list behind File > Recent.
#include <algorithm>

#include "settings/settings.h"

namespace settings {

void Settings::AddRecent(const std::string& path) {
  if (path.empty()) return;
  auto found = std::find(recent.begin(), recent.end(), path);
  if (found == recent.end()) {
    recent.push_back(path);
    found = recent.end() - 1;
  }
  // The entries before it move down one place; those after it stay.
  std::rotate(recent.begin(), found, found + 1);
  if (recent.size() > kMostRecent) recent.resize(kMostRecent);
}

}  // namespace settings
