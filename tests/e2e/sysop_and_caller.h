#pragma once
// The built door with both of its screens: the sysop's console is a tmux window (80x25) and the
// caller sits on a pseudo-terminal linked as COM1, his screen drawn by the independent
// emulator. At each key wait the sysop's rows 1-23 (text and colours; rows 24 and 25 are the
// sysop's own status bar) must show what the caller sees, with the cursor in the same place.
//
//   SysopAndCaller door(game);          // node 1's files must be in the game directory
//   ASSERT_TRUE(door.Start());
//   door.AtKeyWait("main menu");        // fails the test with every differing cell
//   door.Press("p");
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/door_process.h"
#include "tests/e2e/tmux_util.h"
#include "tests/e2e/vt_screen.h"

class GameDirectory;

class SysopAndCaller {
 public:
  // The caller's line: a pseudo-terminal linked as COM1, or a telnet socket whose door end the
  // door inherits (DoorEnd() is its number, for DOOR32.SYS).
  enum class Line { kCom1, kTelnet };

  // `arguments` follow the node number on the door's command line; "--utf8" makes the caller's
  // terminal read UTF-8.
  explicit SysopAndCaller(const GameDirectory& game, std::vector<std::string> arguments = {},
                          Line line = Line::kCom1);
  ~SysopAndCaller();  // a door still running is killed
  SysopAndCaller(const SysopAndCaller&) = delete;
  SysopAndCaller& operator=(const SysopAndCaller&) = delete;

  // Opens the sysop's window and starts the door on it; false when either fails.
  bool Start();
  // Waits for the door's next key wait and compares the two screens there; a door that does not
  // get there, or screens that still differ after a few seconds of the window catching up,
  // fail the test under the name `where`. True when the screens matched. A door that ends
  // instead is no failure here: false, and Ended() says so.
  bool AtKeyWait(const std::string& where);
  bool Ended() const { return ended_; }
  // The caller types `keys` (sent in one write, so the door reads them together).
  void Press(const std::string& keys);
  // The door's exit status once it has ended by itself, else -1.
  int ExitStatus(int seconds = 20);

  // The caller's screen as the emulator has it so far.
  const VtScreen& CallerScreen() const { return callerScreen_; }
  CallerEnd& Caller() { return *caller_; }
  int DoorEnd() const { return doorEnd_; }
  // The sysop's window, for his keys (tmux delivers them later than SendKeys returns: wait for
  // what they do on the caller's line before the next key wait).
  TmuxSession& Sysop() { return sysop_; }

 private:
  void FeedCallerScreen();
  // What the caller's terminal gets of the bytes received: on telnet, without the telnet
  // commands, an IAC IAC as one 0xFF.
  std::string TerminalBytes(std::string_view received);

  const GameDirectory& game_;
  std::vector<std::string> arguments_;
  TmuxSession sysop_;
  Line line_;
  std::unique_ptr<CallerEnd> caller_;
  int doorEnd_ = -1;  // telnet: the door's end of the socket, kept as a host keeps it
  VtScreen callerScreen_;
  std::size_t fed_ = 0;
  int telnetState_ = 0;  // how far into a telnet command the received bytes have stopped
  int terminal_ = -1;  // the sysop's window's terminal, the door's console
  Door door_;
  bool ended_ = false;
};
