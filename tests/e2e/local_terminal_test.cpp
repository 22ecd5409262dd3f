// The local terminal in a real terminal, without the door: a test card drawn through the Linux
// platform in tmux must show exactly what the console model holds, tmux's keys must arrive as
// PC keys, and every end must give the terminal back.
//
// By hand, in an 80x25 terminal (in tmux: escape-time 0, status off):
//   e2e_tests --gtest_also_run_disabled_tests --gtest_filter=LocalTerminalCard.DISABLED_Run
// shows the card and the codes of the keys pressed on row 22; b rings a bell through the
// console stream, t plays a tone, h hides the cursor; q ends it.
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "screen/ansi_screen.h"
#include "platform/linux/linux_platform.h"
#include "platform/platform.h"
#include "tests/e2e/tmux_util.h"
#include "tests/harness/game_directory.h"

namespace {

// One drawing step of the card: console stream text, or direct output at (col, row).
struct CardStep {
  bool direct;
  int col, row;
  uint8_t attribute;
  std::string text;
};

std::vector<CardStep> Card() {
  std::vector<CardStep> steps;
  steps.push_back({false, 0, 0, 0,
                   "\x1b[0m\x1b[2J\x1b[1;37mLocal terminal check\x1b[0m: PC colours, glyphs, "
                   "the last cell"});
  // Rows 3-10: one row per background, the 16 foregrounds on it.
  for (int background = 0; background < 8; ++background) {
    steps.push_back({false, 0, 0, 0, "\x1b[" + std::to_string(3 + background) + ";1H"});
    for (int foreground = 0; foreground < 16; ++foreground) {
      steps.push_back({false, 0, 0, 0,
                       std::string("\x1b[0;") + (foreground >= 8 ? "1;" : "") +
                           std::to_string(30 + foreground % 8) + ";" +
                           std::to_string(40 + background) + "m Ab"});
    }
  }
  steps.push_back(
      {false, 0, 0, 0,
       "\x1b[0m\x1b[12;1H\xc9\xcd\xcd\xbb \xda\xc4\xbf \xb0\xb1\xb2\xdb\xdc\xdd\xde\xdf "
       "\xfe \x10\x11\x15\x1e\x1f \x01\x02\x03\x7f\xe0\xe3\xf8"
       "\x1b[13;1H\xc8\xcd\xcd\xbc \xc0\xc4\xd9 \x1b[5;1;33;41m blinking \x1b[0m"});
  // Every byte as a glyph, four rows of 64.
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
  for (int row = 0; row < 4; ++row)
    steps.push_back({true, 1, 15 + row, 0x1F, all.substr(row * 64, 64)});
  // The status bar's corner: the last cell of the screen.
  steps.push_back({true, 61, 25, 0x1E, "Time left: 59 min  \xfe"});
  steps.push_back({false, 0, 0, 0, "\x1b[20;33H"});
  return steps;
}

void DrawCardOn(AnsiScreen& model) {
  for (const CardStep& step : Card()) {
    if (step.direct) {
      model.WriteDirect(step.col, step.row, step.attribute, step.text);
    } else {
      model.Feed(step.text);
    }
  }
}

std::string KeyLine(const std::string& keys) { return "\x1b[22;1H\x1b[0mkeys: " + keys + "\x1b[K"; }

const char* Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Tells the test outside that the picture is complete.
void Signal() {
  const std::string channel = Environment("TEVORAN_TERMINAL_CHANNEL");
  if (!channel.empty()) RunProgram({"tmux", "wait-for", "-S", channel});
}

int CardProgram(int, char**) {
  const std::string directory = Environment("TEVORAN_TERMINAL_DIR");
  if (!directory.empty()) std::ofstream(directory + "/pid") << getpid() << "\n";
  for (const CardStep& step : Card()) {
    if (step.direct) {
      LocalWrite(step.col, step.row, step.attribute & 0x0F, step.attribute >> 4, step.text);
    } else {
      ConsoleWrite(step.text);
    }
  }
  Signal();
  for (;;) {
    WaitForInput(1000);
    std::string keys;
    while (LocalKeyPressed()) keys += std::to_string(NextLocalKeyByte()) + " ";
    if (keys.empty()) continue;
    if (keys == "113 ") return 0;  // q
    if (keys == "98 ") {  // b
      ConsoleWrite("\a");
    } else if (keys == "116 ") {  // t
      Tone(440, 50);
    } else if (keys == "104 ") {  // h
      LocalShowCursor(false);
    } else {
      ConsoleWrite(KeyLine(keys));
    }
    Signal();
  }
}

// Run inside the terminal by the tests below (or by hand): draws the card, never returns.
TEST(LocalTerminalCard, DISABLED_Run) { RunWithLinuxPlatform(CardProgram, 0, nullptr); }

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
        " TEVORAN_TERMINAL_CHANNEL=" + drawn_ + " LC_ALL=C.UTF-8 " + ThisProgram() +
        " --gtest_also_run_disabled_tests --gtest_filter=LocalTerminalCard.DISABLED_Run"
        "; echo $? > " + directory + "/status; stty -g > " +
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
