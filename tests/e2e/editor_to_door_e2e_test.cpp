// A hole drawn in the built course editor and played in the built door, both in a real terminal
// (tmux): the sysop draws a pad, the cup and a wall behind it with the function keys, saves the
// hole, and a caller at the console plays it. The door must show the hole cell for cell as the
// editor drew it, and the ball must drop into the cup where it was drawn.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/e2e/caller_script.h"
#include "tests/e2e/door_process.h"
#include "tests/e2e/sysop_and_caller.h"
#include "tests/e2e/tmux_util.h"
#include "tests/harness/door_session.h"
#include "tests/harness/game_directory.h"

namespace {

constexpr int kPadCol = 10, kPadRow = 10;  // the pad's first cell; the ball starts one further
constexpr int kCupCol = 20;                // on the pad's row, a wall of two cells behind it

void Press(TmuxSession& tmux, const std::string& key, int times = 1) {
  for (int i = 0; i < times; ++i) ASSERT_TRUE(tmux.SendKeys({key}));
}

// The drawing area as the terminal shows it: glyph and background of every cell (a space's
// foreground is not seen, and the two programs choose it differently).
struct AreaCell {
  int glyph, foreground, background;
  bool operator==(const AreaCell&) const = default;
};
std::vector<AreaCell> DrawingArea(TmuxSession& tmux) {
  const PaneScreen pane = ParseCapture(tmux.CaptureWithColours());
  std::vector<AreaCell> area;
  for (int row = 2; row <= 19; ++row)
    for (int col = 2; col <= 49; ++col) {
      const PaneCell& cell = pane.cells[row - 1][col - 1];
      area.push_back({cell.glyph, cell.glyph == ' ' ? 0 : cell.foreground, cell.background});
    }
  return area;
}
AreaCell& At(std::vector<AreaCell>& area, int col, int row) {
  return area[(row - 2) * 48 + (col - 2)];
}

std::string Repeated(const std::string& text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

// The sysop draws course 1, hole 1 in the editor on node 1 and saves it as "Tmuxway", par 3:
// the pad at kPadCol, the cup at kCupCol, a wall behind it. `drawn` is the drawing area as the
// editor showed it before saving.
void DrawAndSaveTheHole(const GameDirectory& game, std::vector<AreaCell>& drawn) {
  TmuxSession editor;
  const std::string ended = editor.StartIn(game.Path(), kEditor + " 1", "editor-exit");
  ASSERT_FALSE(ended.empty());
  ASSERT_TRUE(editor.WaitForText(22, "Load (E)xisting"));
  Press(editor, "n");
  ASSERT_TRUE(editor.WaitForText(22, "Please select New Course Number"));
  ASSERT_TRUE(editor.SendText("1"));
  Press(editor, "Enter");
  ASSERT_TRUE(editor.WaitForText(22, "Press [Esc] when Done"));
  Press(editor, "Down", kPadRow - 2);
  Press(editor, "Right", kPadCol - 2);
  Press(editor, "S-F9");                       // the pad, columns 10-12
  Press(editor, "Right", kCupCol - kPadCol - 3);
  Press(editor, "F9");                         // the cup
  Press(editor, "F4", 2);                      // the wall behind it
  ASSERT_TRUE(editor.WaitForText(kPadRow, "O"));
  drawn = DrawingArea(editor);
  Press(editor, "Escape");
  ASSERT_TRUE(editor.WaitForText(22, "Save This Hole?"));
  Press(editor, "y");
  ASSERT_TRUE(editor.WaitForText(22, "Enter Course Name:"));
  ASSERT_TRUE(editor.SendText("tmuxway"));
  Press(editor, "Enter");
  ASSERT_TRUE(editor.WaitForText(22, "Enter Hole Number:"));
  ASSERT_TRUE(editor.SendText("1"));
  Press(editor, "Enter");
  ASSERT_TRUE(editor.WaitForText(22, "Please Enter PAR"));
  ASSERT_TRUE(editor.SendText("3"));
  Press(editor, "Enter");
  ASSERT_TRUE(editor.WaitForText(22, "Tmuxway -> Hole #: 1"));
  Press(editor, "y");
  ASSERT_TRUE(editor.WaitForText(22, "reate/Modify another Hole"));
  // The questions' line and the legend's bottom border below it as the picture draws them, and
  // the saved course in the title box.
  const std::vector<std::string> rows = editor.CaptureText();
  ASSERT_GE(rows.size(), 23u);
  const std::string messageRow = "\u2502 (C)reate/Modify another Hole or (E)xit [C/E]   \u2502\u2514" +
                                 Repeated("\u2500", 27) + "\u2518";
  EXPECT_EQ(rows[21].substr(0, messageRow.size()), messageRow);
  EXPECT_NE(rows[2].find("\u2502 Course: Tmuxway           \u2502"), std::string::npos);
  EXPECT_NE(rows[3].find("Hole #: 1     Par: 3"), std::string::npos);
  Press(editor, "e");
  ASSERT_TRUE(editor.WaitFor(ended));
  EXPECT_EQ(game.Read("editor-exit"), "0\n");
}

void WriteLocalLogin(const GameDirectory& game) {
  game.Write("tevoran1.cfg", NodeConfigText("1", "DORINFO1.DEF", "Editor Test BBS"));
  game.Write("DORINFO1.DEF", "EDITOR BBS\r\nSYS\r\nOP\r\nCOM0\r\n0 BAUD,N,8,1\r\n0\r\nDora\r\n"
                             "Designer\r\nTOWN\r\n1\r\n10\r\n60\r\n");
}

TEST(EditorToDoor, AHoleDrawnAndSavedIsPlayedAsDrawn) {
  if (!TmuxAvailable()) GTEST_SKIP() << "no tmux";
  GameDirectory game("tevoran-editor-door-e2e");
  WriteLocalLogin(game);
  std::vector<AreaCell> drawn;
  ASSERT_NO_FATAL_FAILURE(DrawAndSaveTheHole(game, drawn));
  EXPECT_EQ(At(drawn, kCupCol, kPadRow).glyph, 'O');
  EXPECT_EQ(At(drawn, kPadCol, kPadRow).background, 0);       // the pad is black
  EXPECT_EQ(At(drawn, kCupCol + 1, kPadRow).background, 7);   // the wall grey
  EXPECT_EQ(game.Read("Course1.dat"), "Tmuxway\r\n");
  ASSERT_TRUE(game.Has("course1.001"));

  // A caller at the console plays it: the hole as drawn, then weak strokes east until the ball
  // drops; course 1 has no hole 2, so the door ends there with its missing-hole message.
  TmuxSession door;
  const std::string ended = door.StartIn(game.Path(), kDoorCommand + " 1", "door-exit");
  ASSERT_FALSE(ended.empty());
  ASSERT_TRUE(door.WaitForText(13, "Please select"));
  Press(door, "p");
  ASSERT_TRUE(door.WaitForText(6, "1 Tmuxway"));
  Press(door, "1");
  ASSERT_TRUE(door.WaitForText(16, "Current Stroke: 1"));
  std::vector<AreaCell> played = DrawingArea(door);
  const AreaCell ball = At(played, kPadCol + 1, kPadRow);
  EXPECT_EQ(ball.glyph, 'o');
  At(played, kPadCol + 1, kPadRow) = At(drawn, kPadCol + 1, kPadRow);
  for (int row = 2; row <= 19; ++row)
    for (int col = 2; col <= 49; ++col)
      EXPECT_EQ(At(played, col, row), At(drawn, col, row)) << "cell " << col << "," << row;

  // After each stroke, the next one's count or, once the ball has dropped (the cup message is
  // held first), hole 2's missing-hole message.
  auto nextStrokeOrDrop = [&](int stroke) {
    const std::string next = "Current Stroke: " + std::to_string(stroke + 1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      const std::vector<std::string> rows = door.CaptureText();
      if (rows.size() < 16) continue;
      if (rows[0].find("Hole# 2 missing!") != std::string::npos) return 'd';
      if (rows[15].find(next) != std::string::npos) return 'n';
    }
    return '?';
  };
  bool dropped = false;
  for (int stroke = 1; stroke <= 9 && !dropped; ++stroke) {
    // East, and the bar stopped at once: the second space waits for the bar's first steps.
    ASSERT_TRUE(door.SendKeys({"6", "Space", "Space"}));
    const char outcome = nextStrokeOrDrop(stroke);
    ASSERT_NE(outcome, '?') << "stroke " << stroke;
    dropped = outcome == 'd';
  }
  EXPECT_TRUE(dropped) << "the ball never dropped into the cup drawn at " << kCupCol;
  ASSERT_TRUE(door.WaitFor(ended));
  EXPECT_EQ(game.Read("door-exit"), "0\n");
}

// The same hole played by a caller on COM1 while the door runs on the sysop's terminal: both
// screens alike at every key wait, down to the ball dropping and hole 2's missing-hole message.
TEST(EditorToDoor, AHoleDrawnAndSavedLooksTheSameToTheSysopAndTheCaller) {
  if (!TmuxAvailable()) GTEST_SKIP() << "no tmux";
  GameDirectory game("tevoran-editor-caller-e2e");
  WriteRemoteCaller(game, "Dora", "Designer");
  std::vector<AreaCell> drawn;
  ASSERT_NO_FATAL_FAILURE(DrawAndSaveTheHole(game, drawn));

  SysopAndCaller door(game);
  ASSERT_TRUE(door.Start());
  door.AtKeyWait("main menu");
  door.Press("p");
  door.AtKeyWait("course selection");
  EXPECT_EQ(door.CallerScreen().Text(17, 6, 9), "1 Tmuxway");
  door.Press("1");
  const RoundPlayed round = PlayRound(door, 1);
  EXPECT_FALSE(round.failed);
  ASSERT_TRUE(round.ended);
  EXPECT_EQ(round.holes, 1);
  EXPECT_LT(round.strokes, 10);  // dropped before the stroke limit
  EXPECT_EQ(door.ExitStatus(), 0);
  EXPECT_EQ(door.Caller().Count("Hole# 2 missing!"), 1);  // before the closing clear
}

}  // namespace
