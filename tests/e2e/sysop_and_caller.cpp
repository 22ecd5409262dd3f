#include "tests/e2e/sysop_and_caller.h"

#include <fcntl.h>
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

SysopAndCaller::SysopAndCaller(const GameDirectory& game, std::vector<std::string> arguments)
    : game_(game),
      arguments_(std::move(arguments)),
      caller_(game),
      callerScreen_(std::find(arguments_.begin(), arguments_.end(), "--utf8") != arguments_.end()
                        ? VtScreen::Encoding::kUtf8
                        : VtScreen::Encoding::kCp437) {
  caller_.HoldDoorSide();
}

SysopAndCaller::~SysopAndCaller() {
  if (door_.pidFd >= 0) WaitForStatus(door_, 0);
  if (terminal_ >= 0) ::close(terminal_);
}

bool SysopAndCaller::Start() {
  if (!TmuxAvailable()) return false;
  // The window's own program only holds it open; the door is started on its terminal.
  if (!sysop_.Start("tmux wait-for " + sysop_.NewChannel("hold"))) return false;
  const std::string terminal = sysop_.Query("#{pane_tty}");
  terminal_ = terminal.empty() ? -1 : ::open(terminal.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (terminal_ < 0) return false;
  DoorLaunch launch{.terminal = terminal_, .environment = {"LC_ALL=C.UTF-8"}};
  launch.arguments.insert(launch.arguments.end(), arguments_.begin(), arguments_.end());
  door_ = StartDoor(game_, launch);
  return door_.pid > 0;
}

void SysopAndCaller::FeedCallerScreen() {
  caller_.Drain(0);
  const std::string& received = caller_.Received();
  callerScreen_.Feed(std::string_view(received).substr(fed_));
  fed_ = received.size();
}

bool SysopAndCaller::AtKeyWait(const std::string& where) {
  ++keyWaits_;
  if (!WaitForKeyWait(door_, caller_)) {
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

void SysopAndCaller::Press(const std::string& keys) { caller_.Send(keys); }

int SysopAndCaller::ExitStatus(int seconds) {
  const int status = WaitForExit(door_, seconds);
  FeedCallerScreen();
  return status;
}
