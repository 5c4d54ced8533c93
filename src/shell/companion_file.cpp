// The names of the files that belong to an image: where they lie now, and
// where earlier versions of the program put them.
#include <string>

#include "shell/shell.h"
#include "shell/text_util.h"

std::string CompanionFilePath(const std::string& imagePath, const std::string& extension) {
  const char* path = imagePath.c_str();
  const char* dot = FindExtension(path);
  const std::size_t cut = dot ? static_cast<std::size_t>(dot - path) : imagePath.size();
  return imagePath.substr(0, cut) + extension;
}

std::string LegacyCompanionFilePath(const std::string& imagePath, const std::string& extension) {
  std::string given = imagePath;
  const ShellState::ArchiveImage& archive = shell.archiveImage;
  if (!archive.archivePath.empty() && archive.archivePath == imagePath) {
    // The member was extracted under its own name into the current folder.
    const std::size_t slash = archive.memberName.find_last_of("/\\");
    given = slash == std::string::npos ? archive.memberName : archive.memberName.substr(slash + 1);
  }
  std::string upper = given;
  UpperCaseAscii(upper.data());
  const std::size_t start = upper.find_first_not_of('.');
  const std::size_t cut = start == std::string::npos ? std::string::npos : upper.find('.', start);
  return upper.substr(0, cut) + extension;
}
