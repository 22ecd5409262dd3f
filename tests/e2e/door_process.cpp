#include "tests/e2e/door_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

void CallerEnd::HangUp() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool CallerEnd::ReadUntilSeen(const std::string& text, int times, int seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (Count(text) < times) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd ready{fd_, POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[4096];
    ssize_t got = ::read(fd_, buffer, sizeof buffer);
    if (got <= 0) return false;
    received_.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

bool CallerEnd::ReadUntilClosed(int seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd ready{fd_, POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[4096];
    ssize_t got = ::read(fd_, buffer, sizeof buffer);
    if (got <= 0) return true;
    received_.append(buffer, static_cast<std::size_t>(got));
  }
}

int CallerEnd::Count(const std::string& text) const {
  int count = 0;
  for (std::size_t at = received_.find(text); at != std::string::npos;
       at = received_.find(text, at + text.size()))
    ++count;
  return count;
}

void CallerEnd::Send(const std::string& bytes) {
  ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

CallerLine::CallerLine(const GameDirectory& game, const std::string& linkName)
    : CallerEnd(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)) {  // the door must not inherit it
  ::grantpt(fd_);
  ::unlockpt(fd_);
  if (!linkName.empty())
    std::filesystem::create_symlink(::ptsname(fd_), game.Path() + "/" + linkName);
}

CallerLine::~CallerLine() {
  HangUp();
  if (doorSide_ >= 0) ::close(doorSide_);
}

std::string CallerLine::DoorSidePath() const { return ::ptsname(fd_); }

void CallerLine::HoldDoorSide() {
  doorSide_ = ::open(::ptsname(fd_), O_RDWR | O_NOCTTY | O_CLOEXEC);
}

termios CallerLine::DoorSideSettings() const {
  termios settings{};
  ::tcgetattr(fd_, &settings);
  return settings;
}

bool CallerLine::InRawMode() const {
  termios settings{};
  return ::tcgetattr(fd_, &settings) == 0 && (settings.c_lflag & (ICANON | ECHO)) == 0;
}

Door StartDoor(const GameDirectory& game, const DoorLaunch& launch) {
  Door door;
  door.pid = ::fork();
  if (door.pid == 0) {
    // Without a terminal of its own, the door is started as a BBS does it: no console.
    int console = launch.terminal;
    if (console >= 0) {
      ::setsid();  // the terminal is the door's own, as a host's pseudo-terminal is
      ::ioctl(console, TIOCSCTTY, 0);
    } else {
      console = ::open("/dev/null", O_RDWR);
    }
    ::dup2(console, 0);
    ::dup2(console, 1);
    if (launch.terminal >= 0) ::dup2(console, 2);
    if (launch.inherited >= 0) ::fcntl(launch.inherited, F_SETFD, 0);  // survives exec
    if (::chdir(game.Path().c_str()) != 0) ::_exit(127);
    rlimit noCore{0, 0};  // a door that a test makes crash leaves no core file
    ::setrlimit(RLIMIT_CORE, &noCore);
    std::vector<char*> argv{const_cast<char*>(kDoor.c_str())};
    for (const std::string& argument : launch.arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(kDoor.c_str(), argv.data());
    ::_exit(127);
  }
  door.pidFd = static_cast<int>(::syscall(SYS_pidfd_open, door.pid, 0));
  return door;
}

bool EndsWithin(const Door& door, int ms) {
  pollfd ended{door.pidFd, POLLIN, 0};
  return ::poll(&ended, 1, ms) > 0;
}

int WaitForStatus(Door& door, int seconds) {
  const bool ended = EndsWithin(door, seconds * 1000);
  if (!ended) ::kill(door.pid, SIGKILL);
  int status = 0;
  ::waitpid(door.pid, &status, 0);
  ::close(door.pidFd);
  door.pidFd = -1;
  return ended ? status : -1;
}

int WaitForExit(Door& door, int seconds) {
  const int status = WaitForStatus(door, seconds);
  return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
