/*
 * Holds the portable rules of the text-file layer and leaves system calls to the functions of
 * text_file_system.h. Reading takes the whole file into memory, cuts it at the first Ctrl-Z and
 * hands out lines from there. Writing collects text in a buffer, spills it to a temporary file or
 * a device, and finishes in Commit, which alone puts a temporary in place of its target.
 */
#include "platform/text_file.h"

#include <algorithm>
#include <cerrno>

#include "platform/text_file_system.h"

namespace {
// The disk itself as a test made it, like the machine InstallPlatform's pointer stands for: no
// state of the program's, so a run's ResetProgramState keeps it and the test gives the disk
// back (SetDiskFault({})).
DiskFault diskFault;

char LowerCase(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
}  // namespace

std::string DirectoryOf(std::string_view path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

std::string_view NameOf(std::string_view path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](char x, char y) { return LowerCase(x) == LowerCase(y); });
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  if (pattern.empty()) return name.empty();
  if (pattern[0] == '*') {
    // Tries every tail, the empty one included, since a star may stand for nothing: "*.txt"
    // matches "A.TXT" once one character is skipped.
    for (std::size_t skip = 0; skip <= name.size(); ++skip)
      if (WildcardMatch(pattern.substr(1), name.substr(skip))) return true;
    return false;
  }
  if (name.empty()) return false;
  if (pattern[0] != '?' && LowerCase(pattern[0]) != LowerCase(name[0])) return false;
  return WildcardMatch(pattern.substr(1), name.substr(1));
}

std::string TemporaryPrefix(std::string_view target) {
  return "." + std::string(NameOf(target)) + ".";
}

bool IsTemporaryName(std::string_view name, std::string_view prefix) {
  // The exact length comes first, so the prefix comparison cannot run past a short name. For
  // target "a.txt" the prefix ".a.txt." has 7 characters, and only 13-character names pass.
  if (name.size() != prefix.size() + kTemporarySuffix ||
      !SameNameIgnoringCase(name.substr(0, prefix.size()), prefix))
    return false;
  const std::string_view suffix = name.substr(prefix.size());
  return std::all_of(suffix.begin(), suffix.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  });
}

DiskFault& TestDiskFault() { return diskFault; }

bool DiskFails(std::string_view path, int error) {
  if (diskFault.Error != error) return false;
  if (diskFault.Directory.empty()) return true;
  // Resolves the directory rather than the file, which may not exist yet. Both sides end in a
  // slash, so a fault on "/t/a" covers "/t/a/b" but not "/t/ab".
  const std::string real = RealPath(DirectoryOf(path));
  if (real.empty()) return false;
  const std::string directory = real + "/";
  return directory.compare(0, diskFault.Directory.size(), diskFault.Directory) == 0;
}

void SetDiskFault(const DiskFault& fault) {
  diskFault = fault;
  // An empty directory stays empty, because DiskFails takes that to mean every file; a slash added
  // here would lose that meaning.
  if (fault.Directory.empty()) return;
  const std::string real = RealPath(fault.Directory);
  diskFault.Directory = (!real.empty() ? real : fault.Directory) + "/";
}

std::string_view TextPart(std::string_view bytes) {
  return bytes.substr(0, bytes.find(kTextEnd));
}

// `position` must not lie beyond the end of `bytes`. With "AB\r\nC" and position 0, the LF is at
// 3, the CR before it is dropped, the line is "AB" and position becomes 4. The next position is
// taken before the cut to maxLength, so an overlong line is skipped whole.
std::string_view NextLine(std::string_view bytes, std::size_t& position, std::size_t maxLength) {
  std::size_t end = bytes.find('\n', position);
  const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
  if (end == std::string_view::npos) end = bytes.size();
  if (end > position && bytes[end - 1] == '\r') --end;
  const std::string_view line = bytes.substr(position, std::min(end - position, maxLength));
  position = next;
  return line;
}

bool TextFileReader::Open(std::string_view path) {
  position_ = 0;
  if (!ReadWholeFile(path, bytes_)) return false;
  bytes_.resize(TextPart(bytes_).size());
  return true;
}

bool TextFileReader::ReadLine(std::string& line) {
  line.clear();
  // Text that ends in a line end yields no extra empty line, as the position then already equals
  // the size.
  if (AtEnd()) return false;
  line = NextLine(bytes_, position_);
  return true;
}

void TextFileReader::Close() {
  bytes_.clear();
  position_ = 0;
}

void TextFileWriter::WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
}

void TextFileWriter::Fail(int error) {
  // Keeps the first failure only, so later ones that follow from it do not hide the cause.
  if (error_ == 0) error_ = error != 0 ? error : EIO;  // a failure the system gave no reason for
}

TextFileWriter::~TextFileWriter() { Abandon(); }

void TextFileWriter::Abandon() {
  // A descriptor of -1 means nothing is open, which makes repeated calls harmless, as from the
  // destructor after a Commit. A device has no temporary name, so it is closed but not removed.
  if (fd_ >= 0) {
    CloseFile(fd_);
    if (!temporary_.empty()) RemoveFile(temporary_);
  }
  fd_ = -1;
}

bool TextFileWriter::Create(std::string_view path) {
  Abandon();
  error_ = 0;
  pending_.clear();
  target_ = ReplacedFile(path);
  temporary_.clear();
  // An empty target stands for an endless link chain and is treated as kOther, which leads to
  // ELOOP below.
  const Standing standing = target_.empty() ? Standing::kOther : StandingAt(target_);
  if (standing == Standing::kDevice) {
    fd_ = OpenDeviceToWrite(target_);
    if (fd_ < 0) Fail(errno);
    return error_ == 0;
  }
  if (standing == Standing::kOther) {
    Fail(target_.empty() ? ELOOP : NotAFileError(target_));
    return false;
  }
  fd_ = CreateTemporaryFor(target_, temporary_);
  if (fd_ < 0) {
    Fail(errno);
    temporary_.clear();
    return false;
  }
  return true;
}

void TextFileWriter::Write(std::string_view text) {
  if (fd_ < 0) return;
  pending_.append(text);
  if (pending_.size() >= 8192) {
    // A failure is only recorded here; the buffer is dropped either way and Commit reports the
    // error. Text for a device can thus reach it before Commit.
    if (!WriteWhole(fd_, pending_, temporary_)) Fail(errno);
    pending_.clear();
  }
}

bool TextFileWriter::Commit() {
  if (fd_ < 0) return false;
  if (!WriteWhole(fd_, pending_, temporary_)) Fail(errno);
  pending_.clear();
  const bool device = temporary_.empty();
  // Synced before the rename, so that the target's name does not come to stand for data still
  // missing from the disk after a crash.
  if (!device && !SyncToDisk(fd_)) Fail(errno);  // a device has no disk to sync
  // Also catches failures recorded by earlier Write calls, so a temporary with a gap in it never
  // replaces the target.
  if (error_ != 0) {
    Abandon();
    return false;
  }
  CloseFile(fd_);
  fd_ = -1;
  if (device) return true;
  // Looked at again: a FIFO, a directory or a device put there since Create is not replaced
  // either.
  const Standing standing = StandingAt(target_);
  // Each branch that does not replace the file leaves its reason in errno, which Fail reads before
  // RemoveFile can change it.
  bool replaced = false;
  if (standing != Standing::kNothing && standing != Standing::kFile)
    errno = NotAFileError(target_);
  else if (DiskFails(target_, EROFS))
    errno = EROFS;
  else
    replaced = PutInPlace(temporary_, target_);
  if (!replaced) {
    Fail(errno);
    RemoveFile(temporary_);
    return false;
  }
  return true;
}
