/*
 * Runs the built door as a child process and waits for its end with a deadline. StartDoor forks it
 * and opens a pidfd; WaitForStatus, directly or through WaitForExit, reaps the child and closes
 * that descriptor, so call one of them once per door.
 */
#include "tests/e2e/door_line.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>

void WriteCaller(const GameDirectory& game, const std::string& speed) {
  game.Write("tevoran1.cfg", "COM1\r\nNO\r\n1 DORINFO1.DEF\r\nVuZori.ans\r\nVuZori.asc\r\n\r\n\r\n"
                             "End To End BBS\r\n");
  game.Write("DORINFO1.DEF", "E2E BBS\r\nSYS\r\nOP\r\nCOM1\r\n" + speed +
                                 " BAUD,N,8,1\r\n0\r\nRita\r\nRemote\r\nTOWN\r\n1\r\n10\r\n60\r\n");
}

Door StartDoor(const GameDirectory& game) {
  Door door;
  door.pid = ::fork();
  if (door.pid == 0) {
    // The BBS starts the door without a console: standard input and output are no terminal.
    int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    if (::chdir(game.Path().c_str()) != 0) ::_exit(127);
    rlimit noCore{0, 0};  // a door that a test makes crash leaves no core file
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::execl(kDoor.c_str(), kDoor.c_str(), "1", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  door.pidFd = static_cast<int>(::syscall(SYS_pidfd_open, door.pid, 0));
  return door;
}

// A pidfd turns readable when its process ends; nothing is reaped here, so this can be asked
// repeatedly.
bool EndsWithin(const Door& door, int ms) {
  pollfd ended{door.pidFd, POLLIN, 0};
  return ::poll(&ended, 1, ms) > 0;
}

int WaitForStatus(Door& door, int seconds) {
  const bool ended = EndsWithin(door, seconds * 1000);
  // Until waitpid reaps it, the pid cannot be reused, so the kill cannot hit another process.
  if (!ended) ::kill(door.pid, SIGKILL);
  int status = 0;
  ::waitpid(door.pid, &status, 0);
  ::close(door.pidFd);
  door.pidFd = -1;
  return ended ? status : -1;
}

int WaitForExit(Door& door, int seconds) {
  const int status = WaitForStatus(door, seconds);
  // Exit code 3 arrives as status 768 and returns 3; death by a signal gives -1.
  return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
