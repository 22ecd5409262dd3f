/*
 * Formats usage text and handles command lines that end a run early. AnswerInfoSwitch prints its
 * answer and hands an exit code back to its caller, while RefuseParameter ends the program itself
 * through EndProgram, so the exit chain runs.
 */
#include "platform/program_switches.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "platform/text_file.h"
#include "platform/version.h"

namespace {

constexpr std::size_t kHelpColumn = 15;

}  // namespace

std::string SwitchUsage(std::string_view name, std::string_view help) {
  std::string lines = "  " + std::string(name);
  // "  --help" is 8 characters and is padded to 15. A name over 12 characters still gets one
  // space, so its first help line starts further right.
  lines.resize(std::max(kHelpColumn, lines.size() + 1), ' ');
  for (char c : help) lines += c == '\n' ? "\n" + std::string(kHelpColumn, ' ') : std::string(1, c);
  return lines + "\n";
}

std::string InfoSwitchUsage() {
  return SwitchUsage("--help", "shows this text") +
         SwitchUsage("--version", "shows the program's name and version");
}

std::optional<int> AnswerInfoSwitch(int argc, char** argv, const ProgramInfo& info) {
  bool help = false, version = false;
  for (int i = 1; i < argc; ++i) {
    help = help || std::strcmp(argv[i], "--help") == 0;
    version = version || std::strcmp(argv[i], "--version") == 0;
  }
  if (!help && !version) return std::nullopt;
  const std::string text =
      help ? info.usage : std::string(info.name) + " " + TEVORAN_VERSION + "\n";
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
  return 0;
}

void RefuseParameter(std::string_view parameter, std::string_view forms) {
  const std::string error =
      "Unknown parameter " + std::string(parameter) + " (" + std::string(forms) + ")";
  // Must precede EndProgram, which does not return.
  LocalWrite(1, 1, 15, 0, error);
  WriteErrorLine(error);
  EndProgram(2);
}
