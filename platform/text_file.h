#pragma once
// Text files of the game directory: code page 437 bytes, CR LF written, CR LF or LF read, lines
// of at most 255 bytes (the rest of a longer line is skipped, as a 255-character string reads
// it). A file name is matched without regard to letter case inside the directory its path
// names; the directory part is used as written. Files that other nodes read are replaced whole:
// written beside the old one and renamed over it.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

constexpr std::size_t kMaxLineLength = 255;

// The line that starts at `position` in `bytes`, without its CR LF or LF and cut to maxLength
// bytes (the rest of a longer line is skipped); `position` moves past its line end.
std::string_view NextLine(std::string_view bytes, std::size_t& position,
                          std::size_t maxLength = kMaxLineLength);

// The path to open for `path`: an existing file whose name equals the last component without
// regard to case, else `path` itself.
std::string ResolvePath(std::string_view path);

// Whole file as raw bytes; false when it cannot be opened.
bool ReadWholeFile(std::string_view path, std::string& bytes);

class TextFileReader {
 public:
  bool Open(std::string_view path);
  // Next line without its line end; false (and an empty line) at the end of the file.
  bool ReadLine(std::string& line);
  bool AtEnd() const { return position_ >= bytes_.size(); }
  void Close();

 private:
  std::string bytes_;
  std::size_t position_ = 0;
};

// A new version of a file, written beside it and renamed over it by Commit, so that readers and
// a crash see either the old file or the whole new one.
class TextFileWriter {
 public:
  TextFileWriter() = default;
  TextFileWriter(const TextFileWriter&) = delete;
  TextFileWriter& operator=(const TextFileWriter&) = delete;
  ~TextFileWriter();  // an uncommitted file is thrown away

  bool Create(std::string_view path);
  void Write(std::string_view text);
  void WriteLine(std::string_view text);  // text, then CR LF
  // Puts the new file in place; false when anything failed, the old file then stays as it was.
  bool Commit();

 private:
  void Abandon();
  int fd_ = -1;
  bool failed_ = false;
  std::string target_;
  std::string temporary_;
  std::string pending_;
};

// Appends bytes at the end of a file (created when missing) with one write, so that records of
// several nodes never interleave. False when the file cannot be opened or written.
bool AppendToFile(std::string_view path, std::string_view bytes);

// An exclusive lock between processes, held from Acquire until destruction. The lock lives on a
// file of its own, since the locked file itself is replaced by rename.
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
