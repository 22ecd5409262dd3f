#pragma once
// Inside the text-file layer (text_file.h): what its two halves give each other. The portable
// half (platform/text_file.cpp) has the rules: line ends, names, the temporaries' names and
// the test's faulty disk; the system's half (platform/linux/text_file.cpp) opens, reads,
// writes, renames, locks and lists. Nothing outside the layer includes this.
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
