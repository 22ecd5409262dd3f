// The sysop's chat in the built door, with the local console a real terminal (tmux): Alt-C and
// Alt-X as the terminal sends them, and a caller on a pseudo-terminal linked as COM1 who types
// into the window and hangs up in the middle of it.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/caller_script.h"
#include "tests/e2e/sysop_and_caller.h"
#include "tests/e2e/tmux_util.h"
#include "tests/harness/door_session.h"
#include "tests/harness/game_directory.h"

namespace {

const std::string kEsc = "\x1B[";

using Clock = std::chrono::steady_clock;

// A caller named Cora Chat on node 1, at `speed` ("0": at the console).
void WriteNode(const GameDirectory& game, const std::string& speed) {
  game.Write("tevoran1.cfg", NodeConfigText("1", "DORINFO1.DEF", "Chat Test BBS"));
  game.Write("DORINFO1.DEF", "CHAT BBS\r\nSYS\r\nOP\r\nCOM1\r\n" + speed +
                                 " BAUD,N,8,1\r\n0\r\nCora\r\nChat\r\nTOWN\r\n1\r\n10\r\n60\r\n");
}

class ChatInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxAvailable()) GTEST_SKIP() << "no tmux";
  }
  void TearDown() override {
    if (line >= 0) ::close(line);
  }

  // The door in the tmux window; `ended` is signalled when it exits, its status in exit-code.
  void StartDoor() {
    ended = tmux.StartIn(game.Path(), kDoorCommand + " 1", "exit-code");
    ASSERT_FALSE(ended.empty());
  }
  // The caller's side of the line: the master of a pseudo-terminal whose slave is COM1.
  void ConnectCaller() {
    line = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(line, 0);
    ASSERT_EQ(::grantpt(line), 0);
    ASSERT_EQ(::unlockpt(line), 0);
    std::filesystem::create_symlink(::ptsname(line), game.Path() + "/COM1");
  }
  // Reads the caller's line until `text` has come, at most 20 seconds.
  bool CallerReceives(const std::string& text) {
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (received.find(text) == std::string::npos) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      pollfd ready{line, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0)
        return false;
      char bytes[4096];
      const ssize_t got = ::read(line, bytes, sizeof bytes);
      if (got <= 0) return false;
      received.append(bytes, static_cast<std::size_t>(got));
    }
    return true;
  }
  void CallerTypes(const std::string& bytes) {
    ASSERT_EQ(::write(line, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  GameDirectory game{"tevoran-chat-e2e"};
  TmuxSession tmux;
  std::string ended;
  int line = -1;
  std::string received;
};

TEST_F(ChatInTmux, AltCOpensTheWindowAndAltXClosesIt) {
  WriteNode(game, "0");
  ASSERT_NO_FATAL_FAILURE(StartDoor());
  ASSERT_TRUE(tmux.WaitForText(13, "Please select"));
  ASSERT_TRUE(tmux.SendKeys({"M-c"}));
  ASSERT_TRUE(tmux.WaitForText(11, "─────── Chat Window ───────"));
  ASSERT_TRUE(tmux.SendText("Hellp"));
  ASSERT_TRUE(tmux.SendKeys({"BSpace"}));
  ASSERT_TRUE(tmux.SendText("o"));
  ASSERT_TRUE(tmux.WaitForText(12, "Hello"));
  const PaneScreen pane = ParseCapture(tmux.CaptureWithColours());
  const PaneCell& first = pane.cells[11][52];  // row 12, column 53
  EXPECT_EQ(first.glyph, 'H');
  EXPECT_EQ(first.foreground, 3);  // bright yellow on grey
  EXPECT_TRUE(first.bright);
  EXPECT_EQ(first.background, 7);
  EXPECT_EQ(tmux.Query("#{cursor_x},#{cursor_y}"), "57,11");  // after "Hello", 0-based

  ASSERT_TRUE(tmux.SendKeys({"M-x"}));
  ASSERT_TRUE(tmux.WaitForText(12, "Name: Cora Chat"));
  EXPECT_NE(tmux.CaptureText()[10].find("Personal Info"), std::string::npos);
  EXPECT_EQ(tmux.CaptureText()[11].find("Hello"), std::string::npos);
  // The menu waits on.
  ASSERT_TRUE(tmux.SendText("q"));
  ASSERT_TRUE(tmux.WaitForText(1, "Are You Sure you want to Quit [Y/n]"));
  ASSERT_TRUE(tmux.SendText("y"));
  ASSERT_TRUE(tmux.WaitFor(ended));
  EXPECT_EQ(game.Read("exit-code"), "0\n");
}

TEST_F(ChatInTmux, TheCallerTypesAndAHangUpEndsTheChatAtOnce) {
  WriteNode(game, "9600");
  ASSERT_NO_FATAL_FAILURE(ConnectCaller());
  ASSERT_NO_FATAL_FAILURE(StartDoor());
  ASSERT_TRUE(CallerReceives("Please select"));
  ASSERT_TRUE(tmux.SendKeys({"M-c"}));
  ASSERT_TRUE(CallerReceives("Chat Window"));
  // An arrow key and a screen clear from the caller's terminal are no text.
  ASSERT_NO_FATAL_FAILURE(CallerTypes("hi" + kEsc + "A" + kEsc + "2J!"));
  ASSERT_TRUE(tmux.WaitForText(12, "hi!"));
  EXPECT_NE(tmux.CaptureText()[12].find("Please select"), std::string::npos);
  ASSERT_TRUE(tmux.SendText("ok"));
  ASSERT_TRUE(CallerReceives(kEsc + "0;1;33;47mk"));
  EXPECT_EQ(received.find("2J", received.find("Chat Window")), std::string::npos);

  const auto hungUp = Clock::now();
  ::close(line);
  line = -1;
  ASSERT_TRUE(tmux.WaitFor(ended, 10));
  EXPECT_LT(Clock::now() - hungUp, std::chrono::seconds(2));
  EXPECT_EQ(game.Read("exit-code"), "0\n");
  EXPECT_NE(game.Read("tevoran.log").find("           by Cora Chat\r\n"), std::string::npos);
}

// The chat as both sides see it: the window, each side's typing in its colours, a line that
// wraps, and the screen given back, alike on the sysop's screen and the caller's at each wait.
TEST(ChatOnBothScreens, TheWindowAndBothSidesTypingLookTheSame) {
  if (!TmuxAvailable()) GTEST_SKIP() << "no tmux";
  GameDirectory game("tevoran-chat-screens");
  WriteRemoteCaller(game, "Cora", "Chat");
  SysopAndCaller door(game);
  ASSERT_TRUE(door.Start());
  ASSERT_TRUE(door.AtKeyWait("main menu"));
  ASSERT_TRUE(door.Sysop().SendKeys({"M-c"}));
  ASSERT_TRUE(door.Caller().ReadUntil("Chat Window"));
  ASSERT_TRUE(door.AtKeyWait("chat opened"));
  door.Press("hi there");
  ASSERT_TRUE(door.AtKeyWait("the caller typed"));
  ASSERT_TRUE(door.Sysop().SendText("ok"));
  ASSERT_TRUE(door.Caller().ReadUntil(kEsc + "0;1;33;47mk"));
  ASSERT_TRUE(door.AtKeyWait("the sysop typed"));
  EXPECT_NE(door.CallerScreen().RowWith("hi there"), 0);
  EXPECT_NE(door.CallerScreen().RowWith("ok"), 0);
  door.Press(std::string(70, 'w') + "\x08\x08");  // more than a line of the window holds
  ASSERT_TRUE(door.AtKeyWait("a wrapped line"));
  ASSERT_TRUE(door.Sysop().SendKeys({"M-x"}));
  ASSERT_TRUE(door.Caller().ReadUntil("Personal Info"));
  ASSERT_TRUE(door.AtKeyWait("chat closed"));
  EXPECT_EQ(door.CallerScreen().RowWith("hi there"), 0);
  door.Press("q");
  ASSERT_TRUE(door.AtKeyWait("quit question"));
  door.Press("y");
  EXPECT_EQ(door.ExitStatus(), 0);
}

}  // namespace
