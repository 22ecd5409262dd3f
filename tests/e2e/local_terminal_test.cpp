// The local terminal in a real terminal, without the door: a test card drawn through the Linux
// platform in tmux must show exactly what the console model holds, tmux's keys must arrive as
// PC keys, and every end must give the terminal back.
//
// The card is drawn by the helper program local_terminal_card (programs/), built beside the
// tests; it can be run by hand too.
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "screen/ansi_screen.h"
#include "tests/e2e/program_run.h"
#include "tests/e2e/terminal_card.h"
#include "tests/e2e/tmux_util.h"
#include "tests/harness/game_directory.h"

namespace {

class LocalTerminal : public testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    const std::string& directory = directory_.Path();
    drawn_ = session_.NewChannel("drawn");
    ended_ = session_.NewChannel("ended");
    // The shell notes the terminal's settings before and after, then writes a mark in the
    // terminal's colours as they were left.
    const std::string command =
        "stty -g > " + directory + "/before; TEVORAN_TERMINAL_DIR=" + directory +
        " TEVORAN_TERMINAL_CHANNEL=" + drawn_ + " LC_ALL=C.UTF-8 " +
        CommandLineOf(TEVORAN_TERMINAL_CARD) + "; echo $? > " + directory + "/status; stty -g > " +
        directory + "/after; printf X; tmux wait-for -S " + ended_ + "; read line";
    ASSERT_TRUE(session_.Start(command, TmuxSession::kWidth, height_));
    ASSERT_TRUE(session_.WaitFor(drawn_)) << "the card was not drawn";
  }

  void TearDown() override { session_.Kill(); }

  std::string Cursor() { return session_.Query("#{cursor_x},#{cursor_y}"); }
  static std::string CursorOf(const AnsiScreen& model) {
    return std::to_string(model.CursorCol() - 1) + "," + std::to_string(model.CursorRow() - 1);
  }

  // After the program's end: exit code 0, settings as they were, cursor visible, wrap on,
  // colours reset, the shell's output below the drawing.
  void ExpectTerminalGivenBack() {
    ASSERT_TRUE(session_.WaitFor(ended_)) << "the program did not end";
    EXPECT_EQ(directory_.Read("status"), "0\n");
    EXPECT_EQ(directory_.Read("after"), directory_.Read("before"));
    EXPECT_EQ(session_.Query("#{cursor_flag},#{wrap_flag}"), "1,1");
    const PaneScreen pane = ParseCapture(session_.CaptureWithColours());
    // The card's last row was 25: the mark went on the new line that scrolled in below it.
    EXPECT_EQ(pane.cells[24][0], (PaneCell{'X', -1, -1, false, false}));
    EXPECT_EQ(pane.cells[23][79].glyph, 0xFE);  // the last cell, moved up one row
  }

  int height_ = TmuxSession::kHeight;
  // Where the shell and the program leave their notes; first, so that it is removed last.
  GameDirectory directory_{"tevoran-terminal"};
  TmuxSession session_;
  std::string drawn_, ended_;
};

TEST_F(LocalTerminal, ShowsWhatTheModelHolds) {
  AnsiScreen model;
  DrawCardOn(model);
  EXPECT_EQ(CompareWithModel(model, ParseCapture(session_.CaptureWithColours())), "");
  EXPECT_EQ(Cursor(), CursorOf(model));
  session_.SendKeys({"q"});
  ExpectTerminalGivenBack();
}

TEST_F(LocalTerminal, KeysArriveAsPcKeys) {
  struct Key {
    const char* name;  // as tmux names it
    const char* codes;
  };
  const Key keys[] = {
      {"F1", "0 59 "},    {"F5", "0 63 "},     {"F10", "0 68 "},    {"S-F1", "0 84 "},
      {"S-F5", "0 88 "},  {"S-F10", "0 93 "},  {"Up", "0 72 "},     {"Down", "0 80 "},
      {"Left", "0 75 "},  {"Right", "0 77 "},  {"Home", "0 71 "},   {"End", "0 79 "},
      {"PPage", "0 73 "}, {"NPage", "0 81 "},  {"M-c", "0 46 "},    {"M-x", "0 45 "},
      {"Escape", "27 "},  {"Enter", "13 "},    {"BSpace", "8 "},    {"a", "97 "},
      {"Q", "81 "},       {"7", "55 "},
  };
  AnsiScreen model;
  DrawCardOn(model);
  for (const Key& key : keys) {
    ASSERT_TRUE(session_.SendKeys({key.name}));
    ASSERT_TRUE(session_.WaitFor(drawn_)) << key.name << " gave no key";
    model.Feed(KeyLine(key.codes));
    const std::string differences =
        CompareWithModel(model, ParseCapture(session_.CaptureWithColours()), 3);
    EXPECT_EQ(differences, "") << key.name << ": " << session_.CaptureText()[21];
    EXPECT_EQ(Cursor(), CursorOf(model)) << key.name;
  }
  session_.SendKeys({"q"});
  ExpectTerminalGivenBack();
}

// A Beep in local mode is a BEL in the console stream; a tone is the terminal's bell where the
// terminal has no console speaker (tmux has none).
TEST_F(LocalTerminal, BellsAndTonesRingTheTerminal) {
  EXPECT_EQ(session_.Query("#{window_bell_flag}"), "0");  // the card rang nothing
  ASSERT_TRUE(session_.SendKeys({"b"}));
  EXPECT_TRUE(session_.WaitFor(session_.BellChannel(), 10)) << "no bell for the stream's BEL";
  ASSERT_TRUE(session_.WaitFor(drawn_));
  EXPECT_EQ(session_.Query("#{window_bell_flag}"), "1");
  ASSERT_TRUE(session_.SendKeys({"t"}));
  ASSERT_TRUE(session_.WaitFor(drawn_));
  EXPECT_TRUE(session_.WaitFor(session_.BellChannel(), 10)) << "no bell for the tone";
  AnsiScreen model;
  DrawCardOn(model);  // a bell draws nothing
  EXPECT_EQ(CompareWithModel(model, ParseCapture(session_.CaptureWithColours())), "");
  session_.SendKeys({"q"});
  ExpectTerminalGivenBack();
}

TEST_F(LocalTerminal, HiddenCursorIsShownAgainAtTheEnd) {
  ASSERT_TRUE(session_.SendKeys({"h"}));
  ASSERT_TRUE(session_.WaitFor(drawn_));
  EXPECT_EQ(session_.Query("#{cursor_flag}"), "0");
  const pid_t pid = std::atoi(directory_.Read("pid").c_str());
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  ExpectTerminalGivenBack();
}

// On 80x24 the terminal shows rows 1-24 of the screen, row 25 nowhere; the sysop is told on the
// window's title and, after the end, on a line below the drawing.
class LocalTerminalSmall : public LocalTerminal {
 protected:
  void SetUp() override {
    height_ = 24;
    LocalTerminal::SetUp();
  }
};

TEST_F(LocalTerminalSmall, ShowsWhatFitsAndTellsTheSysop) {
  AnsiScreen model;
  DrawCardOn(model);
  const PaneScreen pane = ParseCapture(session_.CaptureWithColours());
  EXPECT_EQ(CompareWithModel(model, pane, 20, 24), "");
  const std::string note = "Tevoran wants an 80x25 terminal; this one is 80x24.";
  EXPECT_EQ(session_.Query("#{pane_title}"), note);
  EXPECT_EQ(Cursor(), CursorOf(model));  // the card's cursor is on row 20
  session_.SendKeys({"q"});
  ASSERT_TRUE(session_.WaitFor(ended_)) << "the program did not end";
  EXPECT_EQ(directory_.Read("status"), "0\n");
  EXPECT_EQ(directory_.Read("after"), directory_.Read("before"));
  EXPECT_EQ(session_.Query("#{cursor_flag},#{wrap_flag}"), "1,1");
  EXPECT_NE(session_.Query("#{pane_title}"), note);  // the title as it was
  // The last row drawn on this terminal is the card's row 18 (its row 25 was not drawn): the
  // note follows on the next line, then the shell's mark.
  const std::vector<std::string> lines = session_.CaptureText();
  ASSERT_EQ(lines.size(), 24u);
  EXPECT_EQ(lines[18], note + std::string(80 - note.size(), ' '));
  EXPECT_EQ(lines[19].substr(0, 2), "X ");
}

// SIGTERM and SIGINT end the program; so does SIGHUP while no serial device is open.
class LocalTerminalSignal : public LocalTerminal, public testing::WithParamInterface<int> {};

TEST_P(LocalTerminalSignal, EndsTheProgramAndGivesTheTerminalBack) {
  const pid_t pid = std::atoi(directory_.Read("pid").c_str());
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, GetParam()), 0);
  ExpectTerminalGivenBack();
}

INSTANTIATE_TEST_SUITE_P(Signals, LocalTerminalSignal, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(sigabbrev_np(info.param));
                         });

}  // namespace
