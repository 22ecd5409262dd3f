#pragma once
// The built door as a separate process for end-to-end tests: the caller's end of a
// pseudo-terminal linked as COM1 in the game directory, the door started as a BBS starts it
// (or on a sysop's terminal), its end awaited with deadlines, and the moment it waits for a key.
#include <sys/types.h>
#include <termios.h>

#include <string>
#include <vector>

class GameDirectory;

const std::string& DoorBinary();

// The caller's end of a pseudo-terminal linked as COM1 in the game directory.
class CallerLine {
 public:
  explicit CallerLine(const GameDirectory& game);
  ~CallerLine();
  CallerLine(const CallerLine&) = delete;
  CallerLine& operator=(const CallerLine&) = delete;

  void HangUp();
  // The test keeps the door's side open as well, so that its settings outlive the door and
  // what the door has not read yet can be seen.
  void HoldDoorSide();
  // The settings of the door's side (the master shows the slave's).
  termios DoorSideSettings() const;
  // The door's side of the line is in raw mode.
  bool InRawMode() const;
  // True when the door has read everything sent to it (needs HoldDoorSide).
  bool KeysTaken() const;

  // Reads until `text` has arrived or the deadline passes; everything read stays in Received().
  bool ReadUntil(const std::string& text, int seconds = 20) {
    return ReadUntilSeen(text, 1, seconds);
  }
  // The same, until `text` has arrived `times` times in all.
  bool ReadUntilSeen(const std::string& text, int times, int seconds = 20);
  // Waits up to `ms` for bytes, then reads all that have come; the number read (0 on a hang-up
  // or when none came).
  std::size_t Drain(int ms);
  const std::string& Received() const { return received_; }
  int Count(const std::string& text) const;
  void Send(const std::string& bytes);

 private:
  int master_ = -1;
  int doorSide_ = -1;
  std::string received_;
};

struct Door {
  pid_t pid = -1;
  int pidFd = -1;
};

// Starts the door on node 1 in the game directory. Without `terminal` it has no console, as a
// BBS starts it (standard input and output on /dev/null); with one (a tty's path, e.g. a tmux
// pane's) that is its console, with a UTF-8 locale, and it is the sysop's screen.
Door StartDoor(const GameDirectory& game, const std::string& terminal = "");

// True when the door ends within `ms` (it is left to run otherwise).
bool EndsWithin(const Door& door, int ms);
// The door's wait status, or -1 when it has not ended within the deadline (it is then killed).
int WaitForStatus(Door& door, int seconds = 20);
// The door's exit status, or -1 when it did not exit by itself within the deadline.
int WaitForExit(Door& door, int seconds = 20);

// Waits until the door, started on a terminal, sits in a key wait with all its output read from
// the caller's line (which must hold the door's side): everything sent has been taken, the
// door is blocked in a poll() that watches its console for keys (only a key wait does; its
// pauses watch the line alone), and it stays blocked there, with nothing more arriving, while
// the line is read to its end. False when the door ends or the deadline passes first.
bool WaitForKeyWait(const Door& door, CallerLine& caller, int seconds = 20);
