#include "tests/e2e/door_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/harness/door_session.h"

void CallerEnd::HangUp() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void WriteCaller(const GameDirectory& game, const std::string& speed, int minutes) {
  game.Write("tevoran1.cfg", NodeConfigText("1", "DORINFO1.DEF", "End To End BBS"));
  game.Write("DORINFO1.DEF", "E2E BBS\r\nSYS\r\nOP\r\nCOM1\r\n" + speed +
                                 " BAUD,N,8,1\r\n0\r\nRita\r\nRemote\r\nTOWN\r\n1\r\n10\r\n" +
                                 std::to_string(minutes) + "\r\n");
}

bool CallerEnd::ReadUntilSeen(const std::string& text, int times, int seconds) {
  return ReadUntil([&] { return Count(text) >= times; },
                   std::chrono::steady_clock::now() + std::chrono::seconds(seconds));
}

bool CallerEnd::ReadUntil(const std::function<bool()>& done,
                          std::chrono::steady_clock::time_point deadline, std::size_t byteLimit) {
  while (!done()) {
    if (received_.size() >= byteLimit) return false;
    // Rounded up, so that the wait does not end short of the deadline.
    auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd ready{fd_, POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[4096];
    const std::size_t wanted = std::min(sizeof buffer, byteLimit - received_.size());
    ssize_t got = ::read(fd_, buffer, wanted);
    if (got <= 0) return false;
    received_.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

std::size_t CallerEnd::Drain(int ms) {
  std::size_t total = 0;
  for (int wait = ms;; wait = 0) {
    pollfd ready{fd_, POLLIN, 0};
    if (::poll(&ready, 1, wait) <= 0 || (ready.revents & POLLIN) == 0) return total;
    char buffer[4096];
    const ssize_t got = ::read(fd_, buffer, sizeof buffer);
    if (got <= 0) return total;
    received_.append(buffer, static_cast<std::size_t>(got));
    total += static_cast<std::size_t>(got);
  }
}

bool CallerEnd::KeysTaken() const {
  int unread = 0;
  return doorEnd_ >= 0 && ::ioctl(doorEnd_, FIONREAD, &unread) == 0 && unread == 0;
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

bool CallerLine::KeysTaken() const {
  // A look at the door's side also moves bytes still on their way into its input queue.
  pollfd waiting{doorSide_, POLLIN, 0};
  return doorSide_ >= 0 && ::poll(&waiting, 1, 0) == 0;
}

bool ConnectOverTcp(int ends[2]) {
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  const auto* any = reinterpret_cast<sockaddr*>(&address);
  bool connected = listener >= 0 && ::bind(listener, any, length) == 0 &&
                   ::listen(listener, 1) == 0 &&
                   ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0;
  ends[1] = connected ? ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0) : -1;
  connected = connected && ends[1] >= 0 && ::connect(ends[1], any, length) == 0;
  ends[0] = connected ? ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC) : -1;
  if (listener >= 0) ::close(listener);
  return ends[0] >= 0;
}

namespace {

// The emulator a cross build's programs run under (qemu-user), word by word; none natively.
std::vector<std::string> EmulatorWords() {
  std::vector<std::string> words;
  std::istringstream emulator(TEVORAN_EMULATOR);
  for (std::string word; emulator >> word;) words.push_back(word);
  return words;
}

}  // namespace

Door StartDoor(const GameDirectory& game, const DoorLaunch& launch) {
  std::vector<std::string> command = EmulatorWords();
  command.push_back(kDoor);
  command.insert(command.end(), launch.arguments.begin(), launch.arguments.end());
  std::vector<char*> argv;
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);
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
    for (const std::string& variable : launch.environment)
      ::putenv(const_cast<char*>(variable.c_str()));
    if (::chdir(game.Path().c_str()) != 0) ::_exit(127);
    rlimit noCore{0, 0};  // a door that a test makes crash leaves no core file
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::execvp(argv[0], argv.data());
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

namespace {

// Where the kernel sees the door: whether it is blocked in a poll() that watches its console
// (standard input) for input, which only its key wait does (its pauses watch the line alone,
// a write to the console watches standard output), and how often it has blocked so far.
struct Blocked {
  bool watchesConsole = false;
  long switches = -1;
  bool operator==(const Blocked&) const = default;
};

// arm64 has ppoll() alone; the C library's poll() calls it there.
bool IsPollCall(long number) {
#ifdef SYS_poll
  if (number == SYS_poll) return true;
#endif
  return number == SYS_ppoll;
}

// Whether a door blocked in poll() or ppoll() watches its console for input: read from the
// poll array in its memory, or, where the kernel does not let that be read, judged by the
// array's length (the key wait watches the console and the line, a pause the line alone).
bool WatchesConsole(pid_t pid) {
  std::ifstream call("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  std::string address, count;
  if (!(call >> number >> address >> count) || !IsPollCall(number)) return false;
  std::vector<pollfd> watched(std::min(std::stoul(count, nullptr, 16), 16ul));
  iovec local{watched.data(), watched.size() * sizeof(pollfd)};
  iovec remote{reinterpret_cast<void*>(std::stoul(address, nullptr, 16)), local.iov_len};
  if (::process_vm_readv(pid, &local, 1, &remote, 1, 0) != static_cast<ssize_t>(local.iov_len))
    return watched.size() >= 2;
  return std::any_of(watched.begin(), watched.end(), [](const pollfd& entry) {
    return entry.fd == STDIN_FILENO && (entry.events & POLLIN) != 0;
  });
}

Blocked Look(pid_t pid) {
  Blocked blocked;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
      blocked.switches = std::stol(line.substr(line.find(':') + 1));
  blocked.watchesConsole = WatchesConsole(pid);
  return blocked;
}

}  // namespace

bool WaitForKeyWait(const Door& door, CallerEnd& caller, int seconds) {
  constexpr int kLookMs = 10;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (EndsWithin(door, 0)) return false;
    if (!caller.KeysTaken()) {
      caller.Drain(kLookMs);
      continue;
    }
    const Blocked before = Look(door.pid);
    if (!before.watchesConsole) {
      caller.Drain(kLookMs);  // wakes as soon as the door sends something
      continue;
    }
    const std::size_t arrived = caller.Drain(0);
    if (arrived == 0 && Look(door.pid) == before) return true;
  }
  return false;
}
