#pragma once
// The built door with its caller on a pseudo-terminal linked as COM1 in its game directory, as
// a BBS starts it: the node's files, the caller's end of the line, the door's process.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/harness/game_directory.h"

inline const std::string kDoor = std::string(TEVORAN_BINARY_DIR) + "/tevoran";

// Node 1 with a DORINFO1.DEF for a caller at `speed` ("0" is a local login).
void WriteCaller(const GameDirectory& game, const std::string& speed);

// The caller's end of a pseudo-terminal linked as COM1 in the game directory.
class CallerLine {
 public:
  explicit CallerLine(const GameDirectory& game) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);  // the door must not inherit it
    ::grantpt(master_);
    ::unlockpt(master_);
    std::filesystem::create_symlink(::ptsname(master_), game.Path() + "/COM1");
  }
  ~CallerLine() {
    HangUp();
    if (doorSide_ >= 0) ::close(doorSide_);
  }
  void HangUp() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }
  // The test keeps the door's side open as well, so that its settings outlive the door.
  void HoldDoorSide() { doorSide_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC); }
  // The settings of the door's side (the master shows the slave's). After a hang-up the line
  // has none: the kernel answers every request on it with EIO.
  termios DoorSideSettings() const {
    termios settings{};
    ::tcgetattr(master_, &settings);
    return settings;
  }
  bool HungUp() const { return master_ < 0; }
  // Reads until `text` has arrived or the deadline passes; everything read stays in Received().
  bool ReadUntil(const std::string& text, int seconds = 20) {
    return ReadUntilSeen(text, 1, seconds);
  }
  // The same, until `text` has arrived `times` times in all.
  bool ReadUntilSeen(const std::string& text, int times, int seconds = 20) {
    return ReadUntil([&] { return Count(text) >= times; },
                     std::chrono::steady_clock::now() + std::chrono::seconds(seconds));
  }
  // Reads until `done()` holds (true), or until `deadline` passes or the line closes (false),
  // never past `byteLimit` bytes in all: the rest stays unread on the line.
  bool ReadUntil(const std::function<bool()>& done, std::chrono::steady_clock::time_point deadline,
                 std::size_t byteLimit = std::string::npos) {
    while (!done()) {
      if (received_.size() >= byteLimit) return false;
      // Rounded up, so that the wait does not end short of the deadline.
      auto left = std::chrono::ceil<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd ready{master_, POLLIN, 0};
      if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
      char buffer[4096];
      const std::size_t wanted = std::min(sizeof buffer, byteLimit - received_.size());
      ssize_t got = ::read(master_, buffer, wanted);
      if (got <= 0) return false;
      received_.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
  }
  const std::string& Received() const { return received_; }
  int Count(const std::string& text) const {
    int count = 0;
    for (std::size_t at = received_.find(text); at != std::string::npos;
         at = received_.find(text, at + text.size()))
      ++count;
    return count;
  }
  void Send(const std::string& bytes) {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // The door's side of the line is in raw mode (the master shows the slave's settings).
  bool InRawMode() const {
    termios settings{};
    return ::tcgetattr(master_, &settings) == 0 && (settings.c_lflag & (ICANON | ECHO)) == 0;
  }

 private:
  int master_ = -1;
  int doorSide_ = -1;
  std::string received_;
};

struct Door {
  pid_t pid = -1;
  int pidFd = -1;
};

// The door started on node 1 in the game directory, without a console (standard input and
// output are /dev/null), as a BBS starts it.
Door StartDoor(const GameDirectory& game);

// True when the door ends within `ms` (it is left to run otherwise).
bool EndsWithin(const Door& door, int ms);

// The door's wait status, or -1 when it has not ended within the deadline (it is then killed).
int WaitForStatus(Door& door, int seconds = 20);

// The door's exit status, or -1 when it did not exit by itself within the deadline.
int WaitForExit(Door& door, int seconds = 20);
