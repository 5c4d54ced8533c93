// The names of the files that belong to an image: where they lie now, and
// where earlier versions of the program put them.
#include "frontend/frontend.h"

namespace quillon::frontend {

std::string CompanionFilePath(const std::string& imagePath, const std::string& extension) {
  const char* path = imagePath.c_str();
  const char* dot = FindExtension(path);
  const std::size_t cut = dot ? static_cast<std::size_t>(dot - path) : imagePath.size();
  return imagePath.substr(0, cut) + extension;
}

std::string LegacyCompanionFilePath(const std::string& imagePath, const std::string& memberName,
                                    const std::string& extension) {
  std::string given = imagePath;
  if (!memberName.empty()) {
    // The member was extracted under its own name into the current folder.
    const std::size_t slash = memberName.find_last_of("/\\");
    given = slash == std::string::npos ? memberName : memberName.substr(slash + 1);
  }
  for (char& c : given) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  const std::size_t start = given.find_first_not_of('.');
  const std::size_t cut = start == std::string::npos ? std::string::npos : given.find('.', start);
  return given.substr(0, cut) + extension;
}

}  // namespace quillon::frontend
