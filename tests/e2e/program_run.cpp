/*
 * Forks a child whose outputs feed two pipes, drains both through one poll loop so that neither
 * can fill and block the child, then reaps it.
 */
#include "tests/e2e/program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

ProgramRun RunWithoutTerminal(const std::string& program, const std::vector<std::string>& arguments,
                              const std::string& directory, int timeoutMs) {
  ProgramRun run;
  int out[2], err[2];
  // The dup2 copies lose close-on-exec, so the program keeps descriptors 1 and 2 but not the pipe
  // originals.
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return run;
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    if (::chdir(directory.c_str()) == 0) ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  pollfd ends[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* texts[2] = {&run.out, &run.err};
  int open = 2;
  // The timeout starts afresh at each poll, so it limits silence, not the whole run.
  while (open > 0 && ::poll(ends, 2, timeoutMs) > 0) {
    for (int i = 0; i < 2; ++i) {
      if (ends[i].fd < 0 || ends[i].revents == 0) continue;
      char buffer[512];
      const ssize_t got = ::read(ends[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        texts[i]->append(buffer, static_cast<size_t>(got));
      } else {
        ::close(ends[i].fd);
        // poll ignores a negative descriptor, and the closing loop below skips it.
        ends[i].fd = -1;
        --open;
      }
    }
  }
  for (const pollfd& end : ends)
    if (end.fd >= 0) ::close(end.fd);
  if (open > 0) ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  // A failed chdir or execv shows here as exit code 127, a killed child as -1.
  if (open == 0) run.status = status;
  return run;
}
