// The built door's call ended at any moment of a round: the caller's carrier dropped after a
// sample of points of the door's output, and SIGHUP and SIGTERM from the BBS at seeded random
// moments. After each: exit code 0 within a second, the carrier-loss record when the caller is
// gone, the record file and bulletins either the old ones or whole new ones with nothing
// half-written beside them, and the settings of the local terminal back as they were, and of
// the caller's line where it is still there (a pseudo-terminal whose caller's end closed keeps
// none).
//
// CTest runs a handful of each; for a long campaign:
//   TEVORAN_CALL_END_RUNS=200 TEVORAN_CALL_END_SEED=7 build/e2e_tests --gtest_filter='*CallEnd*'
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "course/hole_file.h"
#include "tests/e2e/door_process.h"
#include "tests/e2e/tmux_util.h"
#include "tests/harness/file_text.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string kOldRecords = "Fixture Links\r\nBob Old  30\r\n";
// A game of 90 goes last, behind Bob's 30.
const std::string kNewRecords = kOldRecords + "Rita Remote  90\r\n";
const std::string kOldBulletin = "old bulletin\r\n";
const std::string kOldLog = "an earlier node's record\r\n";

const std::regex kCarrierRecord(
    "  Tevoran On-Line Game error checking  \r\n"
    "          carrier dropped!!           \r\n"
    "       On [01][0-9]-[0-3][0-9]-[0-9]{4}  At [0-2][0-9]:[0-5][0-9]\r\n"
    "           by Rita Remote\r\n"
    "  \xFE{35}\r\n");

// Runs of each kind: a handful, or as many as TEVORAN_CALL_END_RUNS says.
int Runs(int handful) {
  const char* runs = std::getenv("TEVORAN_CALL_END_RUNS");
  return runs != nullptr && std::atoi(runs) > 0 ? std::atoi(runs) : handful;
}

std::mt19937 SeededRandom(int salt) {
  const char* seed = std::getenv("TEVORAN_CALL_END_SEED");
  const unsigned base = seed != nullptr ? static_cast<unsigned>(std::atoi(seed)) : 1u;
  std::cout << "seed " << base << " (TEVORAN_CALL_END_SEED)\n";
  return std::mt19937(base * 1000u + static_cast<unsigned>(salt));
}

// Node 1 with a caller at 9600 on COM1, and course 1: nine holes of open fairway with a pad and
// no cup, so that each ends at the stroke limit and the round scores 90 however the strokes
// roll; pauses of a few milliseconds keep the round to seconds.
void WriteRoundFiles(const GameDirectory& game) {
  WriteCaller(game, "9600");
  const std::vector<HoleCell> pad = {{10, 10, "SP"}, {11, 10, "SP"}, {12, 10, "SP"}};
  for (int hole = 1; hole <= 9; ++hole)
    game.Write("course1.00" + std::to_string(hole),
               HoleFileText("Fixture Links:1:" + std::to_string(hole) + ":3", pad));
  std::string delays;
  for (int line = 0; line < 8; ++line) delays += "1,5\r\n";
  game.Write("delay.dat", delays);
  game.Write("Course1.dat", kOldRecords);
  game.Write("VuZori.ans", kOldBulletin);
  game.Write("VuZori.asc", kOldBulletin);
  game.Write("tevoran.log", kOldLog);
}

// The caller's keys, each sent once `after` has arrived `times` times.
struct Step {
  std::string after;
  int times;
  std::string send;
};

std::vector<Step> RoundScript() {
  std::vector<Step> steps = {{"Please select", 1, "P"}, {"Please Select a Course Number: ", 1, "1"}};
  std::string tenStrokes;  // north and south by turns, each stopped at the bar's first cell
  for (int stroke = 0; stroke < 10; ++stroke) tenStrokes += stroke % 2 == 0 ? "8  " : "2  ";
  for (int hole = 1; hole <= 9; ++hole)
    steps.push_back({"\x1b[21;64H" + std::to_string(hole), 1, tenStrokes});  // the hole number
  steps.push_back({"Tevoran ScoreCard", 1, "\r"});
  steps.push_back({"Please select", 2, "Q"});
  steps.push_back({"Are You Sure you want to Quit [Y/n] ", 1, "Y"});
  steps.push_back({"Thanks for Playing", 1, ""});
  return steps;
}

// Where the script stops: once so many bytes have arrived, or at a moment.
struct Stop {
  std::size_t afterBytes = std::string::npos;
  Clock::time_point at = Clock::time_point::max();
};

enum class Played { kWhole, kStopped, kStuck };

Played PlayRound(CallerLine& caller, const Stop& stop) {
  for (const Step& step : RoundScript()) {
    const Clock::time_point deadline = std::min(stop.at, Clock::now() + std::chrono::seconds(20));
    if (!caller.ReadUntil([&] { return caller.Count(step.after) >= step.times; }, deadline,
                          stop.afterBytes)) {
      const bool stopped = caller.Received().size() >= stop.afterBytes || Clock::now() >= stop.at;
      return stopped ? Played::kStopped : Played::kStuck;
    }
    if (!step.send.empty()) caller.Send(step.send);
  }
  return Played::kWhole;
}

// The door on node 1 with its caller on COM1. In tmux when there is one, so that the local
// terminal is a real one whose settings must come back too; else without a console, as a BBS
// may start it.
class RoundOnTheLine {
 public:
  RoundOnTheLine() {
    WriteRoundFiles(game);
    caller = std::make_unique<CallerLine>(game);
    caller->HoldDoorSide();
    lineBefore_ = caller->DoorSideSettings();
  }
  ~RoundOnTheLine() {
    if (pidFd_ >= 0) {
      ::kill(pid_, SIGKILL);
      ::close(pidFd_);
    }
    if (child_.pidFd >= 0) WaitForStatus(child_, 0);
  }

  // Started, with the main menu on the caller's screen.
  bool Start() {
    if (TmuxAvailable()) {
      tmux_ = std::make_unique<TmuxSession>();
      ended_ = tmux_->NewChannel("ended");
      const std::string door = "sh -c 'echo $$ > door.pid; exec " + kDoorCommand + " 1'";
      if (!tmux_->Start("cd " + game.Path() + " && stty -g > tty-before; " + door +
                        "; echo $? > exit-code; stty -g > tty-after; tmux wait-for -S " + ended_)) {
        ADD_FAILURE() << "tmux did not start";
        return false;
      }
    } else {
      child_ = StartDoor(game);
    }
    if (!caller->ReadUntil("Please select")) {
      std::string screen;
      if (tmux_)
        for (const std::string& row : tmux_->CaptureText()) screen += row + "\n";
      ADD_FAILURE() << "no main menu for the caller: " << caller->Received().size()
                    << " bytes; exit code file \"" << game.Read("exit-code") << "\"\n" << screen;
      return false;
    }
    if (tmux_) {
      pid_ = std::stoi(game.Read("door.pid"));
      pidFd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    } else {
      pid_ = child_.pid;
    }
    return true;
  }
  pid_t Pid() const { return pid_; }

  // The exit code once the door has ended, or -1 when it has not within `ms`.
  int ExitWithin(int ms) {
    if (!tmux_) {
      if (!EndsWithin(child_, ms)) return -1;
      return WaitForExit(child_, 0);
    }
    pollfd ended{pidFd_, POLLIN, 0};
    if (::poll(&ended, 1, ms) <= 0) return -1;
    ::close(pidFd_);
    pidFd_ = -1;
    if (!tmux_->WaitFor(ended_, 10)) return -1;
    return std::atoi(game.Read("exit-code").c_str());
  }

  // What every end of the call must leave.
  void ExpectEverythingWhole(bool logged) {
    EXPECT_TRUE(game.Read("Course1.dat") == kOldRecords || game.Read("Course1.dat") == kNewRecords)
        << game.Read("Course1.dat");
    const std::string ansi = game.Read("VuZori.ans");
    const std::string ascii = game.Read("VuZori.asc");
    const std::string ansiEnd = "\x1b[12;65H30\x1b[22H\x1b[0m";  // Bob's 30 is the best game
    const std::string asciiEnd = "Bob Old                    30\r\n \r\n";
    EXPECT_TRUE(ansi == kOldBulletin || ansi.ends_with(ansiEnd)) << ansi;
    EXPECT_TRUE(ascii == kOldBulletin || ascii.ends_with(asciiEnd)) << ascii;
    const std::string log = game.Read("tevoran.log");
    ASSERT_TRUE(log.starts_with(kOldLog)) << log;
    if (logged) {
      EXPECT_TRUE(std::regex_match(log.substr(kOldLog.size()), kCarrierRecord)) << log;
    } else {
      EXPECT_EQ(log, kOldLog);
    }
    for (const auto& entry : std::filesystem::directory_iterator(game.Path()))
      EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
    if (!caller->HungUp()) {
      const termios line = caller->DoorSideSettings();
      EXPECT_EQ(line.c_lflag, lineBefore_.c_lflag);
      EXPECT_EQ(line.c_iflag, lineBefore_.c_iflag);
      EXPECT_EQ(line.c_oflag, lineBefore_.c_oflag);
    }
    if (tmux_) {
      EXPECT_EQ(game.Read("tty-after"), game.Read("tty-before"));
      EXPECT_FALSE(game.Read("tty-before").empty());
    }
  }

  GameDirectory game{"tevoran-call-end"};
  std::unique_ptr<CallerLine> caller;

 private:
  termios lineBefore_{};
  std::unique_ptr<TmuxSession> tmux_;
  std::string ended_;
  Door child_;
  pid_t pid_ = -1;
  int pidFd_ = -1;
};

// Milliseconds since `from`.
int64_t MsSince(Clock::time_point from) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - from).count();
}

TEST(CallEnd, TheCarrierDroppedAtASampleOfOutputPoints) {
  std::size_t roundBytes = 0;
  {
    RoundOnTheLine whole;
    ASSERT_TRUE(whole.Start());
    ASSERT_EQ(PlayRound(*whole.caller, {}), Played::kWhole);
    ASSERT_EQ(whole.ExitWithin(5000), 0);
    whole.ExpectEverythingWhole(false);
    ASSERT_EQ(whole.game.Read("Course1.dat"), kNewRecords);
    roundBytes = whole.caller->Received().size();
  }
  // The strokes roll a little differently from run to run, and so does the round's length: the
  // last points of the sample stay short of its end.
  std::mt19937 random = SeededRandom(0);
  std::uniform_int_distribution<std::size_t> point(1, roundBytes * 98 / 100);
  for (int run = 0; run < Runs(4) && !::testing::Test::HasFailure(); ++run) {
    const std::size_t dropAt = point(random);
    SCOPED_TRACE("carrier dropped after byte " + std::to_string(dropAt) + " of about " +
                 std::to_string(roundBytes));
    RoundOnTheLine drop;
    ASSERT_TRUE(drop.Start());
    const Played played = PlayRound(*drop.caller, {.afterBytes = dropAt});
    ASSERT_NE(played, Played::kStuck);
    if (played == Played::kWhole) {  // a round shorter than this one's point
      EXPECT_EQ(drop.ExitWithin(5000), 0);
      drop.ExpectEverythingWhole(false);
      continue;
    }
    const Clock::time_point hungUp = Clock::now();
    drop.caller->HangUp();
    EXPECT_EQ(drop.ExitWithin(1000), 0);
    EXPECT_LE(MsSince(hungUp), 1000);
    drop.ExpectEverythingWhole(true);
  }
}

struct EndSignal {
  int number;
  const char* name;
  bool logged;  // a hang-up is a carrier loss; a request to end is not
};

void PrintTo(const EndSignal& signal, std::ostream* out) { *out << signal.name; }

class CallEndBySignal : public ::testing::TestWithParam<EndSignal> {};

TEST_P(CallEndBySignal, AtRandomMomentsOfARound) {
  // A whole round takes about seven seconds here; a moment past its end finds the round played
  // and the door gone, which is checked as such.
  std::mt19937 random = SeededRandom(GetParam().number);
  std::uniform_int_distribution<int> moment(0, 6500);
  for (int run = 0; run < Runs(3) && !::testing::Test::HasFailure(); ++run) {
    const int ms = moment(random);
    SCOPED_TRACE(std::string(GetParam().name) + " " + std::to_string(ms) + " ms into the round");
    RoundOnTheLine round;
    ASSERT_TRUE(round.Start());
    const Clock::time_point at = Clock::now() + std::chrono::milliseconds(ms);
    const Played played = PlayRound(*round.caller, {.at = at});
    ASSERT_NE(played, Played::kStuck);
    if (played == Played::kWhole) {
      EXPECT_EQ(round.ExitWithin(5000), 0);
      round.ExpectEverythingWhole(false);
      continue;
    }
    const Clock::time_point sent = Clock::now();
    ASSERT_EQ(::kill(round.Pid(), GetParam().number), 0);
    EXPECT_EQ(round.ExitWithin(1000), 0);
    EXPECT_LE(MsSince(sent), 1000);
    round.ExpectEverythingWhole(GetParam().logged);
  }
}

INSTANTIATE_TEST_SUITE_P(FromTheBbs, CallEndBySignal,
                         ::testing::Values(EndSignal{SIGHUP, "SIGHUP", true},
                                           EndSignal{SIGTERM, "SIGTERM", false}),
                         [](const ::testing::TestParamInfo<EndSignal>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
