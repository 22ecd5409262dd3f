#pragma once
// A whole program run in-process on a temporary game directory: the test writes the files,
// sets the clock, lists what happens at each key wait (keys typed, bytes from the caller, time
// passing, checks of the screen), runs the program and then asserts on the screen, the caller's
// bytes, the files left behind and the exit code.
//
//   DoorSession door;
//   door.LocalCaller("Ann", "Smith");
//   door.AtWait([&] { EXPECT_EQ(door.Text(13, 15, 13), "Please select"); }).Keys("Q").Keys("Y");
//   auto result = door.Run();
//   EXPECT_EQ(result.exitCode, 0);
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ansi_screen.h"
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

class DoorSession {
 public:
  DoorSession();
  ~DoorSession();
  DoorSession(const DoorSession&) = delete;
  DoorSession& operator=(const DoorSession&) = delete;

  // The game directory.
  const std::string& Directory() const { return directory_.Path(); }
  void WriteFile(const std::string& name, std::string_view bytes);
  std::string ReadFile(const std::string& name) const;
  bool HasFile(const std::string& name) const;

  // Node 1's configuration and a DORINFO1.DEF for a caller at the console or on COM1.
  void LocalCaller(const std::string& first = "Ann", const std::string& last = "Smith",
                   int minutes = 60, const std::string& graphics = "1");
  void RemoteCaller(const std::string& first = "Ann", const std::string& last = "Smith",
                    int minutes = 60, const std::string& speed = "9600",
                    const std::string& graphics = "1");
  // tevoran1.cfg with the given BBS type and drop-file name (other lines as a sysop sets them).
  void WriteConfig(const std::string& bbsType, const std::string& dropFile,
                   const std::string& bbsName = "The Test Board");

  void SetClock(int hour, int minute, int second = 0, int year = 1995, int month = 3, int day = 7);

  // The script, consumed one step at a time whenever the program waits with no input pending.
  DoorSession& Keys(std::string_view localKeys);     // typed on the local keyboard
  DoorSession& Caller(std::string_view bytes);       // sent by the remote caller
  DoorSession& Idle(int64_t ms);                     // nothing happens for ms
  DoorSession& HangUp();                             // the caller's carrier drops
  DoorSession& AtWait(std::function<void()> check);  // runs at the wait, then the next step

  SessionResult Run(std::vector<std::string> arguments = {});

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

  // The current directory while the session lives; first, so that it is removed last.
  GameDirectory directory_{"tevoran-session", GameDirectory::kMakeCurrent};
  ::Platform* previousPlatform_ = nullptr;
  TestPlatform platform_;
  std::vector<Step> script_;
  std::size_t nextStep_ = 0;
  int64_t idleUntil_ = -1;
  int idleWaits_ = 0;
};

struct ScriptEnded {};

// Every subsystem's record back to its program-start values.
void ResetAllState();
