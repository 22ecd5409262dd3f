// The built door as a sysop and a caller meet it: in a real terminal (tmux), and with a
// pseudo-terminal linked as COM1 playing the caller's line.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/e2e/caller_script.h"
#include "tests/e2e/door_process.h"
#include "tests/e2e/tmux_util.h"
#include "tests/harness/game_directory.h"

namespace {

TEST(DoorInTmux, MenuRedrawAndQuit) {
  if (!TmuxAvailable()) GTEST_SKIP() << "no tmux";
  GameDirectory game("tevoran-e2e");
  WriteCaller(game, "0");
  game.Write("Course1.dat", "Pines\r\nRita Remote  33\r\n");
  TmuxSession tmux;
  const std::string ended = tmux.StartIn(game.Path(), kDoorCommand + " 1", "exit-code");
  ASSERT_FALSE(ended.empty());
  ASSERT_TRUE(tmux.WaitForText(13, "Please select"));
  // The sysop's status bar comes after the menu's prompt: a slow machine may not have drawn it.
  ASSERT_TRUE(tmux.WaitForText(25, "Time Remaining:"));
  std::vector<std::string> menu = tmux.CaptureText();
  EXPECT_NE(menu[5].find("[R]edraw Screen"), std::string::npos);
  EXPECT_NE(menu[0].find("┌"), std::string::npos);  // code page 437 shown as its glyphs

  tmux.SendText("r");
  ASSERT_TRUE(tmux.WaitForText(12, "Rita Remote"));
  EXPECT_EQ(tmux.CaptureText()[12].find("Please select"), std::string::npos);

  tmux.SendText("Q");
  ASSERT_TRUE(tmux.WaitForText(1, "Are You Sure you want to Quit [Y/n]"));
  tmux.SendText("Y");
  ASSERT_TRUE(tmux.WaitFor(ended));
  EXPECT_EQ(game.Read("exit-code"), "0\n");
  EXPECT_NE(game.Read("VuZori.asc").find("Pines"), std::string::npos);
}

// A remote caller on COM1 at `speed`, with the door started and its main menu received. A door
// that a failed check left running is killed at the end of the test.
class DoorOnAPseudoTerminal : public ::testing::Test {
 protected:
  // `beforeStart` does what the caller's line sees before the door is started.
  void StartAtMenu(const std::string& speed,
                   const std::function<void(CallerLine&)>& beforeStart = {}) {
    WriteCaller(game, speed);
    caller = std::make_unique<CallerLine>(game);
    if (beforeStart) beforeStart(*caller);
    door = StartDoor(game);
    ASSERT_TRUE(caller->ReadUntil("Please select")) << caller->Received().size() << " bytes";
  }
  void TearDown() override {
    if (door.pidFd >= 0) WaitForExit(door, 0);
  }
  GameDirectory game{"tevoran-e2e"};
  std::unique_ptr<CallerLine> caller;
  Door door;
};

TEST_F(DoorOnAPseudoTerminal, CallerGetsTheMenuAndAHangUpIsLogged) {
  ASSERT_NO_FATAL_FAILURE(StartAtMenu("9600"));
  EXPECT_NE(caller->Received().find("\xDA"), std::string::npos);  // CP437 box corner, raw
  EXPECT_EQ(caller->Received().find("\xE2\x94"), std::string::npos);  // no UTF-8 on the line
  EXPECT_EQ(caller->Received().find("Current Player"), std::string::npos);  // sysop's bar
  caller->HangUp();
  EXPECT_EQ(WaitForExit(door), 0);
  std::string log = game.Read("tevoran.log");
  EXPECT_EQ(log.rfind("  Tevoran On-Line Game error checking  \r\n", 0), 0u);
  EXPECT_NE(log.find("           by Rita Remote\r\n"), std::string::npos);
}

TEST_F(DoorOnAPseudoTerminal, SighupFromTheBbsIsAHangUp) {
  ASSERT_NO_FATAL_FAILURE(StartAtMenu("19200"));
  ::kill(door.pid, SIGHUP);
  EXPECT_EQ(WaitForExit(door), 0);
  EXPECT_NE(game.Read("tevoran.log").find("carrier dropped!!"), std::string::npos);
}

TEST_F(DoorOnAPseudoTerminal, CallerQuitsWithHisOwnKeys) {
  ASSERT_NO_FATAL_FAILURE(StartAtMenu("9600"));
  ASSERT_TRUE(caller->InRawMode());  // until then the line would echo what the caller types
  caller->Send("q");
  ASSERT_TRUE(caller->ReadUntil("Are You Sure you want to Quit [Y/n] "));
  caller->Send("y");
  ASSERT_TRUE(caller->ReadUntil("Thanks for Playing"));
  EXPECT_EQ(WaitForExit(door), 0);
  EXPECT_FALSE(game.Has("tevoran.log"));
  EXPECT_TRUE(game.Has("VuZori.ans"));
}

const std::string kQuitQuestion = "Are You Sure you want to Quit [Y/n] ";

TEST_F(DoorOnAPseudoTerminal, KeysTypedBeforeTheDoorStartedAreDropped) {
  // "Q" and space quit at once; the caller typed them while the BBS was starting the door.
  ASSERT_NO_FATAL_FAILURE(StartAtMenu("9600", [](CallerLine& line) { line.Send("Q "); }));
  caller->Send("q");
  ASSERT_TRUE(caller->ReadUntil(kQuitQuestion));
  caller->Send("n");
  caller->Send("q");  // still at the menu: the question comes again
  ASSERT_TRUE(caller->ReadUntilSeen(kQuitQuestion, 2)) << caller->Count(kQuitQuestion);
  caller->Send("y");
  ASSERT_TRUE(caller->ReadUntil("Thanks for Playing"));
  EXPECT_EQ(WaitForExit(door), 0);
}

TEST_F(DoorOnAPseudoTerminal, AHangUpDuringAHoldEndsTheDoorWithinASecond) {
  ASSERT_NO_FATAL_FAILURE(StartAtMenu("9600"));
  caller->Send("q");
  ASSERT_TRUE(caller->ReadUntil(kQuitQuestion));
  caller->Send("y");
  // The board's name is the farewell's last text before its pause of two and a half seconds.
  ASSERT_TRUE(caller->ReadUntil("End To End BBS"));
  const auto hungUp = std::chrono::steady_clock::now();
  caller->HangUp();
  EXPECT_EQ(WaitForExit(door), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - hungUp, std::chrono::seconds(1));
  EXPECT_NE(game.Read("tevoran.log").find("carrier dropped!!"), std::string::npos);
}

// libfaketime, which starts a program at a chosen time with its clock running; empty where it is
// not installed.
std::string FakeTimeLibrary() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/usr/lib", error)) {
    const std::filesystem::path library = entry.path() / "faketime/libfaketime.so.1";
    if (std::filesystem::exists(library, error)) return library;
  }
  return "";
}

// The door started at 23:59:40 for a caller with 3 minutes (1 left, 2 in hand), who goes on to a
// hole: at midnight his last minute is spent and the time is up.
TEST_F(DoorOnAPseudoTerminal, TheTimeIsUpAtMidnightUnderAShiftedClock) {
  const std::string fakeTime = FakeTimeLibrary();
  if (fakeTime.empty()) GTEST_SKIP() << "libfaketime missing: install Debian's package faketime";
  WriteCaller(game, "9600", 3);
  CopyDemoCourse(game);
  caller = std::make_unique<CallerLine>(game);
  door = StartDoor(game, {.environment = {"LD_PRELOAD=" + fakeTime,
                                          "FAKETIME=@2026-12-31 23:59:40",
                                          "FAKETIME_DONT_FAKE_MONOTONIC=1", "TZ=UTC"}});
  ASSERT_TRUE(caller->ReadUntil("Please select"));
  caller->Send("p");
  ASSERT_TRUE(caller->ReadUntil("Please Select a Course Number: "));
  caller->Send("1");
  const std::string timeUp = "\x1b[1;15H\x1b[0;31;47mSorry - Your time is up!";
  ASSERT_TRUE(caller->ReadUntil(timeUp, 40));
  // The minutes left at the last minute change, written into the hole's panel just before.
  const std::string minutesLeft = "\x1b[13;69H\x1b[0;30;47m";
  const std::string& received = caller->Received();
  const std::size_t lastLeft = received.rfind(minutesLeft);
  ASSERT_NE(lastLeft, std::string::npos);
  EXPECT_EQ(received.substr(lastLeft + minutesLeft.size(), 2), "0 ");
  EXPECT_EQ(WaitForExit(door, 10), 0);
  EXPECT_FALSE(game.Has("tevoran.log"));
}

TEST_F(DoorOnAPseudoTerminal, OutputTheCallerReadsLateArrivesWhole) {
  ASSERT_NO_FATAL_FAILURE(StartAtMenu("9600"));
  const std::size_t menuBytes = caller->Received().size();
  // Forty redraws asked for, and nothing read: far more than the line holds, so the door waits
  // in a send. It must neither end nor drop anything meanwhile.
  constexpr int kRedraws = 40;
  caller->Send(std::string(kRedraws, 'r'));
  EXPECT_FALSE(EndsWithin(door, 1000));
  caller->Send("q");
  ASSERT_TRUE(caller->ReadUntil(kQuitQuestion));
  const std::string& received = caller->Received();
  std::string redraws = received.substr(menuBytes, received.rfind(kQuitQuestion) - menuBytes);
  redraws = redraws.substr(0, redraws.rfind("\x1b["));  // the question's own position and colour
  redraws = redraws.substr(0, redraws.rfind("\x1b["));
  ASSERT_GT(redraws.size(), 100000u);
  ASSERT_EQ(redraws.size() % kRedraws, 0u) << redraws.size();
  // Every redraw is whole and the same, but for the minutes left: the wall clock may pass a
  // minute while they are sent, and the redraws from then on show one minute less.
  const std::size_t length = redraws.size() / kRedraws;
  const std::string first = redraws.substr(0, length);
  const std::string last = redraws.substr(redraws.size() - length);
  bool minutePassed = false;
  for (int i = 1; i < kRedraws; ++i) {
    const std::string redraw = redraws.substr(i * length, length);
    if (!minutePassed && redraw != first) minutePassed = true;
    ASSERT_EQ(redraw, minutePassed ? last : first) << "redraw " << i + 1;
  }
  caller->Send("y");
  EXPECT_EQ(WaitForExit(door), 0);
  EXPECT_FALSE(game.Has("tevoran.log"));
}

struct CrashSignal {
  int number;
  const char* name;
};
void PrintTo(const CrashSignal& signal, std::ostream* out) { *out << signal.name; }

class DoorCrash : public DoorOnAPseudoTerminal,
                  public ::testing::WithParamInterface<CrashSignal> {};

TEST_P(DoorCrash, TheCallersLineGetsItsSettingsBack) {
  termios before{};
  ASSERT_NO_FATAL_FAILURE(StartAtMenu("9600", [&](CallerLine& line) {
    line.HoldDoorSide();
    before = line.DoorSideSettings();
  }));
  ASSERT_TRUE(caller->InRawMode());
  ::kill(door.pid, GetParam().number);
  const int status = WaitForStatus(door);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), GetParam().number);
  const termios after = caller->DoorSideSettings();
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(after.c_cflag, before.c_cflag & ~HUPCL);  // as a close leaves it
}

INSTANTIATE_TEST_SUITE_P(EveryCrash, DoorCrash,
                         ::testing::Values(CrashSignal{SIGSEGV, "SIGSEGV"},
                                           CrashSignal{SIGABRT, "SIGABRT"},
                                           CrashSignal{SIGBUS, "SIGBUS"},
                                           CrashSignal{SIGFPE, "SIGFPE"},
                                           CrashSignal{SIGILL, "SIGILL"}),
                         [](const ::testing::TestParamInfo<CrashSignal>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
