// Callers' names as the built door shows them: a name the host wrote in UTF-8 reaches a caller
// whose terminal reads UTF-8 as he wrote it, and the sysop's screen shows the same.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/caller_script.h"
#include "tests/e2e/sysop_and_caller.h"
#include "tests/harness/game_directory.h"

namespace {

const std::string kUtf8Name = "J\xC3\xBCrgen Gr\xC3\xB6\xC3\x9F" "e";  // Jürgen Größe

TEST(CallerNames, AUtf8CallerSeesTheNameHisHostWroteInUtf8) {
  if (!TmuxAvailable()) GTEST_SKIP() << "no tmux";
  GameDirectory game("tevoran-caller-names");
  WriteScriptDelays(game);
  game.Write("tevoran1.cfg", "COM1\r\nNO\r\n9 door32.sys\r\nVuZori.ans\r\nVuZori.asc\r\n\r\n\r\n"
                             "Linux BBS\r\n");
  game.Write("door32.sys", "1\r\n0\r\n38400\r\nLinux BBS\r\n7\r\n" + kUtf8Name +
                               "\r\njuergen\r\n100\r\n60\r\n1\r\n1\r\n");
  SysopAndCaller door(game, {"--utf8"});
  ASSERT_TRUE(door.Start());
  ASSERT_TRUE(door.AtKeyWait("main menu"));
  // The redraw shows the Personal Info box; the sysop's screen is compared with the caller's
  // at the key wait.
  door.Press("r");
  ASSERT_TRUE(door.AtKeyWait("redrawn main menu"));
  const VtScreen& screen = door.CallerScreen();
  EXPECT_EQ(screen.Text(53, 12, 19), "Name: " + kUtf8Name + " ");
  // Each character came once, in UTF-8: not the UTF-8 bytes taken for code page 437 and
  // encoded again.
  EXPECT_EQ(door.Caller().Count(kUtf8Name), 1);
  EXPECT_EQ(door.Caller().Count("\xE2\x94\x9C\xE2\x95\x9D"), 0);  // "├╝"
  door.Press("q");
  ASSERT_TRUE(door.AtKeyWait("quit question"));
  door.Press("y");
  EXPECT_EQ(door.ExitStatus(), 0);
}

}  // namespace
