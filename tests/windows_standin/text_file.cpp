// A stand-in for the Windows half of the text files, for the tests of the Windows build until
// platform/windows/ is in the tree (CMakeLists.txt then links that instead): the portable
// half's rules kept (case-insensitive names, replace by rename, leftovers, the test's faulty
// disk) through the C runtime's descriptors, std::filesystem and LockFileEx, on regular files
// alone. Windows has no FIFOs or device nodes in a game directory; its links are not followed.
#include "platform/text_file.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "platform/platform.h"
#include "platform/text_file_system.h"
#include "tests/harness/random_letters.h"

namespace fs = std::filesystem;

namespace {

// Stands in for a failed _open: callers test for a negative descriptor and then read errno, so a
// simulated refusal takes the same path as a real one.
int Refused(int error) {
  errno = error;
  return -1;
}

// An errno for a failed std::filesystem call.
int ErrnoOf(const std::error_code& error) {
  // Windows error codes are mapped to their portable condition first, so ERROR_ACCESS_DENIED comes
  // out as EACCES. What has no mapping becomes EIO; the result is never 0, which Commit would take
  // for success.
  const int value = error.default_error_condition().value();
  return error.default_error_condition().category() == std::generic_category() && value != 0
             ? value
             : EIO;
}

// Every byte, as far as the test's full disk lets them in: false at the first failure, with
// `written` bytes in the file before it.
bool WriteAll(int fd, std::string_view bytes, std::string_view path, std::size_t& written) {
  written = 0;
  bool full = false;
  // BytesLeft is one budget that shrinks from call to call. With 10 left and 25 bytes to write, 10
  // go to the file, the budget drops to 0 and the call ends with ENOSPC. An empty path skips the
  // simulated fault.
  if (!path.empty() && DiskFails(path, ENOSPC)) {
    std::size_t& bytesLeft = TestDiskFault().BytesLeft;
    full = bytes.size() > bytesLeft;
    bytes = bytes.substr(0, bytesLeft);
    bytesLeft -= bytes.size();
  }
  // _write may take fewer bytes than it was given, so the rest is offered again.
  while (written < bytes.size()) {
    const int now = ::_write(fd, bytes.data() + written, unsigned(bytes.size() - written));
    if (now <= 0) return false;
    written += std::size_t(now);
  }
  if (full) errno = ENOSPC;
  return !full;
}

int OpenForWriting(const std::string& path, int flags) {
  if (DiskFails(path, EROFS)) return Refused(EROFS);
  // Binary mode keeps "\n" from growing into "\r\n". A descriptor inherited by a child process
  // would keep the file open, and a lock held, after this process closed its own.
  return ::_open(path.c_str(), flags | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}

void RemoveFile(const std::string& path) {
  if (!DiskFails(path, EROFS)) ::_unlink(path.c_str());
}

std::string TemporaryName(const std::string& target) {
  // The temporary lies beside its target so that the rename stays on one volume; its prefix is
  // what RemoveLeftoverTemporaries looks for.
  return DirectoryOf(target) + "/" + TemporaryPrefix(target) + RandomLetters(kTemporarySuffix);
}

}  // namespace

// An exact match wins over one that differs in case. If only "SCORES.DAT" is listed,
// "data/Scores.dat" gives "data/SCORES.DAT"; with no match the path comes back unchanged, ready
// for creating a new file.
std::string ResolvePath(std::string_view path) {
  std::string exact(path);
  const std::string_view name = NameOf(path);
  std::error_code error;
  if (name.empty() || fs::exists(exact, error)) {
    // The name as the directory lists it, when only its letter case differs.
    for (const fs::directory_entry& entry : fs::directory_iterator(DirectoryOf(path), error)) {
      const std::string listed = entry.path().filename().string();
      if (listed == name) return exact;
    }
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(DirectoryOf(path), error)) {
    const std::string listed = entry.path().filename().string();
    if (!name.empty() && SameNameIgnoringCase(listed, name))
      return std::string(path.substr(0, path.size() - name.size())) + listed;
  }
  return exact;
}

bool FileExists(std::string_view path) {
  std::error_code error;
  return fs::is_regular_file(ResolvePath(path), error);
}

bool ReadWholeFile(std::string_view path, std::string& bytes) {
  bytes.clear();
  const std::string resolved = ResolvePath(path);
  std::error_code error;
  if (!fs::is_regular_file(resolved, error)) return false;
  const int fd = ::_open(resolved.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) return false;
  char buffer[4096];
  for (;;) {
    const int got = ::_read(fd, buffer, sizeof buffer);
    if (got < 0) {
      // A failed read leaves no partial content with the caller.
      bytes.clear();
      ::_close(fd);
      return false;
    }
    if (got == 0) break;
    bytes.append(buffer, std::size_t(got));
  }
  ::_close(fd);
  return true;
}

TextFileWriter::~TextFileWriter() { Abandon(); }

// The descriptor is closed first because Windows refuses to delete a file the C runtime holds
// open. With fd_ at -1 a second call does nothing, and the target is never touched.
void TextFileWriter::Abandon() {
  if (fd_ >= 0) {
    ::_close(fd_);
    RemoveFile(temporary_);
  }
  fd_ = -1;
}

bool TextFileWriter::Create(std::string_view path) {
  // This must come before temporary_ is reassigned, as it deletes an unfinished earlier file by
  // that name.
  Abandon();
  error_ = 0;
  pending_.clear();
  target_ = ResolvePath(path);
  std::error_code error;
  if (fs::is_directory(target_, error)) {
    Fail(EISDIR);
    return false;
  }
  temporary_ = TemporaryName(target_);
  // _O_EXCL turns a name collision into a failure instead of overwriting the other file.
  fd_ = OpenForWriting(temporary_, _O_WRONLY | _O_CREAT | _O_EXCL);
  if (fd_ < 0) {
    Fail(errno);
    return false;
  }
  return true;
}

void TextFileWriter::Write(std::string_view text) {
  if (fd_ < 0) return;
  pending_.append(text);
  std::size_t written = 0;
  // Pieces of 5000 and 4000 bytes go out together as 9000. Failure is not returned here; Commit
  // finds it in error_.
  if (pending_.size() >= 8192) {
    if (!WriteAll(fd_, pending_, temporary_, written)) Fail(errno);
    pending_.clear();
  }
}

bool TextFileWriter::Commit() {
  if (fd_ < 0) return false;
  std::size_t written = 0;
  if (!WriteAll(fd_, pending_, temporary_, written)) Fail(errno);
  pending_.clear();
  // The data is forced to disk before the rename, so the target's name does not pass to content
  // still in the system's cache.
  if (::_commit(fd_) != 0) Fail(errno);
  if (error_ != 0) {
    Abandon();
    return false;
  }
  ::_close(fd_);
  // The rename needs the file closed. From here Abandon no longer acts, so a failure below has to
  // remove the temporary itself.
  fd_ = -1;
  std::error_code error;
  if (fs::is_directory(target_, error)) {
    Fail(EISDIR);
  } else if (DiskFails(target_, EROFS)) {
    Fail(EROFS);
  } else {
    fs::rename(temporary_, target_, error);  // MoveFileEx, replacing the old file
    if (error) Fail(ErrnoOf(error));
  }
  if (error_ != 0) {
    RemoveFile(temporary_);
    return false;
  }
  return true;
}

void RemoveLeftoverTemporaries(std::string_view path, int minAgeSeconds) {
  const std::string target = ResolvePath(path);
  const std::string directory = DirectoryOf(target);
  const std::string prefix = TemporaryPrefix(target);
  const auto now = fs::file_time_type::clock::now();
  // FindFiles returns a finished list, so deleting does not disturb a running directory scan.
  for (const std::string& name : FindFiles(directory, "*")) {
    if (!IsTemporaryName(name, prefix)) continue;
    const std::string leftover = directory + "/" + name;
    std::error_code error;
    if (!fs::is_regular_file(fs::symlink_status(leftover, error))) continue;
    const auto written = fs::last_write_time(leftover, error);
    if (error) continue;
    // The age limit spares files that another writer may still be filling: with 60, one written 59
    // seconds ago stays. Zero or less removes them whatever their age.
    if (minAgeSeconds <= 0 || now - written >= std::chrono::seconds(minAgeSeconds))
      RemoveFile(leftover);
  }
}

bool AppendToFile(std::string_view path, std::string_view bytes) {
  const std::string resolved = ResolvePath(path);
  std::error_code error;
  if (fs::exists(resolved, error) && !fs::is_regular_file(resolved, error)) return false;
  const int fd = OpenForWriting(resolved, _O_WRONLY | _O_APPEND | _O_CREAT);
  if (fd < 0) return false;
  // The old length is the point to cut back to: if 10 of 25 bytes reach a 100-byte file, it
  // returns to 100.
  const long long start = ::_lseeki64(fd, 0, SEEK_END);
  std::size_t written = 0;
  const bool ok = WriteAll(fd, bytes, resolved, written);
  // Part of the bytes went in before the disk filled up: they come off again.
  if (!ok && written > 0 && start >= 0) ::_chsize_s(fd, start);
  ::_close(fd);
  return ok;
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::_close(fd_);  // closing releases the lock
}

bool FileLock::Acquire(std::string_view lockPath) {
  // A lock already held counts as success, whatever path is passed.
  if (fd_ >= 0) return true;
  fd_ = OpenForWriting(ResolvePath(lockPath), _O_RDWR | _O_CREAT);
  if (fd_ < 0) return false;
  const auto file = reinterpret_cast<HANDLE>(::_get_osfhandle(fd_));
  OVERLAPPED whole{};
  // Without LOCKFILE_FAIL_IMMEDIATELY the call waits until another holder lets go. One byte at
  // offset 0 is locked, which Windows allows even in an empty file.
  if (::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &whole)) return true;
  ::_close(fd_);
  fd_ = -1;
  return false;
}

std::vector<std::string> FindFiles(std::string_view directory, std::string_view pattern) {
  std::vector<std::string> names;
  std::error_code error;
  // An unreadable directory yields an empty list, since the iterator then equals the end.
  // Subdirectories that match are listed too.
  for (const fs::directory_entry& entry :
       fs::directory_iterator(directory.empty() ? "." : std::string(directory), error)) {
    const std::string name = entry.path().filename().string();
    if (WildcardMatch(pattern, name)) names.push_back(name);
  }
  return names;
}

std::string RealPath(std::string_view path) {
  std::error_code error;
  // canonical requires the path to exist; otherwise the result is empty.
  const fs::path real = fs::canonical(std::string(path), error);
  return error ? std::string() : real.generic_string();
}

void WriteErrorLine(std::string_view line) {
  // One redirected standard stream is enough for the line to be written.
  if (::_isatty(0) && ::_isatty(1) && ::_isatty(2)) return;
  const std::string text = std::string(line) + "\n";
  std::size_t written = 0;
  WriteAll(2, text, {}, written);
}
