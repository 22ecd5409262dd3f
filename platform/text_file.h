#pragma once
// Text files of the game directory: code page 437 bytes, CR LF written, CR LF or LF read, lines
// of at most 255 bytes (the rest of a longer line is skipped, as a 255-character string reads
// it), and a Ctrl-Z ends the text, as DOS programs still end their files with one. A file name
// is matched without regard to letter case inside the directory its path names; the directory
// part is used as written. Files that other nodes read are replaced whole: written beside the
// old one and renamed over it; where the path is a symbolic link, the file it names is
// replaced and the link stays. Only regular files are read or replaced: a character device
// (a bulletin linked to /dev/null) is written as it stands, and anything else in a file's
// place (a FIFO, a socket, a directory, a block device) is neither read nor written.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

constexpr std::size_t kMaxLineLength = 255;
constexpr char kTextEnd = '\x1a';  // Ctrl-Z

// The text of a text file's bytes: everything before the first Ctrl-Z.
std::string_view TextPart(std::string_view bytes);

// The line that starts at `position` in `bytes`, without its CR LF or LF and cut to maxLength
// bytes (the rest of a longer line is skipped); `position` moves past its line end.
std::string_view NextLine(std::string_view bytes, std::size_t& position,
                          std::size_t maxLength = kMaxLineLength);

// The path to open for `path`: an existing file whose name equals the last component without
// regard to case, else `path` itself.
std::string ResolvePath(std::string_view path);

// Whole file as raw bytes (a Ctrl-Z is data here); false, with no bytes, when it cannot be
// opened or a read fails on the way, so that part of a file never passes for all of it, and
// at once, unopened, when what the path names is not a regular file.
bool ReadWholeFile(std::string_view path, std::string& bytes);

// A text file line by line, up to its end or its first Ctrl-Z.
class TextFileReader {
 public:
  bool Open(std::string_view path);  // false when the file cannot be opened or read
  // Next line without its line end; false (and an empty line) at the end of the file.
  bool ReadLine(std::string& line);
  bool AtEnd() const { return position_ >= bytes_.size(); }
  void Close();

 private:
  std::string bytes_;
  std::size_t position_ = 0;
};

// A new version of a file, written beside it and renamed over it by Commit, so that readers and
// a crash see either the old file or the whole new one. A path that is a symbolic link (a
// sysop links a bulletin into the BBS's own directories) is followed, link after link, to the
// file it names: the new version is written in that file's directory and replaces it there.
// Where that is a character device, Commit writes the text into it instead; where it is
// anything else but a regular file, Create fails and it stays as it is.
class TextFileWriter {
 public:
  TextFileWriter() = default;
  TextFileWriter(const TextFileWriter&) = delete;
  TextFileWriter& operator=(const TextFileWriter&) = delete;
  ~TextFileWriter();  // an uncommitted file is thrown away

  bool Create(std::string_view path);  // false also for a link chain that never ends
  void Write(std::string_view text);
  void WriteLine(std::string_view text);  // text, then CR LF
  // Puts the new file in place; false when anything failed, the old file then stays as it was.
  bool Commit();
  // The errno of the first failure since Create (ELOOP for a link chain that never ends, EIO
  // for one without a reason), 0 while there is none: why the file could not be written, for
  // whoever tells the user.
  int Error() const { return error_; }

 private:
  void Abandon();
  void Fail(int error);
  int fd_ = -1;
  int error_ = 0;
  std::string target_;
  std::string temporary_;  // empty while a device is written as it stands
  std::string pending_;
};

// Removes what writers of `path` left when they were killed before Commit (their temporary
// files beside the file the path names) that were last written at least minAgeSeconds ago.
// With 0, every one goes: only where no other writer of the path can be at work, as under the
// lock its writers take.
void RemoveLeftoverTemporaries(std::string_view path, int minAgeSeconds);

// The age for a file whose writers take no lock (bulletins, the drawing file, setwick's and the
// editor's files): a temporary this old is no other writer's work in progress but one that a
// killed writer left behind.
constexpr int kUnlockedLeftoverAgeSeconds = 60;

// Appends bytes at the end of a file (created when missing) with one write, so that records of
// several nodes never interleave. False when the file cannot be opened or written; the part of
// the bytes a full disk took before the write failed comes off again, so that the file is left
// as it was rather than ending in half a record. A character device is written as it stands;
// anything else but a regular file is not opened, and false.
bool AppendToFile(std::string_view path, std::string_view bytes);

// An exclusive lock between processes, held from Acquire until destruction. The lock lives on a
// file of its own, since the locked file itself is replaced by rename. Waiting for it is a
// wait like any other of the program: a termination request (SIGTERM from the BBS) ends the
// program from there through EndProgram; other signals let the wait go on.
class FileLock {
 public:
  FileLock() = default;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();
  bool Acquire(std::string_view lockPath);  // blocks until the lock is ours

 private:
  int fd_ = -1;
};

// Names of the files in `directory` matching `pattern` ("*" and "?" wildcards, any letter
// case), in the order the directory lists them.
std::vector<std::string> FindFiles(std::string_view directory, std::string_view pattern);

bool FileExists(std::string_view path);

// For tests: the files of this layer's procedures under `Directory` (every file when it is
// empty) behave as on a disk that fails writes, with the error the kernel gives there:
//   ENOSPC, a full disk: files can still be made, but only BytesLeft more bytes can be written
//     into them; the write that reaches the limit writes what fits, every later one fails.
//   EROFS, a read-only disk: no file can be made, opened for writing, renamed or removed.
// An Error of 0 gives the disk back as it is.
struct DiskFault {
  int Error = 0;
  std::string Directory;
  std::size_t BytesLeft = 0;
};
void SetDiskFault(const DiskFault& fault);

// `line` and a line end on the program's standard error, for whoever started it: a BBS that
// gives the program no terminal keeps it in its log. Left out when standard error is the
// terminal the local screen is drawn on, whose picture it would break.
void WriteErrorLine(std::string_view line);
