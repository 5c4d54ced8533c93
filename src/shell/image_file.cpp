// What every driver's LoadRom does first: open the file and learn its size.
#include <sys/stat.h>

#include "shell/shell.h"

void ShowProgramMessage(const std::string& text) { host::MessageBox(shell.mainWindow, text, kProgramCaption); }

std::FILE* OpenImageFile(const char* path, std::uint32_t& size) {
  size = 0;
  ShellState::ArchiveImage& archive = shell.archiveImage;
  if (!archive.bytes.empty() && archive.archivePath == path) {
    // The member read from the archive, served from memory.
    std::FILE* member = ::fmemopen(archive.bytes.data(), archive.bytes.size(), "rb");
    if (!member) {
      ShowProgramMessage("Error Opening File");
      return nullptr;
    }
    size = static_cast<std::uint32_t>(archive.bytes.size());
    return member;
  }
  std::FILE* file = host::OpenFile(path, "rb");
  if (!file) {
    ShowProgramMessage("Error Opening File");
    return nullptr;
  }
  struct stat info;
  // Sizes are 32-bit; a file too large to say its size in 32 bits is refused here.
  if (::fstat(fileno(file), &info) != 0 || info.st_size < 0 || info.st_size >= 0xFFFFFFFFLL) {
    ShowProgramMessage("Unable to read file size");
    std::fclose(file);
    return nullptr;
  }
  size = static_cast<std::uint32_t>(info.st_size);
  return file;
}
