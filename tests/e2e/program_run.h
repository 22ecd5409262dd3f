#pragma once
// A built program started as most BBSes start the door: no terminal anywhere, standard input
// from /dev/null, standard output and standard error read through pipes.
#include <string>
#include <vector>

struct ProgramRun {
  int status = -1;  // as waitpid gives it; -1 when the program did not end in time
  std::string out;
  std::string err;
};

// Runs `program` with `arguments` in `directory` until it closes both outputs; gives up (and
// kills it) after timeoutMs without output or end.
ProgramRun RunWithoutTerminal(const std::string& program, const std::vector<std::string>& arguments,
                              const std::string& directory, int timeoutMs = 20000);
