// Images inside ZIP archives: the first member with a known image extension is
// extracted into the current directory, loaded by its driver, deleted, and run.
#include <minizip/unzip.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "shell/shell.h"
#include "shell/text_util.h"

namespace {

constexpr std::size_t kMemberNameBuffer = 128;
// No console has an image anywhere near this size; an archive claiming more
// is refused before memory is set aside for it.
constexpr uLong kLargestImage = 64u * 1024 * 1024;

void ShowZipMessage(int id) { host::MessageBox(shell.mainWindow, LoadResourceText(id), kProgramCaption); }

bool IsArchiveImageExtension(const char* extension) {
  if (!extension) return false;
  for (const char* known : {".SMD", ".BIN", ".SG", ".SMS", ".GG"}) {
    if (EqualsIgnoreCase(extension, known)) return true;
  }
  return false;
}

// The member's name without any directory part, so that extraction always
// writes into the current directory; empty when nothing usable is left.
std::string BaseName(const char* memberName) {
  std::string name(memberName);
  const std::size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  if (name == "." || name == "..") name.clear();
  return name;
}

}  // namespace

int OpenZippedRom(const char* path) {
  shell.lastLoadSucceeded = false;
  const std::string resolved = host::ResolvePath(path);
  unzFile archive = unzOpen(resolved.c_str());
  if (!archive) {
    host::MessageBox(shell.mainWindow, std::string(LoadResourceText(43)) + ": " + path, kProgramCaption);
    return -1;
  }

  char foundName[kMemberNameBuffer] = {};
  uLong foundSize = 0;
  unz_file_info info;
  char memberName[kMemberNameBuffer];
  int status = unzGoToFirstFile(archive);
  while (status == UNZ_OK && foundName[0] == '\0') {
    std::memset(memberName, 0, sizeof memberName);
    status = unzGetCurrentFileInfo(archive, &info, memberName, sizeof memberName, nullptr, 0, nullptr, 0);
    if (status != UNZ_OK) break;
    // A name that does not fit the buffer is not a member we can name.
    if (info.size_filename < kMemberNameBuffer) {
      UpperCaseAscii(memberName);
      const char* extension = FindExtension(memberName);
      if (IsArchiveImageExtension(extension)) {
        std::memcpy(foundName, memberName, sizeof foundName);
        foundSize = info.uncompressed_size;
        shell.currentDriver = CreateDriverForExtension(extension);
        break;
      }
    }
    status = unzGoToNextFile(archive);
  }

  if ((status != UNZ_OK && status != UNZ_END_OF_LIST_OF_FILE) || foundSize == 0) {
    ShowZipMessage(33);
    unzClose(archive);
    return 0;
  }

  unzGetCurrentFileInfo(archive, &info, memberName, sizeof memberName, nullptr, 0, nullptr, 0);
  if (unzOpenCurrentFile(archive) != UNZ_OK) {
    unzClose(archive);
    ShowZipMessage(34);
    return -1;
  }
  if (!shell.currentDriver) {
    unzClose(archive);
    ShowZipMessage(35);
    return -1;
  }
  std::unique_ptr<char[]> buffer(foundSize <= kLargestImage ? new (std::nothrow) char[foundSize] : nullptr);
  if (!buffer) {
    unzClose(archive);
    ShowZipMessage(36);
    return -1;
  }
  const int count = unzReadCurrentFile(archive, buffer.get(), static_cast<unsigned>(foundSize));
  if (unzCloseCurrentFile(archive) == UNZ_CRCERROR) {
    unzClose(archive);
    ShowZipMessage(37);
    return -1;
  }
  if (count <= 0 || static_cast<uLong>(count) != foundSize) {
    unzClose(archive);
    switch (count) {
      case UNZ_CRCERROR: ShowZipMessage(37); break;
      case UNZ_INTERNALERROR: ShowZipMessage(42); break;
      case UNZ_BADZIPFILE: ShowZipMessage(41); break;
      case UNZ_PARAMERROR: ShowZipMessage(40); break;
      case UNZ_ERRNO: ShowZipMessage(38); break;
      case UNZ_EOF: ShowZipMessage(39); break;
      default: break;  // a short positive count has no message of its own
    }
    return -1;
  }
  unzClose(archive);

  // Only the member's own name is used, and an existing file of that name is
  // never replaced (it would be deleted after loading).
  const std::string fileName = BaseName(foundName);
  std::FILE* file = fileName.empty() ? nullptr : std::fopen(fileName.c_str(), "wbx");
  if (!file) {
    const char* reason = fileName.empty() ? "the member has no usable name"
                         : errno == EEXIST ? "a file of that name already exists in the current directory"
                                           : std::strerror(errno);
    host::MessageBox(shell.mainWindow,
                     "Unable to extract " + std::string(foundName) + " from the archive: " + reason, kProgramCaption);
    return -1;
  }
  const bool written = std::fwrite(buffer.get(), 1, foundSize, file) == foundSize;
  const bool closed = std::fclose(file) == 0;
  buffer.reset();
  if (!written || !closed) {
    const int error = errno;
    std::remove(fileName.c_str());
    host::MessageBox(shell.mainWindow,
                     "Unable to extract " + fileName + " from the archive: " + std::strerror(error), kProgramCaption);
    return -1;
  }

  const bool loaded = shell.currentDriver->LoadRom(fileName.c_str());
  std::remove(fileName.c_str());
  shell.lastLoadSucceeded = loaded;
  if (shell.startConsoles && (loaded || !shell.batch)) shell.currentDriver->Run();
  return 0;
}
