#include "platform/text_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>

#include "platform/platform.h"
#include "platform/text_file_system.h"

namespace {

// Links followed at most, as the kernel follows them in one path (its ELOOP limit).
constexpr int kMaxLinkHops = 40;

// -1 with errno set, as a refused system call returns.
int Refused(int error) {
  errno = error;
  return -1;
}

// One write(2) of `bytes` into the file at `path` (empty: not a file of the game directory).
ssize_t WriteOnce(int fd, std::string_view bytes, std::string_view path) {
  if (!path.empty() && DiskFails(path, ENOSPC)) {
    std::size_t& bytesLeft = TestDiskFault().BytesLeft;
    if (bytesLeft == 0) return Refused(ENOSPC);
    bytes = bytes.substr(0, bytesLeft);
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written > 0) bytesLeft -= static_cast<std::size_t>(written);
    return written;
  }
  return ::write(fd, bytes.data(), bytes.size());
}

// Every byte, or false at the first failure with `written` bytes in the file before it.
bool WriteAll(int fd, std::string_view bytes, std::string_view path, std::size_t& written) {
  written = 0;
  while (written < bytes.size()) {
    const ssize_t now = WriteOnce(fd, bytes.substr(written), path);
    if (now < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    written += static_cast<std::size_t>(now);
  }
  return true;
}

bool WriteAll(int fd, std::string_view bytes, std::string_view path = {}) {
  std::size_t written = 0;
  return WriteAll(fd, bytes, path, written);
}

// The calls that change a directory, refused where a test's disk is read-only.
int OpenForWriting(const std::string& path, int flags) {
  if (DiskFails(path, EROFS)) return Refused(EROFS);
  return ::open(path.c_str(), flags | O_CLOEXEC, 0666);
}

// A character device opened for writing without waiting: a line with no carrier or a device
// that would block fails instead of holding the program. -1 when it is not one (any more).
int OpenDevice(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | flags);
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode)) {
    ::close(fd);
    return Refused(EINVAL);
  }
  return fd;
}

}  // namespace

// ---- The system's half of TextFileWriter (text_file_system.h) ----

// Through every symbolic link, a relative link read from the link's own directory. A link to
// nothing names the file that the replacement creates.
std::string ReplacedFile(std::string_view path) {
  std::string file = ResolvePath(path);
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return file;
    char target[PATH_MAX];
    ssize_t length = ::readlink(file.c_str(), target, sizeof target);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) return file;
    std::string named(target, static_cast<std::size_t>(length));
    if (named.front() != '/') named = DirectoryOf(file) + "/" + named;
    file = ResolvePath(named);
  }
  return std::string();
}

Standing StandingAt(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return Standing::kNothing;
  if (S_ISREG(info.st_mode)) return Standing::kFile;
  return S_ISCHR(info.st_mode) ? Standing::kDevice : Standing::kOther;
}

// A directory as rename(2) says it, anything else as open(2) does for a FIFO with no reader.
int NotAFileError(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? EISDIR : ENXIO;
}

int OpenDeviceToWrite(const std::string& path) { return OpenDevice(path, 0); }

int CreateTemporaryFor(const std::string& target, std::string& temporary) {
  temporary = DirectoryOf(target) + "/" + TemporaryPrefix(target) + "XXXXXX";
  const int fd = DiskFails(temporary, EROFS) ? Refused(EROFS) : ::mkstemp(temporary.data());
  if (fd < 0) return -1;
  // The new file keeps the old one's permissions, or gets the usual ones for a new file.
  struct stat old {};
  mode_t mode;
  if (::stat(target.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd, mode);
  return fd;
}

bool WriteWhole(int fd, std::string_view bytes, std::string_view path) {
  return WriteAll(fd, bytes, path);
}

bool SyncToDisk(int fd) { return ::fsync(fd) == 0; }

void CloseFile(int fd) { ::close(fd); }

bool PutInPlace(const std::string& temporary, const std::string& target) {
  return ::rename(temporary.c_str(), target.c_str()) == 0;
}

bool RemoveFile(const std::string& path) {
  if (DiskFails(path, EROFS)) {
    errno = EROFS;
    return false;
  }
  return ::unlink(path.c_str()) == 0;
}

std::string ResolvePath(std::string_view path) {
  std::string exact(path);
  struct stat info {};
  if (::stat(exact.c_str(), &info) == 0) return exact;
  std::string directory = DirectoryOf(path);
  std::string name(NameOf(path));
  if (name.empty()) return exact;
  DIR* listing = ::opendir(directory.c_str());
  if (listing == nullptr) return exact;
  std::string found;
  while (dirent* entry = ::readdir(listing)) {
    if (SameNameIgnoringCase(entry->d_name, name)) {
      found = entry->d_name;
      break;
    }
  }
  ::closedir(listing);
  if (found.empty()) return exact;
  std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? found : std::string(path.substr(0, slash + 1)) + found;
}

bool FileExists(std::string_view path) {
  struct stat info {};
  return ::stat(ResolvePath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool ReadWholeFile(std::string_view path, std::string& bytes) {
  bytes.clear();
  std::string resolved = ResolvePath(path);
  // Anything but a regular file is not opened at all: opening a FIFO waits for a writer that
  // may never come. Without blocking, as a FIFO may take the file's place after the look.
  if (StandingAt(resolved) != Standing::kFile) return false;
  int fd = ::open(resolved.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return false;
  }
  char buffer[4096];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      bytes.clear();
      ::close(fd);
      return false;
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return true;
}

void RemoveLeftoverTemporaries(std::string_view path, int minAgeSeconds) {
  const std::string target = ReplacedFile(path);
  if (target.empty()) return;
  const std::string directory = DirectoryOf(target);
  const std::string prefix = TemporaryPrefix(target);
  const time_t now = ::time(nullptr);
  // Every name, matched here rather than by a wildcard: the file's own name may hold one.
  for (const std::string& name : FindFiles(directory, "*")) {
    if (!IsTemporaryName(name, prefix)) continue;
    const std::string leftover = directory + "/" + name;
    struct stat info {};
    if (::lstat(leftover.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    // With no age asked for, the clock is not consulted: a file written this very moment may
    // carry a time stamp a tick ahead of time().
    if (minAgeSeconds <= 0 || now - info.st_mtime >= minAgeSeconds) RemoveFile(leftover);
  }
}

bool AppendToFile(std::string_view path, std::string_view bytes) {
  std::string resolved = ResolvePath(path);
  // The writer's rule: a device is written as it stands, anything else but a file not at all.
  const Standing standing = StandingAt(resolved);
  if (standing == Standing::kOther) return false;
  const bool device = standing == Standing::kDevice;
  int fd = device ? OpenDevice(resolved, O_APPEND)
                  : OpenForWriting(resolved, O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat opened {};
  if (!device && (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode))) {
    ::close(fd);  // a FIFO that took the file's place after the look
    return false;
  }
  std::size_t written = 0;
  const bool ok = WriteAll(fd, bytes, device ? std::string_view() : resolved, written);
  if (!ok && written > 0 && !device) {
    // Part of the bytes went in before the disk filled up: they come off again, so that the
    // file never ends in half a record. Only while they are still its end: bytes another
    // writer appended after them stay.
    const off_t end = ::lseek(fd, 0, SEEK_CUR);
    struct stat info {};
    if (end >= 0 && ::fstat(fd, &info) == 0 && info.st_size == end)
      ::ftruncate(fd, end - static_cast<off_t>(written));
  }
  ::close(fd);
  return ok;
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

bool FileLock::Acquire(std::string_view lockPath) {
  if (fd_ >= 0) return true;
  std::string path = ResolvePath(lockPath);
  fd_ = OpenForWriting(path, O_RDWR | O_CREAT);
  if (fd_ < 0) return false;
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
  // Another node holds it. A request to end that came before this wait counts as one during
  // it; a hang-up waits, so that the finished game is still kept.
  for (;;) {
    if (TerminationRequested()) EndProgram(0);
    if (::flock(fd_, LOCK_EX) == 0) return true;
    if (errno != EINTR) {
      ::close(fd_);
      fd_ = -1;
      return false;
    }
  }
}

std::vector<std::string> FindFiles(std::string_view directory, std::string_view pattern) {
  std::vector<std::string> names;
  std::string dir(directory.empty() ? "." : directory);
  DIR* listing = ::opendir(dir.c_str());
  if (listing == nullptr) return names;
  while (dirent* entry = ::readdir(listing)) {
    std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (WildcardMatch(pattern, name)) names.emplace_back(name);
  }
  ::closedir(listing);
  return names;
}

std::string RealPath(std::string_view path) {
  char* real = ::realpath(std::string(path).c_str(), nullptr);
  if (real == nullptr) return std::string();
  std::string resolved(real);
  std::free(real);
  return resolved;
}

void WriteErrorLine(std::string_view line) {
  if (::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO) && ::isatty(STDERR_FILENO)) return;
  WriteAll(STDERR_FILENO, std::string(line) + "\n");
}
