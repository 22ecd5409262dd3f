// The built door as today's BBS hosts start it: the caller on a telnet socket handed over in
// DOOR32.SYS, on the door's own standard input and output, on a device named by its path, and
// with a terminal that speaks UTF-8.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "tests/e2e/door_process.h"
#include "tests/harness/game_directory.h"

namespace {

constexpr char kIac = '\xFF', kDont = '\xFE', kDo = '\xFD', kWont = '\xFC', kWill = '\xFB',
               kNop = '\xF1', kEcho = '\x01';
const std::string kQuitQuestion = "Are You Sure you want to Quit [Y/n] ";

// Node 1 reading DOOR32.SYS, with line 1 as given (a COM port or a device's path).
void WriteDoor32Node(const GameDirectory& game, const std::string& commType, int handle,
                     const std::string& port = "COM1") {
  game.Write("tevoran1.cfg", port + "\r\nNO\r\n9 door32.sys\r\nVuZori.ans\r\nVuZori.asc\r\n\r\n\r\n"
                                    "End To End BBS\r\n");
  game.Write("door32.sys", commType + "\r\n" + std::to_string(handle) +
                               "\r\n38400\r\nE2E BBS\r\n7\r\nRita Remote\r\nrita\r\n100\r\n60\r\n"
                               "1\r\n1\r\n");
}

bool LogHasRecordOf(const GameDirectory& game, const std::string& name) {
  if (!game.Has("tevoran.log")) return false;
  const std::string log = game.Read("tevoran.log");
  return log.find("carrier dropped!!") != std::string::npos &&
         log.find("           by " + name + "\r\n") != std::string::npos;
}

// What a process holds and has used, from /proc.
int64_t ResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stoll(line.substr(6));
  return -1;
}

int64_t CpuNs(pid_t pid) {
  std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
  int64_t ns = -1;
  schedstat >> ns;
  return ns;
}

// The host's socket pair, or a TCP connection as a host that listens on the network has: the
// door inherits one end (its number in DOOR32.SYS), the test is the caller on the other and, as
// the host does, keeps a descriptor of the door's end as well.
class DoorOnATelnetSocket : public ::testing::Test {
 protected:
  void StartAtMenu(bool overTcp = false) {
    int pair[2];
    if (overTcp)
      ASSERT_TRUE(ConnectOverTcp(pair));
    else
      ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    hostEnd_ = pair[0];
    caller = std::make_unique<CallerEnd>(pair[1]);
    WriteDoor32Node(game, "2", hostEnd_);
    door = StartDoor(game, DoorLaunch{.inherited = hostEnd_});
    ASSERT_TRUE(caller->ReadUntil("Please select")) << caller->Received().size() << " bytes";
  }
  void TearDown() override {
    if (door.pidFd >= 0) WaitForExit(door, 0);
    if (hostEnd_ >= 0) close(hostEnd_);
  }
  GameDirectory game{"tevoran-telnet"};
  std::unique_ptr<CallerEnd> caller;
  Door door;
  int hostEnd_ = -1;
};

TEST_F(DoorOnATelnetSocket, PlaysWithoutNegotiatingAndAnswersWhatItIsAsked) {
  ASSERT_NO_FATAL_FAILURE(StartAtMenu());
  // The host negotiated: the door sends no telnet command of its own, and its screens carry
  // no 0xFF that would need doubling.
  EXPECT_EQ(caller->Received().find(kIac), std::string::npos);
  EXPECT_NE(caller->Received().find("\xDA"), std::string::npos);  // code page 437 as it is
  // A terminal-type request is refused once; a NOP between the keys is no key.
  caller->Send(std::string{kIac, kDo, '\x18'});
  ASSERT_TRUE(caller->ReadUntil(std::string{kIac, kWont, '\x18'}));
  caller->Send(std::string{'q', kIac, kNop});
  ASSERT_TRUE(caller->ReadUntil(kQuitQuestion));
  caller->Send("y");
  ASSERT_TRUE(caller->ReadUntil("Thanks for Playing"));
  EXPECT_EQ(WaitForExit(door), 0);
  EXPECT_FALSE(game.Has("tevoran.log"));
  // The door closed its descriptor and shut nothing down: the host still has its caller.
  ASSERT_EQ(write(hostEnd_, "back", 4), 4);
  EXPECT_TRUE(caller->ReadUntil("back"));
}

TEST_F(DoorOnATelnetSocket, ACallerWhoHangsUpIsALostCarrierNotASignal) {
  ASSERT_NO_FATAL_FAILURE(StartAtMenu());
  caller->Send("r");  // a redraw on its way as the caller goes
  caller->HangUp();
  close(hostEnd_);  // the host lets go of its end too, as it does when its caller is gone
  hostEnd_ = -1;
  const auto hungUp = std::chrono::steady_clock::now();
  const int status = WaitForStatus(door);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - hungUp, std::chrono::seconds(1));
  EXPECT_TRUE(LogHasRecordOf(game, "Rita Remote"));
}

// Requests that each change an option make the door owe an answer to each: a caller who sends
// them without end and reads nothing must find his sends held up, not the door's memory grown.
TEST_F(DoorOnATelnetSocket, ACallerWhoFloodsRequestsAndNeverReadsIsHeldUpInTcp) {
  ASSERT_NO_FATAL_FAILURE(StartAtMenu(true));
  caller->Drain(200);  // the rest of the menu
  const std::string request{kIac, kDont, kEcho, kIac, kDo, kEcho};
  const std::string answer{kIac, kWont, kEcho, kIac, kWill, kEcho};
  std::string flood;
  for (int i = 0; i < 10000; ++i) flood += request;
  const auto flooding = [&](std::chrono::milliseconds length) {
    std::size_t sent = 0;
    for (const auto end = std::chrono::steady_clock::now() + length;
         std::chrono::steady_clock::now() < end;) {
      const ssize_t taken = send(caller->Fd(), flood.data(), flood.size(), MSG_DONTWAIT);
      if (taken > 0) sent += static_cast<std::size_t>(taken);
      pollfd room{caller->Fd(), POLLOUT, 0};
      poll(&room, 1, 50);
    }
    return sent;
  };

  // The first second fills the sockets' buffers, with the answers the door owes for what they
  // hold; from then on the door must sit still while he goes on.
  const int64_t idleKb = ResidentKb(door.pid);
  std::size_t sent = flooding(std::chrono::seconds(1));
  const int64_t cpuBefore = CpuNs(door.pid);
  const auto start = std::chrono::steady_clock::now();
  sent += flooding(std::chrono::seconds(2));
  const int64_t floodedKb = ResidentKb(door.pid);
  const auto wallNs = std::chrono::nanoseconds(std::chrono::steady_clock::now() - start).count();
  const int64_t cpuNs = CpuNs(door.pid) - cpuBefore;
  ASSERT_GT(idleKb, 0);
  EXPECT_LT(floodedKb - idleKb, 512) << sent << " bytes sent";
  EXPECT_LT(cpuNs * 20, wallNs) << "the door works at the caller's pace";

  // Once he reads, every request is answered in turn, and then his key.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (pollfd room{caller->Fd(), POLLOUT, 0}; poll(&room, 1, 0) == 0;) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline);
    caller->Drain(50);
  }
  const int shown = caller->Count("Rita Remote");
  caller->Send("r");
  ASSERT_TRUE(caller->ReadUntilSeen("Rita Remote", shown + 1));
  EXPECT_EQ(caller->Count(answer) * answer.size(), sent);

  // Flooded again, he hangs up: a lost carrier.
  flooding(std::chrono::milliseconds(500));
  caller->HangUp();
  const auto hungUp = std::chrono::steady_clock::now();
  EXPECT_EQ(WaitForExit(door), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - hungUp, std::chrono::seconds(2));
  EXPECT_TRUE(LogHasRecordOf(game, "Rita Remote"));
}

TEST_F(DoorOnATelnetSocket, SighupFromTheHostIsAHangUp) {
  ASSERT_NO_FATAL_FAILURE(StartAtMenu());
  kill(door.pid, SIGHUP);
  EXPECT_EQ(WaitForExit(door), 0);
  EXPECT_TRUE(LogHasRecordOf(game, "Rita Remote"));
}

TEST(DoorTelnetHandle, AHandleThatIsNoSocketIsALostCarrierAtOnce) {
  GameDirectory game("tevoran-telnet");
  const int file = open((game.Path() + "/not-a-socket").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(file, 0);
  WriteDoor32Node(game, "2", file);
  Door door = StartDoor(game, DoorLaunch{.inherited = file});
  EXPECT_EQ(WaitForExit(door), 0);
  close(file);
  EXPECT_TRUE(LogHasRecordOf(game, "Rita Remote"));
  EXPECT_EQ(game.Read("not-a-socket"), "");  // nothing was written to it
}

// A host in its standard-I/O mode: the door's standard input and output are the host's
// pseudo-terminal, the caller at its other end, and DOOR32.SYS says local.
TEST(DoorOnStandardIo, TheCallerPlaysOnTheTerminalAndItsHangUpIsLogged) {
  GameDirectory game("tevoran-stdio");
  WriteDoor32Node(game, "0", 0);
  CallerLine terminal(game, "");
  terminal.HoldDoorSide();
  Door door = StartDoor(game, DoorLaunch{.arguments = {"1", "--stdio"}, .terminal = terminal.DoorSide()});
  close(terminal.DoorSide());  // only the door holds it now, as under a host
  ASSERT_TRUE(terminal.ReadUntil("Please select"));
  EXPECT_EQ(terminal.Received().find("Time Remaining:"), std::string::npos);  // no sysop's bar
  const auto hungUp = std::chrono::steady_clock::now();
  terminal.HangUp();
  EXPECT_EQ(WaitForExit(door), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - hungUp, std::chrono::seconds(1));
  EXPECT_TRUE(LogHasRecordOf(game, "Rita Remote"));
}

TEST(DoorOnADevicePath, LineOneNamesTheCallersDevice) {
  GameDirectory game("tevoran-device");
  CallerLine caller(game, "");  // no COM1 in the directory
  WriteDoor32Node(game, "1", 0, caller.DoorSidePath());
  Door door = StartDoor(game);
  ASSERT_TRUE(caller.ReadUntil("Please select"));
  caller.Send("q");
  ASSERT_TRUE(caller.ReadUntil(kQuitQuestion));
  caller.Send("y");
  EXPECT_EQ(WaitForExit(door), 0);
}

TEST(DoorInUtf8, TheCallerGetsGlyphsAndHisKeysComeBack) {
  GameDirectory game("tevoran-utf8");
  CallerLine caller(game);
  WriteDoor32Node(game, "1", 0);
  Door door = StartDoor(game, DoorLaunch{.arguments = {"1", "--utf8"}});
  ASSERT_TRUE(caller.ReadUntil("Please select"));
  EXPECT_NE(caller.Received().find("\xE2\x94\x8C"), std::string::npos);  // the frame's corner
  EXPECT_EQ(caller.Received().find("\xDA"), std::string::npos);         // not as code page 437
  caller.Send("q");
  ASSERT_TRUE(caller.ReadUntil(kQuitQuestion));
  // A character code page 437 has not is dropped, not taken as a key that answers Yes: the
  // "n" after it keeps the game.
  caller.Send("\xE2\x82\xAC" "n");
  caller.Send("q");
  ASSERT_TRUE(caller.ReadUntilSeen(kQuitQuestion, 2));
  caller.Send("y");
  ASSERT_TRUE(caller.ReadUntil("Thanks for Playing"));
  EXPECT_EQ(WaitForExit(door), 0);
}

}  // namespace
