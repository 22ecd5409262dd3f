#pragma once
// Inside the text-file layer (text_file.h): what its two halves give each other. The portable
// half (platform/text_file.cpp) has the rules: line ends, names, the temporaries' names and
// the test's faulty disk, and the writer's steps; the system's half (platform/linux/ and
// platform/windows/text_file.cpp) opens, reads, writes, renames, locks and lists. Nothing
// outside the layer includes this.
#include <cstddef>
#include <string>
#include <string_view>

struct DiskFault;  // text_file.h

// The directory part of a path ("." without one, "/" for the root) and its last component.
std::string DirectoryOf(std::string_view path);
std::string_view NameOf(std::string_view path);

// Whether two file names are the same without regard to letter case (ASCII letters).
bool SameNameIgnoringCase(std::string_view a, std::string_view b);
// Whether `name` matches `pattern` ("*" and "?" wildcards, any letter case).
bool WildcardMatch(std::string_view pattern, std::string_view name);

// The temporary a replacement of `target` writes first is "." + its name + "." and
// kTemporarySuffix letters or digits (mkstemp's XXXXXX).
constexpr std::size_t kTemporarySuffix = 6;
std::string TemporaryPrefix(std::string_view target);
// Whether `name` is such a temporary of the target whose prefix is `prefix`.
bool IsTemporaryName(std::string_view name, std::string_view prefix);

// The disk fault tests set (SetDiskFault), its directory resolved through links.
DiskFault& TestDiskFault();
// Whether files at `path` are on the faulty disk of a test, failing with `error`.
bool DiskFails(std::string_view path, int error);

// From the system's half: `path` resolved through every link to an absolute path, or empty
// when it cannot be.
std::string RealPath(std::string_view path);

// ---- The system's half of TextFileWriter ---------------------------------------------------
// Descriptors are ints; a call that fails leaves its errno.

// What stands at a path, followed through links, as far as reading and writing it goes.
enum class Standing {
  kNothing,
  kFile,    // a regular file: read, replaced, appended to
  kDevice,  // a character device, as a sysop's null device: written as it stands, never replaced
  kOther,   // a FIFO, a pipe, a socket, a directory, a block device: neither read nor written
};
Standing StandingAt(const std::string& path);
// Why a write to what stands at `path` (Standing::kOther) fails: EISDIR for a directory, else
// ENXIO (as for a FIFO with no reader).
int NotAFileError(const std::string& path);
// The file a replacement of `path` lands on: the path resolved without regard to case, and
// where the system leaves links to programs, through them. Empty for a chain that never ends.
std::string ReplacedFile(std::string_view path);
// A character device opened for writing as it stands; -1 when it is not one (any more).
int OpenDeviceToWrite(const std::string& path);
// A new temporary file beside `target`, named TemporaryPrefix(target) and kTemporarySuffix
// more characters (its path in `temporary`), with the permissions the replacement should have;
// -1 when none can be made.
int CreateTemporaryFor(const std::string& target, std::string& temporary);
// Every byte of `bytes` into `fd`, the file at `path` (empty: a device, no file of the game
// directory); false at the first failure.
bool WriteWhole(int fd, std::string_view bytes, std::string_view path);
bool SyncToDisk(int fd);
void CloseFile(int fd);
// The file at `temporary` put in the place of `target`, replacing it in one step.
bool PutInPlace(const std::string& temporary, const std::string& target);
// False where a test's disk is read-only, as for the system's refusal.
bool RemoveFile(const std::string& path);
