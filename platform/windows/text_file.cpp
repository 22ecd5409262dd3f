#include "platform/text_file.h"

#include <winsock2.h>  // before windows.h, as windows_platform.h has it
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "platform/platform.h"
#include "platform/text_file_system.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/windows_platform.h"

// The file operations of text_file.h on Windows. A file is opened sharing reading, writing and
// deletion with everyone, so that a reader of ours never stands in the way of a replacement;
// the writer's and the lock's handles are kept as C run-time descriptors (the class's int).
// A name is the file as Windows resolves it: its links are the system's business here, and the
// file's permissions are those its directory gives a new file.

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The errno of a Windows error, for TextFileWriter::Error's reader.
int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_WRITE_PROTECT: return EROFS;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_DIRECTORY: return EISDIR;
    default: return EIO;
  }
}

// false with errno set, as a refused call leaves it.
bool Refused(int error) {
  errno = error;
  return false;
}

HANDLE OsHandle(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

// A handle as a C run-time descriptor (closing the descriptor closes the handle); -1 with errno
// set when it cannot be had.
int DescriptorOf(HANDLE handle) {
  if (handle == INVALID_HANDLE_VALUE) {
    errno = ErrnoOf(GetLastError());
    return -1;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    errno = EMFILE;
  }
  return fd;
}

// One WriteFile of `bytes` (at the file's end with `atEnd`) into the file at `path` (empty: not
// a file of the game directory); the bytes written, or -1 with errno set.
long long WriteOnce(HANDLE file, std::string_view bytes, std::string_view path, bool atEnd) {
  if (!path.empty() && DiskFails(path, ENOSPC)) {
    std::size_t& bytesLeft = TestDiskFault().BytesLeft;
    if (bytesLeft == 0) {
      errno = ENOSPC;
      return -1;
    }
    bytes = bytes.substr(0, bytesLeft);
  }
  // Writing at offset all ones is writing at the end of the file, in one step with finding it:
  // records of several nodes never interleave.
  OVERLAPPED end{};
  end.Offset = end.OffsetHigh = 0xFFFFFFFF;
  DWORD written = 0;
  const DWORD size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 30));
  if (!WriteFile(file, bytes.data(), size, &written, atEnd ? &end : nullptr)) {
    errno = ErrnoOf(GetLastError());
    return -1;
  }
  if (!path.empty() && DiskFails(path, ENOSPC)) TestDiskFault().BytesLeft -= written;
  return written;
}

// Every byte, or false at the first failure with `written` bytes in the file before it.
bool WriteAll(HANDLE file, std::string_view bytes, std::string_view path, std::size_t& written,
              bool atEnd = false) {
  written = 0;
  while (written < bytes.size()) {
    const long long now = WriteOnce(file, bytes.substr(written), path, atEnd);
    if (now <= 0) {
      if (now == 0) errno = EIO;
      return false;
    }
    written += static_cast<std::size_t>(now);
  }
  return true;
}

bool WriteAll(HANDLE file, std::string_view bytes, std::string_view path = {}) {
  std::size_t written = 0;
  return WriteAll(file, bytes, path, written);
}

Standing StandingOf(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info{};
  switch (GetFileType(handle)) {
    case FILE_TYPE_DISK:
      if (!GetFileInformationByHandle(handle, &info)) return Standing::kOther;
      return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? Standing::kOther
                                                                : Standing::kFile;
    case FILE_TYPE_CHAR: return Standing::kDevice;
    default: return Standing::kOther;
  }
}

HANDLE OpenForWriting(const std::string& path, DWORD disposition, DWORD flags = 0) {
  if (DiskFails(path, EROFS)) {
    SetLastError(ERROR_WRITE_PROTECT);
    return INVALID_HANDLE_VALUE;
  }
  return CreateFileW(WideOf(path).c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                     disposition, FILE_ATTRIBUTE_NORMAL | flags, nullptr);
}

// "Seconds since 1970" of a file time, for the leftovers' age.
int64_t UnixSecondsOf(const FILETIME& time) {
  const int64_t ticks = (static_cast<int64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  return ticks / 10000000 - 11644473600LL;
}

// A name for the temporary beside the target: kTemporarySuffix letters and digits, different
// from call to call and from process to process.
std::string TemporarySuffix() {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  uint64_t seed = static_cast<uint64_t>(counter.QuadPart) * 6364136223846793005ULL +
                  GetCurrentProcessId();
  std::string suffix;
  for (std::size_t i = 0; i < kTemporarySuffix; ++i) {
    suffix += kAlphabet[seed % (sizeof kAlphabet - 1)];
    seed = seed / (sizeof kAlphabet - 1) + (seed << 7) + 0x9E3779B97F4A7C15ULL;
  }
  return suffix;
}

// A path with Windows's separators as the portable half splits paths, at "/" (which Windows
// takes as well); a path that must be passed as written ("\\?\...") stays so.
std::string Slashed(std::string_view path) {
  std::string slashed(path);
  if (!slashed.starts_with("\\\\?\\")) std::replace(slashed.begin(), slashed.end(), '\\', '/');
  return slashed;
}

}  // namespace

// ---- The system's half of TextFileWriter (text_file_system.h) ----

Standing StandingAt(const std::string& path) {
  // Opened for nothing but a look, a directory too (backup semantics). A pipe's name is no
  // path of the game directory: no look connects to one.
  if (path.starts_with("\\\\.\\pipe\\") || path.starts_with("//./pipe/")) return Standing::kOther;
  const HANDLE handle = CreateFileW(WideOf(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Standing::kNothing
                                                                          : Standing::kOther;
  }
  const Standing standing = StandingOf(handle);
  CloseHandle(handle);
  return standing;
}

int NotAFileError(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(WideOf(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) ? EISDIR
                                                                                         : ENXIO;
}

// Windows itself resolves whatever links a name holds.
std::string ReplacedFile(std::string_view path) { return ResolvePath(path); }

int OpenDeviceToWrite(const std::string& path) {
  const HANDLE handle = CreateFileW(WideOf(path).c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
  if (handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_CHAR) {
    CloseHandle(handle);
    errno = EINVAL;
    return -1;
  }
  return DescriptorOf(handle);
}

int CreateTemporaryFor(const std::string& target, std::string& temporary) {
  const std::string prefix = DirectoryOf(target) + "/" + TemporaryPrefix(target);
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = prefix + TemporarySuffix();
    fd = DescriptorOf(OpenForWriting(temporary, CREATE_NEW));
    if (fd < 0 && errno != EEXIST) break;
  }
  return fd;
}

bool WriteWhole(int fd, std::string_view bytes, std::string_view path) {
  return WriteAll(OsHandle(fd), bytes, path);
}

bool SyncToDisk(int fd) {
  if (FlushFileBuffers(OsHandle(fd))) return true;
  errno = ErrnoOf(GetLastError());
  return false;
}

void CloseFile(int fd) { _close(fd); }

bool PutInPlace(const std::string& temporary, const std::string& target) {
  if (MoveFileExW(WideOf(temporary).c_str(), WideOf(target).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  errno = ErrnoOf(GetLastError());
  return false;
}

bool RemoveFile(const std::string& path) {
  if (DiskFails(path, EROFS)) return Refused(EROFS);
  return DeleteFileW(WideOf(path).c_str()) != 0;
}

std::string ResolvePath(std::string_view written) {
  const std::string exact = Slashed(written);
  const std::string_view path = exact;
  if (GetFileAttributesW(WideOf(exact).c_str()) != INVALID_FILE_ATTRIBUTES) return exact;
  const std::string name(NameOf(path));
  if (name.empty()) return exact;
  // Windows matches names without regard to case already, but for a directory that asks for
  // case (the Linux subsystem's); the search finds the name as it is written there.
  for (const std::string& found : FindFiles(DirectoryOf(path), "*")) {
    if (!SameNameIgnoringCase(found, name)) continue;
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? found
                                           : std::string(path.substr(0, slash + 1)) + found;
  }
  return exact;
}

bool FileExists(std::string_view path) {
  return StandingAt(ResolvePath(path)) == Standing::kFile;
}

bool ReadWholeFile(std::string_view path, std::string& bytes) {
  bytes.clear();
  const std::string resolved = ResolvePath(path);
  if (StandingAt(resolved) != Standing::kFile) return false;
  const HANDLE file = CreateFileW(WideOf(resolved).c_str(), GENERIC_READ, kShareAll, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  if (StandingOf(file) != Standing::kFile) {  // something else took the file's place
    CloseHandle(file);
    return false;
  }
  char buffer[4096];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
      bytes.clear();
      CloseHandle(file);
      return false;
    }
    if (got == 0) break;
    bytes.append(buffer, got);
  }
  CloseHandle(file);
  return true;
}

void RemoveLeftoverTemporaries(std::string_view path, int minAgeSeconds) {
  const std::string target = ResolvePath(path);
  const std::string directory = DirectoryOf(target);
  const std::string prefix = TemporaryPrefix(target);
  FILETIME nowTime{};
  GetSystemTimeAsFileTime(&nowTime);
  const int64_t now = UnixSecondsOf(nowTime);
  // Every name, matched here rather than by a wildcard: the file's own name may hold one.
  for (const std::string& name : FindFiles(directory, "*")) {
    if (!IsTemporaryName(name, prefix)) continue;
    const std::string leftover = directory + "/" + name;
    WIN32_FILE_ATTRIBUTE_DATA info{};
    if (!GetFileAttributesExW(WideOf(leftover).c_str(), GetFileExInfoStandard, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
      continue;
    if (minAgeSeconds <= 0 || now - UnixSecondsOf(info.ftLastWriteTime) >= minAgeSeconds)
      RemoveFile(leftover);
  }
}

bool AppendToFile(std::string_view path, std::string_view bytes) {
  const std::string resolved = ResolvePath(path);
  // The writer's rule: a device is written as it stands, anything else but a file not at all.
  const Standing standing = StandingAt(resolved);
  if (standing == Standing::kOther) return false;
  const bool device = standing == Standing::kDevice;
  const int fd = device ? OpenDeviceToWrite(resolved)
                        : DescriptorOf(OpenForWriting(resolved, OPEN_ALWAYS));
  if (fd < 0) return false;
  const HANDLE file = OsHandle(fd);
  if (!device && StandingOf(file) != Standing::kFile) {
    _close(fd);
    return false;
  }
  std::size_t written = 0;
  const bool ok = WriteAll(file, bytes, device ? std::string_view() : resolved, written, !device);
  if (!ok && written > 0 && !device) {
    // Part of the bytes went in before the disk filled up: they come off again, so that the
    // file never ends in half a record. Only while they are still its end: bytes another
    // writer appended after them stay.
    LARGE_INTEGER zero{}, end{}, size{};
    if (SetFilePointerEx(file, zero, &end, FILE_CURRENT) && GetFileSizeEx(file, &size) &&
        size.QuadPart == end.QuadPart) {
      LARGE_INTEGER cut{};
      cut.QuadPart = end.QuadPart - static_cast<LONGLONG>(written);
      if (SetFilePointerEx(file, cut, nullptr, FILE_BEGIN)) SetEndOfFile(file);
    }
  }
  _close(fd);
  return ok;
}

FileLock::~FileLock() {
  if (fd_ >= 0) _close(fd_);  // closing releases the lock
}

bool FileLock::Acquire(std::string_view lockPath) {
  if (fd_ >= 0) return true;
  const std::string path = ResolvePath(lockPath);
  fd_ = DescriptorOf(OpenForWriting(path, OPEN_ALWAYS));
  if (fd_ < 0) return false;
  const HANDLE file = OsHandle(fd_);
  // Asked again every kLockRetryMs while another node holds it, rather than one request that
  // waits: Wine neither grants a waiting request reliably when its holder lets go nor cancels
  // one reliably. A holder keeps the lock for one record's update, so the wait is short.
  constexpr DWORD kLockRetryMs = 50;
  HANDLE ending = static_cast<HANDLE>(TerminationEvent());
  for (bool first = true;; first = false) {
    // The first byte of the file stands for the whole: every node locks the same one.
    OVERLAPPED range{};
    if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &range))
      return true;
    if (GetLastError() != ERROR_LOCK_VIOLATION) break;
    // Another node holds it. A request to end that came before this wait counts as one during
    // it; a hang-up waits, so that the finished game is still kept.
    if (first && TerminationRequested()) EndProgram(0);
    if (ending == nullptr) {
      Sleep(kLockRetryMs);
    } else if (WaitForSingleObject(ending, kLockRetryMs) == WAIT_OBJECT_0 &&
               TerminationRequested()) {
      _close(fd_);
      fd_ = -1;
      EndProgram(0);
    }
  }
  _close(fd_);
  fd_ = -1;
  return false;
}

std::vector<std::string> FindFiles(std::string_view directory, std::string_view pattern) {
  std::vector<std::string> names;
  const std::string dir(directory.empty() ? "." : directory);
  WIN32_FIND_DATAW entry{};
  const HANDLE search = FindFirstFileW(WideOf(dir + "/*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = Utf8Of(entry.cFileName);
    if (name == "." || name == "..") continue;
    if (WildcardMatch(pattern, name)) names.push_back(name);
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  return names;
}

std::string RealPath(std::string_view path) {
  const HANDLE handle = CreateFileW(WideOf(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::string();
  wchar_t final[MAX_PATH * 4];
  const DWORD length = GetFinalPathNameByHandleW(handle, final, std::size(final), 0);
  CloseHandle(handle);
  if (length == 0 || length >= std::size(final)) return std::string();
  std::wstring_view resolved(final, length);
  if (resolved.starts_with(L"\\\\?\\")) resolved.remove_prefix(4);
  // In the portable half's separators, which join paths with '/' and compare them (the test's
  // faulty disk): Windows takes either.
  std::string real = Utf8Of(resolved);
  std::replace(real.begin(), real.end(), '\\', '/');
  return real;
}

void WriteErrorLine(std::string_view line) {
  DWORD mode = 0;
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  if (GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) &&
      GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) && GetConsoleMode(error, &mode))
    return;
  if (error != nullptr && error != INVALID_HANDLE_VALUE) WriteAll(error, std::string(line) + "\n");
}
