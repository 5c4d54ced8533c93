// Opening the image the user chose: a file read by its extension's console,
// or the first member of a ZIP archive with an image extension, read into
// memory (nothing is extracted anywhere).
#include <minizip/unzip.h>
#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "frontend/frontend.h"

namespace quillon::frontend {

namespace {

// No console has an image anywhere near this size; a larger one is refused
// before memory is set aside for it.
constexpr std::uint64_t kLargestImage = 64u * 1024 * 1024;
constexpr std::size_t kMemberNameBuffer = 128;
// Bit 0 of a member's general-purpose flags: its data is encrypted.
constexpr uLong kEncryptedFlag = 1;

bool EqualsIgnoreCase(const char* a, const char* b) { return ::strcasecmp(a, b) == 0; }

// What a console says of an image file too large for any memory of its own.
const char* TooLargeMessage(Console console) {
  switch (console) {
    case Console::kMasterSystem:
    case Console::kGameGear: return "Error Loading Rom";
    case Console::kSg1000: return "The image is larger than the 48 KB an SG-1000 cartridge can hold";
    case Console::kGenesis: break;
  }
  return "Error Reading File";
}

// Why a file could not be opened for reading, in the system's words.
std::string OpenFailureReason(const std::string& path, int openError) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return std::strerror(errno);
  if (S_ISDIR(info.st_mode)) return std::strerror(EISDIR);
  if (!S_ISREG(info.st_mode)) return "not a regular file";
  return std::strerror(openError != 0 ? openError : EACCES);
}

// `shown` is the path as the user gave it: messages name the file by it.
bool ReadImageFile(const std::string& path, const std::string& shown, Image& image, Reporter& reporter) {
  errno = 0;
  std::FILE* file = host::OpenFile(path, "rb");
  if (!file) {
    const int openError = errno;
    reporter.Tell("Error Opening File: " + shown + " (" + OpenFailureReason(path, openError) + ")");
    return false;
  }
  struct stat info;
  // Sizes are 32-bit; a file too large to say its size in 32 bits is refused here.
  if (::fstat(fileno(file), &info) != 0 || info.st_size < 0 || info.st_size >= 0xFFFFFFFFLL) {
    reporter.Tell("Unable to read file size: " + shown);
    std::fclose(file);
    return false;
  }
  const auto size = static_cast<std::uint64_t>(info.st_size);
  bool read = false;
  if (size > kLargestImage) {
    std::fclose(file);
    reporter.Tell(TooLargeMessage(image.console));
    return false;
  }
  std::string reason;
  try {
    image.bytes.resize(size);
    // An empty file holds no image: told as a file that could not be read,
    // as every console has always told it.
    errno = 0;
    read = size > 0 && std::fread(image.bytes.data(), 1, size, file) == size && std::fgetc(file) == EOF;
    if (size == 0) {
      reason = "the file is empty";
    } else if (!read) {
      reason = errno != 0 ? std::strerror(errno) : "the file changed while it was read";
    }
  } catch (const std::bad_alloc&) {
    read = false;
    reason = std::strerror(ENOMEM);
  }
  std::fclose(file);
  if (!read) {
    image.bytes.clear();
    reporter.Tell("Error Reading File: " + shown + " (" + reason + ")");
    return false;
  }
  return true;
}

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

bool ReadArchive(const std::string& path, Image& image, Reporter& reporter, int language) {
  auto tell = [&](int id) { reporter.Tell(ResourceText(id, language)); };
  unzFile archive = unzOpen(path.c_str());
  if (!archive) {
    reporter.Tell(ResourceText(43, language) + ": " + path);
    return false;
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
        image.console = *ConsoleForExtension(extension);
        break;
      }
    }
    status = unzGoToNextFile(archive);
  }

  if ((status != UNZ_OK && status != UNZ_END_OF_LIST_OF_FILE) || foundSize == 0) {
    tell(33);
    unzClose(archive);
    return false;
  }
  unzGetCurrentFileInfo(archive, &info, memberName, sizeof memberName, nullptr, 0, nullptr, 0);
  if (info.flag & kEncryptedFlag) {
    // Without its password the data would only be noise.
    unzClose(archive);
    reporter.Tell("Zip Error: " + std::string(foundName) + " is encrypted, and encrypted archives cannot be opened.");
    return false;
  }
  if (unzOpenCurrentFile(archive) != UNZ_OK) {
    unzClose(archive);
    tell(34);
    return false;
  }
  try {
    if (foundSize > kLargestImage) throw std::bad_alloc();
    image.bytes.resize(foundSize);
  } catch (const std::bad_alloc&) {
    unzClose(archive);
    tell(36);
    return false;
  }
  const int count = unzReadCurrentFile(archive, image.bytes.data(), static_cast<unsigned>(foundSize));
  if (unzCloseCurrentFile(archive) == UNZ_CRCERROR && count >= 0 && static_cast<uLong>(count) == foundSize) {
    unzClose(archive);
    image.bytes.clear();
    tell(37);
    return false;
  }
  unzClose(archive);
  if (count <= 0 || static_cast<uLong>(count) != foundSize) {
    image.bytes.clear();
    tell(ReadFailureMessage(count));
    return false;
  }
  image.memberName = foundName;
  return true;
}

}  // namespace

const char* FindExtension(const char* path) {
  const char* slash = std::strrchr(path, '/');
  const char* name = slash ? slash + 1 : path;
  const char* dot = std::strrchr(name, '.');
  return dot && dot != name ? dot : nullptr;
}

std::optional<Console> ConsoleForExtension(const char* extension) {
  if (!extension) return std::nullopt;
  for (const char* known : {".SMD", ".BIN", ".MD", ".GEN"}) {
    if (EqualsIgnoreCase(extension, known)) return Console::kGenesis;
  }
  if (EqualsIgnoreCase(extension, ".SG") || EqualsIgnoreCase(extension, ".SC")) return Console::kSg1000;
  if (EqualsIgnoreCase(extension, ".SMS")) return Console::kMasterSystem;
  if (EqualsIgnoreCase(extension, ".GG")) return Console::kGameGear;
  return std::nullopt;
}

std::string RefusedExtensionMessage(const std::string& path) {
  return "Not an image this program opens: " + path +
         "\nAccepted: .BIN, .MD, .GEN, .SMD (Genesis/MegaDrive), .SMS, .GG (Master System, Game Gear), "
         ".SG, .SC (SG-1000) and .ZIP (an archive holding such an image).";
}

bool OpenImage(const std::string& chosen, Image& image, Reporter& reporter, int language) {
  image = Image();
  if (chosen.size() > kMaxImagePath) {
    // Refused rather than open a different file than the one chosen.
    reporter.Tell("The path is longer than 255 characters and cannot be opened:\n" + chosen);
    return false;
  }
  // The file is opened by the path chosen, as it was written; only when
  // nothing exists there is a name differing in case taken instead, and the
  // image's files are named after the name found.
  image.path = host::ResolvePath(chosen);
  const char* extension = FindExtension(image.path.c_str());
  if (extension && EqualsIgnoreCase(extension, ".ZIP")) return ReadArchive(image.path, image, reporter, language);
  const std::optional<Console> console = ConsoleForExtension(extension);
  if (!console) {
    // Nothing runs, and the user learns what would have.
    reporter.Tell(RefusedExtensionMessage(chosen));
    return false;
  }
  image.console = *console;
  return ReadImageFile(image.path, chosen, image, reporter);
}

}  // namespace quillon::frontend
