// The built door started as most BBSes start it: no terminal anywhere, standard output and
// standard error going to the BBS (pipes here). The start-up errors must still reach someone.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/door_process.h"
#include "tests/harness/game_directory.h"

namespace {

struct DoorRun {
  int status = -1;  // as waitpid gives it; -1 when the door did not end in time
  std::string out;
  std::string err;
};

// Runs the door in `directory` with standard input from /dev/null and both outputs read
// through pipes until it closes them; gives up after timeoutMs without output or end.
DoorRun RunWithoutTerminal(const std::string& directory, int timeoutMs = 20000) {
  DoorRun run;
  int out[2], err[2];
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return run;
  const pid_t child = ::fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    if (::chdir(directory.c_str()) == 0) ::execl(kDoor.c_str(), kDoor.c_str(), "1", nullptr);
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  pollfd ends[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* texts[2] = {&run.out, &run.err};
  int open = 2;
  while (open > 0 && ::poll(ends, 2, timeoutMs) > 0) {
    for (int i = 0; i < 2; ++i) {
      if (ends[i].fd < 0 || ends[i].revents == 0) continue;
      char buffer[512];
      const ssize_t got = ::read(ends[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        texts[i]->append(buffer, static_cast<size_t>(got));
      } else {
        ::close(ends[i].fd);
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
  if (open == 0) run.status = status;
  return run;
}

TEST(DoorWithoutTerminal, StartErrorsAreReportedOnStandardError) {
  const struct {
    const char* name;
    const char* config;  // tevoran1.cfg, or nullptr for none
    const char* line;
  } cases[] = {
      {"no configuration", nullptr,
       "Error #1...\"Tevoran1.cfg\" bad or missing! Please check for Tevoran1.cfg in the current "
       "path and/or run \"Setwick.exe\" first.\n"},
      {"no drop file",
       "COM1\r\nNO\r\n1 node1\\DORINFO1.DEF\r\nVuZori.ans\r\nVuZori.asc\r\n\r\n\r\nBoard\r\n",
       "Error #2 - node1\\DORINFO1.DEF invalid or missing. Please check path given in "
       "Setwick.exe\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameDirectory game("tevoran-noterm");
    if (c.config) game.Write("tevoran1.cfg", c.config);
    const DoorRun run = RunWithoutTerminal(game.Path());
    ASSERT_NE(run.status, -1) << "the door did not end";
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 0);
    EXPECT_EQ(run.err, c.line);
    EXPECT_EQ(run.out, "");  // no terminal: the local screen goes nowhere
  }
}

}  // namespace
