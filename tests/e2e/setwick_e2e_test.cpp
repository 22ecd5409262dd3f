// The built configuration utility in a real terminal (tmux): the sysop answers its questions,
// and the built door then starts on that node from the files it wrote. Started without a
// terminal, setwick says so and writes nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/e2e/tmux_util.h"
#include "tests/harness/game_directory.h"

namespace {

const std::string kSetwick = std::string(TEVORAN_BINARY_DIR) + "/setwick";
const std::string kDoor = std::string(TEVORAN_BINARY_DIR) + "/tevoran";

// The cursor as "col,row", 1-based.
std::string Cursor(TmuxSession& tmux) {
  const std::string xy = tmux.Query("#{cursor_x},#{cursor_y}");
  const std::size_t comma = xy.find(',');
  return std::to_string(std::stoi(xy.substr(0, comma)) + 1) + "," +
         std::to_string(std::stoi(xy.substr(comma + 1)) + 1);
}

void Answer(TmuxSession& tmux, const std::string& text) {
  if (!text.empty()) ASSERT_TRUE(tmux.SendText(text));
  ASSERT_TRUE(tmux.SendKeys({"Enter"}));
}

TEST(SetwickE2e, AnsweredInATerminalThenTheDoorStartsOnThatNode) {
  if (!TmuxAvailable()) GTEST_SKIP() << "no tmux";
  GameDirectory game("tevoran-setwick-e2e");
  game.Write("DORINFO1.DEF", "SETWICK BBS\r\nSYS\r\nOP\r\nCOM0\r\n0 BAUD,N,8,1\r\n0\r\nSally\r\n"
                             "Sysop\r\nTOWN\r\n1\r\n10\r\n60\r\n");
  {
    TmuxSession setup;
    const std::string ended = setup.NewChannel("setwick-ended");
    ASSERT_TRUE(setup.Start("cd " + game.Path() + " && " + kSetwick +
                            "; echo $? > setwick-exit; tmux wait-for -S " + ended));
    ASSERT_TRUE(setup.WaitForText(4, "Tevoran Configuration File Utility"));
    const struct {
      const char* prompt;
      int row;
      const char* cursor;
      std::string answer;
    } steps[] = {
        {"Select your BBS userfile type", 12, "63,12", "1"},
        {"Enter node number this config", 12, "65,12", "2"},
        {"Enter path to userfile:", 12, "36,12", game.Path()},
        {"Please Enter the ComPort", 12, "64,12", "com1"},
        {"If you lock your ComPort", 12, "61,12", ""},
        {"Board Name:", 14, "30,14", "Tmux Links BBS"},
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
    for (const char* label : labels) {
      SCOPED_TRACE(label);
      ASSERT_TRUE(setup.WaitForText(16, label));
      Answer(setup, std::string(label) == "Local Play:" ? "50" : "20");
      Answer(setup, std::string(label) == "Local Play:" ? "3" : "40");
    }
    ASSERT_TRUE(setup.WaitForText(16, "Tevoran2.cfg Written Successfully"));
    ASSERT_TRUE(setup.WaitForText(17, "Delay.dat Written Successfully"));
    ASSERT_TRUE(setup.WaitFor(ended));
    EXPECT_EQ(game.Read("setwick-exit"), "0\n");
  }
  EXPECT_EQ(game.Read("tevoran2.cfg"), "COM1\r\nNO\r\n1 " + game.Path() +
                                           "/dorinfo1.def\r\nVuZori.ans\r\nVuZori.asc\r\n\r\n\r\n"
                                           "Tmux Links BBS\r\n");
  EXPECT_EQ(game.Read("delay.dat"),
            "50,3\r\n20,40\r\n20,40\r\n20,40\r\n20,40\r\n20,40\r\n20,40\r\n20,40\r\n");

  // The door on node 2, from another directory: the drop file is found by setwick's path.
  GameDirectory elsewhere("tevoran-setwick-e2e-door");
  elsewhere.Write("tevoran2.cfg", game.Read("tevoran2.cfg"));
  TmuxSession door;
  const std::string ended = door.NewChannel("door-ended");
  ASSERT_TRUE(door.Start("cd " + elsewhere.Path() + " && " + kDoor +
                         " 2; echo $? > door-exit; tmux wait-for -S " + ended));
  ASSERT_TRUE(door.WaitForText(13, "Please select"));
  ASSERT_TRUE(door.SendKeys({"q"}));
  ASSERT_TRUE(door.SendKeys({"y"}));
  ASSERT_TRUE(door.WaitFor(ended));
  EXPECT_EQ(elsewhere.Read("door-exit"), "0\n");
}

TEST(SetwickE2e, WithoutATerminalItSaysSoAndWritesNothing) {
  if (!TmuxAvailable()) GTEST_SKIP() << "no tmux";
  GameDirectory game("tevoran-setwick-noterm");
  TmuxSession tmux;
  const std::string ended = tmux.NewChannel("setwick-ended");
  ASSERT_TRUE(tmux.Start("cd " + game.Path() + " && " + kSetwick +
                         " < /dev/null 2> err; echo $? > setwick-exit; tmux wait-for -S " + ended));
  ASSERT_TRUE(tmux.WaitFor(ended));
  EXPECT_NE(game.Read("setwick-exit"), "0\n");
  EXPECT_EQ(game.Read("err"),
            "setwick: the configuration utility needs a terminal to ask its questions on.\n");
  EXPECT_FALSE(game.Has("tevoran1.cfg"));
}

}  // namespace
