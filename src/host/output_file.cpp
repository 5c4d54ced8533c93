// Output files that never cost the user a file: temporaries of unique names
// created exclusively beside the target, links followed to their destination,
// FIFOs and devices written directly, read-only files left alone.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/host.h"

namespace host {

namespace {

// Chains of links longer than this are taken as loops (the kernel's own limit).
constexpr int kMaxLinks = 40;
// Room left in a file name for the temporary's suffix (".XXXXXX.part").
constexpr std::size_t kLongestTemporaryStem = NAME_MAX - 12;

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where the bytes of an output named `path` belong: the destination of a
// link (of a chain of links), or the path itself. The destination need not
// exist yet. Empty with errno set for a loop.
std::string FollowLinks(const std::string& path) {
  std::string current = path;
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    struct stat info;
    if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t length = ::readlink(current.c_str(), buffer.data(), buffer.size() - 1);
    if (length < 0) return current;
    std::string destination(buffer.data(), static_cast<std::size_t>(length));
    if (destination.empty()) return current;
    if (destination[0] != '/') destination = DirectoryOf(current) + "/" + destination;
    current = destination;
  }
  errno = ELOOP;
  return {};
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// A file the user may replace: the system lets them write it, and it is not
// marked read-only (a privileged user passes the first test for any file).
bool MayReplace(const std::string& path, const struct stat& info) {
  return ::access(path.c_str(), W_OK) == 0 && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

std::string Reason(const std::string& path, int error) { return path + ": " + std::strerror(error ? error : EIO); }

}  // namespace

OutputFile::~OutputFile() { Abandon(); }

bool OutputFile::Open(const std::string& path, std::string& error) {
  Abandon();
  path_ = path;
  if (path.empty()) {
    error = "no file name given";
    return false;
  }
  target_ = FollowLinks(path);
  if (target_.empty()) {
    error = Reason(path, errno);
    return false;
  }

  mode_t mode = NewFileMode();
  struct stat info;
  if (::lstat(target_.c_str(), &info) == 0) {
    if (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) {
      // Nothing to replace: the reader (or the device) takes the bytes as
      // they come.
      const int fd = ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
      stream_ = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
      if (!stream_) {
        const int saved = errno;
        if (fd >= 0) ::close(fd);
        error = Reason(path, saved);
        return false;
      }
      direct_ = true;
      return true;
    }
    if (S_ISDIR(info.st_mode)) {
      error = path + ": is a folder, not a file";
      return false;
    }
    if (!S_ISREG(info.st_mode)) {
      error = path + ": is not a file that can be written";
      return false;
    }
    if (!MayReplace(target_, info)) {
      error = path + ": the file is read-only, so it was left as it is";
      return false;
    }
    mode = info.st_mode & 07777;
  } else if (errno != ENOENT) {
    error = Reason(path, errno);
    return false;
  }

  std::string stem = NameOf(target_);
  if (stem.size() > kLongestTemporaryStem) stem.resize(kLongestTemporaryStem);
  std::string pattern = DirectoryOf(target_) + "/" + stem + ".XXXXXX.part";
  // mkstemps creates the name exclusively: it never opens anything that
  // already exists there.
  const int fd = ::mkstemps(pattern.data(), 5);
  if (fd < 0) {
    error = Reason(path, errno);
    return false;
  }
  temporary_ = pattern;
  if (::fchmod(fd, mode) != 0 || !(stream_ = ::fdopen(fd, "wb"))) {
    const int saved = errno;
    ::close(fd);
    Abandon();
    error = Reason(path, saved);
    return false;
  }
  return true;
}

bool OutputFile::Commit(std::string& error) {
  if (!stream_) {
    error = path_.empty() ? "nothing to write" : path_ + ": not open";
    return false;
  }
  int failure = 0;
  errno = 0;
  if (std::fflush(stream_) != 0 || std::ferror(stream_)) failure = errno ? errno : EIO;
  if (!failure && !direct_ && ::fsync(fileno(stream_)) != 0) failure = errno;
  if (std::fclose(stream_) != 0 && !failure) failure = errno ? errno : EIO;
  stream_ = nullptr;
  if (!failure && !direct_ && std::rename(temporary_.c_str(), target_.c_str()) != 0) failure = errno;
  if (failure) {
    Abandon();
    error = Reason(path_, failure);
    return false;
  }
  temporary_.clear();
  direct_ = false;
  return true;
}

void OutputFile::Abandon() {
  if (stream_) {
    std::fclose(stream_);
    stream_ = nullptr;
  }
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
  direct_ = false;
}

bool ReplaceFile(const std::string& path, std::initializer_list<std::span<const std::uint8_t>> parts,
                 std::string& error, const std::string&) {
  OutputFile output;
  if (!output.Open(path, error)) return false;
  for (const auto& part : parts) {
    if (!part.empty() && std::fwrite(part.data(), 1, part.size(), output.Stream()) != part.size()) {
      const int saved = errno;
      output.Abandon();
      error = Reason(path, saved);
      return false;
    }
  }
  return output.Commit(error);
}

}  // namespace host
