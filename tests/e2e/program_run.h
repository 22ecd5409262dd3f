#pragma once
// A built program started as most BBSes start the door: no terminal anywhere, standard input
// from /dev/null, standard output and standard error read through pipes; or its command line,
// for a shell to start.
#include <string>
#include <vector>

// A built program as a shell's command line starts it: through the emulator a cross build's
// programs run under (qemu-user, TEVORAN_EMULATOR), the path alone natively.
inline std::string CommandLineOf(const std::string& program) {
  const std::string emulator = TEVORAN_EMULATOR;
  return emulator.empty() ? program : emulator + " " + program;
}

struct ProgramRun {
  int status = -1;  // as waitpid gives it; -1 when the program did not end in time
  std::string out;
  std::string err;
};

// Runs `program` with `arguments` in `directory` until it closes both outputs; gives up (and
// kills it) after timeoutMs without output or end.
ProgramRun RunWithoutTerminal(const std::string& program, const std::vector<std::string>& arguments,
                              const std::string& directory, int timeoutMs = 20000);
