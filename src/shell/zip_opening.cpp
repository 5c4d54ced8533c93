// Images inside ZIP archives: the first member with a known image extension
// is read into memory and loaded by its driver from there, so nothing is
// written anywhere. The driver is given the archive's path as the image's
// path: what belongs to the image (its save states) lies beside the archive
// and is named after it.
#include <minizip/unzip.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "shell/shell.h"
#include "shell/text_util.h"

namespace {

constexpr std::size_t kMemberNameBuffer = 128;
// No console has an image anywhere near this size; an archive claiming more
// is refused before memory is set aside for it.
constexpr uLong kLargestImage = 64u * 1024 * 1024;
// Bit 0 of a member's general-purpose flags: its data is encrypted.
constexpr uLong kEncryptedFlag = 1;

void ShowZipMessage(int id) { host::MessageBox(shell.mainWindow, LoadResourceText(id), kProgramCaption); }

bool IsArchiveImageExtension(const char* extension) {
  if (!extension) return false;
  for (const char* known : {".SMD", ".BIN", ".MD", ".GEN", ".SG", ".SMS", ".GG"}) {
    if (EqualsIgnoreCase(extension, known)) return true;
  }
  return false;
}

// The message for what unzReadCurrentFile returned when it did not deliver
// the whole member.
int ReadFailureMessage(int count) {
  switch (count) {
    case UNZ_CRCERROR: return 37;
    case UNZ_INTERNALERROR: return 42;
    case UNZ_BADZIPFILE: return 41;
    case UNZ_PARAMERROR: return 40;
    case UNZ_ERRNO: return 38;
    default:
      // The data ended before the size the archive declares (0 or a short
      // count), or the decompressor found it broken.
      return count >= 0 ? 39 : 41;
  }
}

}  // namespace

// The path is used as given (OpenRomFile has resolved it).
int OpenZippedRom(const char* path) {
  shell.lastLoadSucceeded = false;
  shell.archiveImage = {};
  unzFile archive = unzOpen(path);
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
  if (info.flag & kEncryptedFlag) {
    // Without its password the data would only be noise.
    unzClose(archive);
    host::MessageBox(shell.mainWindow,
                     "Zip Error: " + std::string(foundName) + " is encrypted, and encrypted archives cannot be opened.",
                     kProgramCaption);
    return -1;
  }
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
  std::vector<std::uint8_t> bytes;
  try {
    if (foundSize > kLargestImage) throw std::bad_alloc();
    bytes.resize(foundSize);
  } catch (const std::bad_alloc&) {
    unzClose(archive);
    ShowZipMessage(36);
    return -1;
  }
  const int count = unzReadCurrentFile(archive, bytes.data(), static_cast<unsigned>(foundSize));
  if (unzCloseCurrentFile(archive) == UNZ_CRCERROR && count >= 0 && static_cast<uLong>(count) == foundSize) {
    unzClose(archive);
    ShowZipMessage(37);
    return -1;
  }
  unzClose(archive);
  if (count <= 0 || static_cast<uLong>(count) != foundSize) {
    ShowZipMessage(ReadFailureMessage(count));
    return -1;
  }

  shell.archiveImage.archivePath = path;
  shell.archiveImage.memberName = foundName;
  shell.archiveImage.bytes = std::move(bytes);
  const bool loaded = shell.currentDriver->LoadRom(path);
  shell.archiveImage.bytes = {};  // the driver holds its own copy now
  shell.lastLoadSucceeded = loaded;
  if (shell.startConsoles && (loaded || !shell.batch)) shell.currentDriver->Run();
  return 0;
}
