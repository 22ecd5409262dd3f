#pragma once
// The command-line switches the three programs share: --help and --version, answered before a
// program starts anything (no terminal mode, file or line is touched, so they work anywhere),
// and the refusal of a switch the program does not know.
#include <optional>
#include <string>
#include <string_view>

// What --help and --version tell: the program's name ("tevoran") and its usage text (its forms,
// what it does, every switch, the exit codes).
struct ProgramInfo {
  std::string_view name;
  std::string usage;
};

// One switch's lines in a usage: its name, then its help from one column on (the same in every
// program), a line break in the help going on in that column.
std::string SwitchUsage(std::string_view name, std::string_view help);
// The usage lines of --help and --version.
std::string InfoSwitchUsage();

// When a parameter is --help (which wins) or --version: the usage, or the name and version, on
// standard output, and the exit code 0. Otherwise nothing, and the program starts as ever.
std::optional<int> AnswerInfoSwitch(int argc, char** argv, const ProgramInfo& info);

// A parameter beginning with "--" that is no switch the program knows: "Unknown parameter <p>
// (<forms>)" on the local screen's first row and on standard error, then the end, exit code 2.
[[noreturn]] void RefuseParameter(std::string_view parameter, std::string_view forms);
