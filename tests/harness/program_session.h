#pragma once
// Any of the programs run in-process on a temporary game directory: the test writes the files,
// sets the clock, lists what happens at each wait (keys typed, bytes from the caller, time
// passing, checks of the screen), runs the program and then asserts on the local screen, the
// caller's bytes, the files left behind and the exit code. A small layer per program (the door's
// is door_session.h) adds the files that program starts from and names its entry.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/ansi_screen.h"
#include "tests/harness/game_directory.h"
#include "tests/harness/test_platform.h"

// Two-byte local keys as the keyboard gives them.
inline const std::string kAltC("\0.", 2);
inline const std::string kAltX("\0-", 2);
inline const std::string kEnter("\r");

// PC colours, as AnsiScreen stores them.
enum PcColour : uint8_t {
  kBlack = 0, kBlue = 1, kGreen = 2, kCyan = 3, kRed = 4, kMagenta = 5, kBrown = 6, kGrey = 7,
  kBrightWhite = 15, kYellow = 14,
};

struct SessionResult {
  bool ended = false;  // false: the script ran out while the program waited for a key
  int exitCode = -1;
};

// A program's entry: main's arguments, the program's name first.
using ProgramEntry = int (*)(int argc, char** argv);

class ProgramSession {
 public:
  explicit ProgramSession(std::string programName);
  virtual ~ProgramSession();
  ProgramSession(const ProgramSession&) = delete;
  ProgramSession& operator=(const ProgramSession&) = delete;

  // The game directory.
  const std::string& Directory() const { return directory_.Path(); }
  void WriteFile(const std::string& name, std::string_view bytes);
  std::string ReadFile(const std::string& name) const;
  bool HasFile(const std::string& name) const;

  void SetClock(int hour, int minute, int second = 0, int year = 1995, int month = 3, int day = 7);

  // The script, consumed one step at a time whenever the program waits with no input pending.
  ProgramSession& Keys(std::string_view localKeys);     // typed on the local keyboard
  ProgramSession& Caller(std::string_view bytes);       // sent by the remote caller
  ProgramSession& Idle(int64_t ms);                     // nothing happens for ms
  ProgramSession& HangUp();                             // the caller's carrier drops
  ProgramSession& AtWait(std::function<void()> check);  // runs at the wait, then the next step

  // Every subsystem back to its program-start values, then `entry` with the arguments.
  SessionResult RunEntry(ProgramEntry entry, std::vector<std::string> arguments);

  TestPlatform& Platform() { return platform_; }
  const AnsiScreen& Screen() const;  // the local screen
  std::string Text(int row, int col = 1, int length = AnsiScreen::kColumns) const;
  // The caller's screen: every byte the caller has received, fed into a fresh AnsiScreen.
  AnsiScreen CallerScreen() const;
  const std::string& CallerBytes() const;
  // How many waits the program made with nothing pending (key waits and idle time).
  int IdleWaits() const { return idleWaits_; }

 private:
  struct Step {
    enum Kind { kKeys, kCaller, kIdle, kHangUp, kCheck } kind;
    std::string bytes;
    int64_t ms = 0;
    std::function<void()> check;
  };
  void OnIdleWait(int timeoutMs);

  std::string programName_;
  // The current directory while the session lives; first of the state, so it is removed last.
  GameDirectory directory_;
  ::Platform* previousPlatform_ = nullptr;
  TestPlatform platform_;
  std::vector<Step> script_;
  std::size_t nextStep_ = 0;
  int64_t idleUntil_ = -1;
  int idleWaits_ = 0;
};

struct ScriptEnded {};
