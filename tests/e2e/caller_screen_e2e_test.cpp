// A whole round of the bundled demo course played by a caller on COM1 while the door runs on
// the sysop's terminal: at every key wait the sysop's screen must show what the caller's own
// terminal shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text_file.h"
#include "tests/e2e/caller_script.h"
#include "tests/e2e/sysop_and_caller.h"
#include "tests/harness/game_directory.h"

namespace {

TEST(SysopAndCallerScreens, AWholeRoundOfTheDemoCourseLooksTheSameOnBoth) {
  if (!TmuxAvailable()) GTEST_SKIP() << "no tmux";
  GameDirectory game("tevoran-caller-screen");
  CopyDemoCourse(game);
  WriteRemoteCaller(game, "Rita", "Remote");

  SysopAndCaller door(game);
  ASSERT_TRUE(door.Start());
  door.AtKeyWait("main menu");
  door.Press("p");
  door.AtKeyWait("course selection");
  door.Press("1");
  // On the way: a redraw, a full-strength stroke of the caller's own (the bar left to run out)
  // north-east into the water beside the channel of hole 2, the scorecard, a quit
  // question declined, an aim changed and the screen redrawn with its pointer, and keys aiming
  // does not know (an arrow key from the caller's terminal, a letter, a 0xFF byte, Enter).
  const RoundPlayed round =
      PlayRound(door, 9,
                {{2, 1, {"r"}}, {2, 3, {"9 "}}, {3, 1, {"s", "\r"}}, {4, 1, {"q", "n"}},
                 {5, 1, {"4", "9", "r"}}, {6, 1, {"\x1b[A", "z\xff\r"}}});
  EXPECT_EQ(round.holes, 9);
  ASSERT_FALSE(round.failed);
  ASSERT_FALSE(round.ended);
  EXPECT_NE(door.CallerScreen().RowText(13).find("Please select"), std::string::npos);
  EXPECT_EQ(door.Caller().Count("Are You Sure you want to Quit"), 1);  // the detours were made
  EXPECT_EQ(door.Caller().Count("Tevoran ScoreCard"), 2);
  EXPECT_GE(door.Caller().Count("In the Water! One Stroke Penalty"), 1);
  door.Press("q");
  door.AtKeyWait("quit question");
  door.Press("y");
  EXPECT_EQ(door.ExitStatus(), 0);
  EXPECT_FALSE(game.Has("tevoran.log"));  // no carrier loss on the way
  // The round is in the record file under the caller's name.
  EXPECT_NE(game.Read("Course1.dat").find("Rita Remote"), std::string::npos);
}

// The demo course's hills and its tunnel (holes 4 and 6) as a course of two holes; it has no
// hole 3, so the door ends after them.
void WriteHillsAndTunnel(const GameDirectory& game) {
  const std::string courses = std::string(TEVORAN_SOURCE_DIR) + "/courses/";
  const struct {
    const char* from;
    const char* to;
    const char* header;
  } holes[] = {{"course1.004", "course1.001", "Hills And Tunnel:1:1:3\r\n"},
               {"course1.006", "course1.002", "Hills And Tunnel:1:2:3\r\n"}};
  for (const auto& hole : holes) {
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(courses + hole.from, bytes)) << hole.from;
    game.Write(hole.to, hole.header + bytes.substr(bytes.find('\n') + 1));
  }
  game.Write("Course1.dat", "Hills And Tunnel\r\n");
}

// Both holes from the main menu to the missing hole's end.
void PlayHillsAndTunnel(SysopAndCaller& door, const std::vector<Detour>& detours = {}) {
  ASSERT_TRUE(door.Start());
  door.AtKeyWait("main menu");
  door.Press("p");
  door.AtKeyWait("course selection");
  door.Press("1");
  const RoundPlayed round = PlayRound(door, 2, detours);
  EXPECT_FALSE(round.failed);
  EXPECT_TRUE(round.ended);
  EXPECT_EQ(round.holes, 2);
  EXPECT_EQ(door.ExitStatus(), 0);
}

// With --utf8 the caller's terminal reads UTF-8: the hills and the tunnel, whose glyphs are
// control bytes in code page 437, must still show on his screen as on the sysop's. He types
// UTF-8 too (an é and a ► that aiming does not know).
TEST(SysopAndCallerScreens, HillsAndATunnelLookTheSameToAUtf8Caller) {
  if (!TmuxAvailable()) GTEST_SKIP() << "no tmux";
  GameDirectory game("tevoran-caller-utf8");
  ASSERT_NO_FATAL_FAILURE(WriteHillsAndTunnel(game));
  WriteRemoteCaller(game, "Ulla", "Utf");
  SysopAndCaller door(game, {"--utf8"});
  ASSERT_NO_FATAL_FAILURE(PlayHillsAndTunnel(door, {{1, 1, {"\xc3\xa9", "\xe2\x96\xba"}}}));
  // The glyphs came as UTF-8, never as code page 437 bytes.
  for (const char* glyph : {"►", "◄", "▲", "▼", "§"})
    EXPECT_GT(door.Caller().Count(glyph), 0) << glyph;
  EXPECT_EQ(door.Caller().Received().find('\x10'), std::string::npos);
  EXPECT_EQ(door.Caller().Received().find('\x15'), std::string::npos);
}

// A caller on a telnet socket handed over in DOOR32.SYS: the same two screens, with his 0xFF
// doubled as telnet wants it, his Enter as CR NUL and a telnet request on the way.
TEST(SysopAndCallerScreens, HillsAndATunnelLookTheSameToATelnetCaller) {
  if (!TmuxAvailable()) GTEST_SKIP() << "no tmux";
  GameDirectory game("tevoran-caller-telnet");
  ASSERT_NO_FATAL_FAILURE(WriteHillsAndTunnel(game));
  WriteScriptDelays(game);
  SysopAndCaller door(game, {}, SysopAndCaller::Line::kTelnet);
  game.Write("tevoran1.cfg", "COM1\r\nNO\r\n9 door32.sys\r\nVuZori.ans\r\nVuZori.asc\r\n\r\n\r\n"
                             "Telnet BBS\r\n");
  game.Write("door32.sys", "2\r\n" + std::to_string(door.DoorEnd()) +
                               "\r\n9600\r\nTelnet BBS\r\n7\r\nTess Telnet\r\ntess\r\n100\r\n"
                               "60\r\n1\r\n1\r\n");
  // Also a terminal-type request, which the door refuses: the refusal is no text on the screen.
  ASSERT_NO_FATAL_FAILURE(PlayHillsAndTunnel(
      door, {{1, 1, {"\xff\xff", std::string("\r\0", 2), "\xff\xfd\x18", "s", "\r"}}}));
  EXPECT_EQ(door.Caller().Count("Tevoran ScoreCard"), 1);
  EXPECT_EQ(door.Caller().Count("\xff\xfc\x18"), 1);
}

}  // namespace
