/*
 * Runs the door with both of its screens under watch: a tmux window is the sysop's terminal, and a
 * COM1 or telnet line leads to the caller. The constructor prepares the line, Start launches the
 * door on the window's terminal, and a test then alternates AtKeyWait and Press until ExitStatus.
 * Each AtKeyWait feeds what the caller has newly received into a screen model and compares that
 * with a capture of the tmux window, so one call checks text, colours and cursor on both sides.
 */
#include "tests/e2e/sysop_and_caller.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string_view>
#include <utility>

#include "tests/harness/game_directory.h"

namespace {

// Rows 24 and 25 of the sysop's screen are his status bar, which the caller never gets.
constexpr int kSharedRows = 23;
// How long the sysop's window may take to show what the door has already written to it.
constexpr int kCatchUpSeconds = 5;

}  // namespace

// The search for --utf8 reads the member, since the parameter has been moved from by then;
// arguments_ must therefore stay declared before callerScreen_.
SysopAndCaller::SysopAndCaller(const GameDirectory& game, std::vector<std::string> arguments,
                               Line line)
    : game_(game),
      arguments_(std::move(arguments)),
      line_(line),
      callerScreen_(std::find(arguments_.begin(), arguments_.end(), "--utf8") != arguments_.end()
                        ? VtScreen::Encoding::kUtf8
                        : VtScreen::Encoding::kCp437) {
  if (line_ == Line::kCom1) {
    auto com1 = std::make_unique<CallerLine>(game);
    com1->HoldDoorSide();
    caller_ = std::move(com1);
    return;
  }
  // The door gets pair[0] as an inherited descriptor, the test keeps pair[1].
  int pair[2] = {-1, -1};
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
    ADD_FAILURE() << "no socket pair for the telnet line";
  doorEnd_ = pair[0];
  caller_ = std::make_unique<CallerEnd>(pair[1]);
  caller_->WatchDoorEnd(doorEnd_);
}

SysopAndCaller::~SysopAndCaller() {
  if (door_.pidFd >= 0) WaitForStatus(door_, 0);
  if (terminal_ >= 0) ::close(terminal_);
  if (doorEnd_ >= 0) ::close(doorEnd_);
}

bool SysopAndCaller::Start() {
  if (!TmuxAvailable()) return false;
  // The window's own program only holds it open; the door is started on its terminal.
  if (!sysop_.Start("tmux wait-for " + sysop_.NewChannel("hold"))) return false;
  const std::string terminal = sysop_.Query("#{pane_tty}");
  // O_NOCTTY keeps the test process from taking the window's terminal as its own controlling
  // terminal.
  terminal_ = terminal.empty() ? -1 : ::open(terminal.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (terminal_ < 0) return false;
  DoorLaunch launch{
      .terminal = terminal_, .inherited = doorEnd_, .environment = {"LC_ALL=C.UTF-8"}};
  launch.arguments.insert(launch.arguments.end(), arguments_.begin(), arguments_.end());
  door_ = StartDoor(game_, launch);
  return door_.pid > 0;
}

void SysopAndCaller::FeedCallerScreen() {
  caller_->Drain(0);
  const std::string& received = caller_->Received();
  // fed_ counts raw bytes, telnet commands included: with 120 fed and 300 received, bytes 120 to
  // 299 go in now.
  callerScreen_.Feed(TerminalBytes(std::string_view(received).substr(fed_)));
  fed_ = received.size();
}

// Strips telnet commands from the line's bytes. The state outlives the call because a command may
// be split between two reads. FF FB 01 41 yields only 41, and FF FF yields a single FF.
std::string SysopAndCaller::TerminalBytes(std::string_view received) {
  if (line_ != Line::kTelnet) return std::string(received);
  constexpr unsigned char kIac = 0xFF, kSb = 0xFA, kSe = 0xF0, kWill = 0xFB, kDont = 0xFE;
  enum { kData, kCommand, kOption, kSubnegotiation, kSubnegotiationIac };
  std::string bytes;
  for (unsigned char byte : received) {
    switch (telnetState_) {
      case kData:
        if (byte == kIac) {
          telnetState_ = kCommand;
        } else {
          bytes += static_cast<char>(byte);
        }
        break;
      case kCommand:
        if (byte == kIac) bytes += static_cast<char>(byte);
        // WILL to DONT carry one option byte, which is dropped next; other commands end here.
        telnetState_ = byte == kSb                      ? kSubnegotiation
                       : byte >= kWill && byte <= kDont ? kOption
                                                        : kData;
        break;
      case kOption:
        telnetState_ = kData;
        break;
      case kSubnegotiation:
        if (byte == kIac) telnetState_ = kSubnegotiationIac;
        break;
      case kSubnegotiationIac:
        // Only IAC SE closes a subnegotiation; after any other pair its content goes on being
        // skipped.
        telnetState_ = byte == kSe ? kData : kSubnegotiation;
        break;
    }
  }
  return bytes;
}

// False without a recorded failure means that the door has ended, and ended_ is then set; the
// other false returns record one.
bool SysopAndCaller::AtKeyWait(const std::string& where) {
  if (!WaitForKeyWait(door_, *caller_)) {
    ended_ = EndsWithin(door_, 0);
    if (ended_) return false;
    ADD_FAILURE() << where << ": the door did not come to a key wait";
    return false;
  }
  std::string differences;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kCatchUpSeconds);
  do {
    FeedCallerScreen();
    differences = ComparePanes(AsSeen(PaneFromVt(callerScreen_)), "caller",
                               AsSeen(ParseCapture(sysop_.CaptureWithColours())), "sysop", 20,
                               kSharedRows);
    // The model counts from 1 and tmux from 0, so column 30, row 14 becomes "29,13".
    const std::string callerCursor = std::to_string(callerScreen_.CursorCol() - 1) + "," +
                                     std::to_string(callerScreen_.CursorRow() - 1);
    const std::string sysopCursor = sysop_.Query("#{cursor_x},#{cursor_y}");
    if (sysopCursor != callerCursor)
      differences += "cursor (col,row from 0): caller " + callerCursor + ", sysop " +
                     sysopCursor + "\n";
  } while (!differences.empty() && std::chrono::steady_clock::now() < deadline);
  if (differences.empty()) return true;
  std::string rows;
  for (int row = 1; row <= kSharedRows; ++row) rows += callerScreen_.RowText(row) + "\n";
  ADD_FAILURE() << where << ": the sysop's screen differs from the caller's\n"
                << differences << "the caller's screen:\n" << rows;
  return false;
}

void SysopAndCaller::Press(const std::string& keys) { caller_->Send(keys); }

int SysopAndCaller::ExitStatus(int seconds) {
  const int status = WaitForExit(door_, seconds);
  // Takes in the door's last output, so that the caller's screen can still be checked after the
  // end.
  FeedCallerScreen();
  return status;
}
