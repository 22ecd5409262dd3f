#pragma once
// The built door as a BBS starts it, and the caller's end of its line: a pseudo-terminal (COM1
// of the game directory, a device named by path, or the door's own standard input and output)
// or a socket.
#include <sys/types.h>
#include <termios.h>

#include <string>
#include <vector>

#include "tests/harness/game_directory.h"

inline const std::string kDoor = std::string(TEVORAN_BINARY_DIR) + "/tevoran";

// The caller's end of a line to the door: what the door sent, and the caller's keys.
class CallerEnd {
 public:
  explicit CallerEnd(int fd) : fd_(fd) {}
  virtual ~CallerEnd() { HangUp(); }
  CallerEnd(const CallerEnd&) = delete;
  CallerEnd& operator=(const CallerEnd&) = delete;

  void HangUp();
  // Reads until `text` has arrived or the deadline passes; everything read stays in Received().
  bool ReadUntil(const std::string& text, int seconds = 20) { return ReadUntilSeen(text, 1, seconds); }
  // The same, until `text` has arrived `times` times in all.
  bool ReadUntilSeen(const std::string& text, int times, int seconds = 20);
  // Reads until the door closes its end (true) or the deadline passes.
  bool ReadUntilClosed(int seconds = 20);
  const std::string& Received() const { return received_; }
  int Count(const std::string& text) const;
  void Send(const std::string& bytes);
  int Fd() const { return fd_; }

 protected:
  int fd_ = -1;
  std::string received_;
};

// A pseudo-terminal whose door side is linked as `linkName` in the game directory (none when
// empty).
class CallerLine : public CallerEnd {
 public:
  explicit CallerLine(const GameDirectory& game, const std::string& linkName = "COM1");
  ~CallerLine() override;
  // The door's side, as a path the door can open.
  std::string DoorSidePath() const;
  // The test keeps the door's side open as well, so that its settings outlive the door.
  void HoldDoorSide();
  int DoorSide() const { return doorSide_; }
  // The settings of the door's side (the master shows the slave's).
  termios DoorSideSettings() const;
  // The door's side of the line is in raw mode, so it no longer echoes.
  bool InRawMode() const;

 private:
  int doorSide_ = -1;
};

struct Door {
  pid_t pid = -1;
  int pidFd = -1;
};

// How the BBS starts the door: its parameters, its standard input, output and error (-1:
// /dev/null, no console), and a descriptor the door inherits (a caller's socket; -1: none).
struct DoorLaunch {
  std::vector<std::string> arguments{"1"};
  int terminal = -1;
  int inherited = -1;
};

Door StartDoor(const GameDirectory& game, const DoorLaunch& launch = {});
// True when the door ends within `ms` (it is left to run otherwise).
bool EndsWithin(const Door& door, int ms);
// The door's wait status, or -1 when it has not ended within the deadline (it is then killed).
int WaitForStatus(Door& door, int seconds = 20);
// The door's exit status, or -1 when it did not exit by itself within the deadline.
int WaitForExit(Door& door, int seconds = 20);
