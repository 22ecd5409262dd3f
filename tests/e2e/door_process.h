#pragma once
// The built door as a BBS starts it, and the caller's end of its line: a pseudo-terminal (COM1
// of the game directory, a device named by path, or the door's own standard input and output)
// or a socket.
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/program_run.h"
#include "tests/harness/game_directory.h"

inline const std::string kDoor = std::string(TEVORAN_BINARY_DIR) + "/tevoran";
// The door as a shell's command line starts it (through qemu in a cross build).
inline const std::string kDoorCommand = CommandLineOf(kDoor);
// The course editor, built beside it.
inline const std::string kEditor = std::string(TEVORAN_BINARY_DIR) + "/holewright";

// Node 1 with a DORINFO1.DEF for a caller at `speed` ("0" is a local login), on COM1, with
// `minutes` of his time left.
void WriteCaller(const GameDirectory& game, const std::string& speed, int minutes = 60);

// The caller's end of a line to the door: what the door sent, and the caller's keys.
class CallerEnd {
 public:
  explicit CallerEnd(int fd) : fd_(fd) {}
  virtual ~CallerEnd() { HangUp(); }
  CallerEnd(const CallerEnd&) = delete;
  CallerEnd& operator=(const CallerEnd&) = delete;

  void HangUp();
  bool HungUp() const { return fd_ < 0; }
  // Reads until `text` has arrived or the deadline passes; everything read stays in Received().
  bool ReadUntil(const std::string& text, int seconds = 20) { return ReadUntilSeen(text, 1, seconds); }
  // The same, until `text` has arrived `times` times in all.
  bool ReadUntilSeen(const std::string& text, int times, int seconds = 20);
  // Reads until `done()` holds (true), or until `deadline` passes or the line closes (false),
  // never past `byteLimit` bytes in all: the rest stays unread on the line.
  bool ReadUntil(const std::function<bool()>& done, std::chrono::steady_clock::time_point deadline,
                 std::size_t byteLimit = std::string::npos);
  // Waits up to `ms` for bytes, then reads all that have come; the number read (0 on a hang-up
  // or when none came).
  std::size_t Drain(int ms);
  const std::string& Received() const { return received_; }
  int Count(const std::string& text) const;
  void Send(const std::string& bytes);
  int Fd() const { return fd_; }
  // The door's end of a socket as the test keeps it too (as a host does), so that KeysTaken can
  // look at it.
  void WatchDoorEnd(int doorEnd) { doorEnd_ = doorEnd; }
  // True when the door has read everything sent to it: nothing is left unread at its end.
  virtual bool KeysTaken() const;

 protected:
  int fd_ = -1;
  int doorEnd_ = -1;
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
  // The settings of the door's side (the master shows the slave's). After a hang-up the line
  // has none: the kernel answers every request on it with EIO.
  termios DoorSideSettings() const;
  // The door's side of the line is in raw mode, so it no longer echoes.
  bool InRawMode() const;
  // True when the door has read everything sent to it (needs HoldDoorSide).
  bool KeysTaken() const override;

 private:
  int doorSide_ = -1;
};

// A caller's TCP connection to a host on the loopback, through a port the kernel chose: the
// host's end (accepted) and the caller's. False when either is missing.
bool ConnectOverTcp(int ends[2]);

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
  std::vector<std::string> environment{};  // "NAME=value" set for the door
};

Door StartDoor(const GameDirectory& game, const DoorLaunch& launch = {});
// True when the door ends within `ms` (it is left to run otherwise).
bool EndsWithin(const Door& door, int ms);
// The door's wait status, or -1 when it has not ended within the deadline (it is then killed).
int WaitForStatus(Door& door, int seconds = 20);
// The door's exit status, or -1 when it did not exit by itself within the deadline.
int WaitForExit(Door& door, int seconds = 20);

// Waits until the door, started on a terminal, sits in a key wait with all its output read from
// the caller's end (whose KeysTaken must be able to look): everything sent has been taken, the
// door is blocked in a poll() that watches its console for keys (only a key wait does; its
// pauses watch the line alone), and it stays blocked there, with nothing more arriving, while
// the line is read to its end. False when the door ends or the deadline passes first.
bool WaitForKeyWait(const Door& door, CallerEnd& caller, int seconds = 20);
