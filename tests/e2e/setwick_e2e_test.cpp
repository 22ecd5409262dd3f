// The built configuration utility in a real terminal (tmux): the sysop answers its questions,
// and the built door then starts on that node from the files it wrote. Started without a
// terminal, setwick says so and writes nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/e2e/caller_script.h"
#include "tests/e2e/door_process.h"
#include "tests/e2e/sysop_and_caller.h"
#include "tests/e2e/tmux_util.h"
#include "tests/harness/game_directory.h"

namespace {

const std::string kSetwick = std::string(TEVORAN_BINARY_DIR) + "/setwick";

// The cursor as "col,row", 1-based.
std::string Cursor(TmuxSession& tmux) {
  const std::string xy = tmux.Query("#{cursor_x},#{cursor_y}");
  const std::size_t comma = xy.find(',');
  return std::to_string(std::stoi(xy.substr(0, comma)) + 1) + "," +
         std::to_string(std::stoi(xy.substr(comma + 1)) + 1);
}

void Answer(TmuxSession& tmux, const std::string& text) {
  if (!text.empty()) {
    ASSERT_TRUE(tmux.SendText(text));
  }
  ASSERT_TRUE(tmux.SendKeys({"Enter"}));
}

// One line of delay.dat as setwick asks for it.
struct SpeedAnswer {
  std::string ball, bar;
};

// The sysop answers every question of setwick in a terminal: a DORINFO1.DEF drop file in the
// game directory, COM1, the default bulletins, and `delays` for the eight speeds (local play
// first).
void AnswerSetwick(const GameDirectory& game, const std::string& node,
                   const std::string& boardName, const std::vector<SpeedAnswer>& delays) {
  ASSERT_EQ(delays.size(), 8u);
  TmuxSession setup;
  const std::string ended = setup.StartIn(game.Path(), kSetwick, "setwick-exit");
  ASSERT_FALSE(ended.empty());
  ASSERT_TRUE(setup.WaitForText(4, "Tevoran Configuration File Utility"));
  const struct {
    const char* prompt;
    int row;
    const char* cursor;
    std::string answer;
  } steps[] = {
      {"Select your BBS userfile type", 12, "63,12", "1"},
      {"Enter node number this config", 12, "65,12", node},
      {"Enter path to userfile:", 12, "36,12", game.Path()},
      {"Please Enter the ComPort", 12, "64,12", "com1"},
      {"If you lock your ComPort", 12, "61,12", ""},
      {"Board Name:", 14, "30,14", boardName},
      {"ANSI Bulletin:", 14, "30,14", ""},
      {"ASCII Bulletin:", 16, "30,16", ""},
      {"Do you wish to set Ball and Bar Speed?", 17, "65,17", "Y"},
      {"Press Enter", 17, "12,17", ""},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.prompt);
    ASSERT_TRUE(setup.WaitForText(step.row, step.prompt));
    // The cursor reaches the field once the question is drawn (the ASCII bulletin's
    // screen is the ANSI one's, asked once that answer is in).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Cursor(setup) != step.cursor && std::chrono::steady_clock::now() < deadline) {
    }
    EXPECT_EQ(Cursor(setup), step.cursor);
    Answer(setup, step.answer);
  }
  const char* labels[] = {"Local Play:", "1200 Baud :", "2400 Baud :", "9600 Baud :",
                          "14400 Baud:", "16800 Baud:", "19200 Baud:", "38400 Baud:"};
  for (std::size_t line = 0; line < std::size(labels); ++line) {
    SCOPED_TRACE(labels[line]);
    ASSERT_TRUE(setup.WaitForText(16, labels[line]));
    Answer(setup, delays[line].ball);
    Answer(setup, delays[line].bar);
  }
  ASSERT_TRUE(setup.WaitForText(16, "Tevoran" + node + ".cfg Written Successfully"));
  ASSERT_TRUE(setup.WaitForText(17, "Delay.dat Written Successfully"));
  ASSERT_TRUE(setup.WaitFor(ended));
  EXPECT_EQ(game.Read("setwick-exit"), "0\n");
}

TEST(SetwickE2e, AnsweredInATerminalThenTheDoorStartsOnThatNode) {
  if (!TmuxAvailable()) GTEST_SKIP() << "no tmux";
  GameDirectory game("tevoran-setwick-e2e");
  game.Write("DORINFO1.DEF", "SETWICK BBS\r\nSYS\r\nOP\r\nCOM0\r\n0 BAUD,N,8,1\r\n0\r\nSally\r\n"
                             "Sysop\r\nTOWN\r\n1\r\n10\r\n60\r\n");
  std::vector<SpeedAnswer> delays(8, SpeedAnswer{"20", "40"});
  delays[0] = SpeedAnswer{"50", "3"};
  ASSERT_NO_FATAL_FAILURE(AnswerSetwick(game, "2", "Tmux Links BBS", delays));
  EXPECT_EQ(game.Read("tevoran2.cfg"), "COM1\r\nNO\r\n1 " + game.Path() +
                                           "/dorinfo1.def\r\nVuZori.ans\r\nVuZori.asc\r\n\r\n\r\n"
                                           "Tmux Links BBS\r\n");
  EXPECT_EQ(game.Read("delay.dat"),
            "50,3\r\n20,40\r\n20,40\r\n20,40\r\n20,40\r\n20,40\r\n20,40\r\n20,40\r\n");

  // The door on node 2, from another directory: the drop file is found by setwick's path.
  GameDirectory elsewhere("tevoran-setwick-e2e-door");
  elsewhere.Write("tevoran2.cfg", game.Read("tevoran2.cfg"));
  TmuxSession door;
  const std::string ended = door.StartIn(elsewhere.Path(), kDoorCommand + " 2", "door-exit");
  ASSERT_FALSE(ended.empty());
  ASSERT_TRUE(door.WaitForText(13, "Please select"));
  ASSERT_TRUE(door.SendKeys({"q"}));
  ASSERT_TRUE(door.SendKeys({"y"}));
  ASSERT_TRUE(door.WaitFor(ended));
  EXPECT_EQ(elsewhere.Read("door-exit"), "0\n");
}

bool AtMainMenu(const VtScreen& screen) {
  return screen.RowText(13).find("Please select") != std::string::npos;
}

// setwick writes node 1's files for a caller on COM1; the course editor starts on them, and the
// door serves that caller from them, the sysop's screen and the caller's alike at every key
// wait through the best games, the instructions and the farewell.
TEST(SetwickE2e, TheEditorAndTheDoorWithACallerUseWhatItWrote) {
  if (!TmuxAvailable()) GTEST_SKIP() << "no tmux";
  GameDirectory game("tevoran-setwick-caller");
  CopyDemoCourse(game);
  game.Write("Course1.dat", "Copperfern Gardens\r\nSally Caller  31\r\nRita Remote  40\r\n"
                           "A Caller Whose Name Is Long  52\r\n");
  WriteRemoteDropFile(game, "Sally", "Caller");
  std::vector<SpeedAnswer> delays(8, SpeedAnswer{"20", "40"});
  delays[3] = SpeedAnswer{"2", std::to_string(kScriptBarDelayMs)};  // 9600 baud
  ASSERT_NO_FATAL_FAILURE(AnswerSetwick(game, "1", "Three Programs BBS", delays));
  ASSERT_TRUE(game.Has("tevoran1.cfg"));

  {
    TmuxSession editor;
    const std::string ended = editor.StartIn(game.Path(), kEditor + " 1", "editor-exit");
    ASSERT_FALSE(ended.empty());
    ASSERT_TRUE(editor.WaitForText(22, "Load (E)xisting"));
    ASSERT_TRUE(editor.SendKeys({"x"}));
    ASSERT_TRUE(editor.WaitFor(ended));
    EXPECT_EQ(game.Read("editor-exit"), "0\n");
  }

  SysopAndCaller door(game);
  ASSERT_TRUE(door.Start());
  ASSERT_TRUE(door.AtKeyWait("main menu"));
  door.Press("b");
  ASSERT_TRUE(door.AtKeyWait("best games"));
  EXPECT_NE(door.CallerScreen().RowWith("Sally Caller"), 0) << "the record's game is not shown";
  door.Press("\r");
  ASSERT_TRUE(door.AtKeyWait("best games, second page"));
  EXPECT_EQ(door.CallerScreen().RowWith("Sally Caller"), 0);  // course 1's board is cleared
  door.Press("a");
  ASSERT_TRUE(door.AtKeyWait("main menu after the best games"));
  EXPECT_TRUE(AtMainMenu(door.CallerScreen()));
  door.Press("i");
  ASSERT_TRUE(door.AtKeyWait("instructions, page 1"));
  // The tour's first pages, then Q leaves it (its demonstrations take half a minute).
  for (int wait = 1; wait <= 3; ++wait) {
    door.Press("\r");
    ASSERT_TRUE(door.AtKeyWait("instructions, after wait " + std::to_string(wait)));
    ASSERT_FALSE(AtMainMenu(door.CallerScreen()));
  }
  door.Press("q");
  ASSERT_TRUE(door.AtKeyWait("main menu after the instructions"));
  EXPECT_TRUE(AtMainMenu(door.CallerScreen()));
  door.Press("q");
  ASSERT_TRUE(door.AtKeyWait("quit question"));
  door.Press("y");
  EXPECT_EQ(door.ExitStatus(), 0);
  EXPECT_EQ(door.Caller().Count("Three Programs BBS"), 1);  // the farewell names the board
  EXPECT_FALSE(game.Has("tevoran.log"));
}

TEST(SetwickE2e, WithoutATerminalItSaysSoAndWritesNothing) {
  if (!TmuxAvailable()) GTEST_SKIP() << "no tmux";
  GameDirectory game("tevoran-setwick-noterm");
  TmuxSession tmux;
  const std::string ended =
      tmux.StartIn(game.Path(), kSetwick + " < /dev/null 2> err", "setwick-exit");
  ASSERT_FALSE(ended.empty());
  ASSERT_TRUE(tmux.WaitFor(ended));
  EXPECT_NE(game.Read("setwick-exit"), "0\n");
  EXPECT_EQ(game.Read("err"),
            "setwick: the configuration utility needs a terminal to ask its questions on.\n");
  EXPECT_FALSE(game.Has("tevoran1.cfg"));
}

}  // namespace
