// The editor's drawing board on a real terminal (tmux): every drawing key and cursor key, as
// tmux, xterm and the Linux console send it, reaches the drawing loop, and the terminal shows
// what the drawing placed.
//
// The drawing board runs in the helper program editor_drawing_board (programs/), built beside
// the tests; it can be run by hand too.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "course/hole_file.h"
#include "editor/hole_drawing.h"
#include "screen/ansi_screen.h"
#include "tests/e2e/program_run.h"
#include "tests/e2e/tmux_util.h"
#include "tests/harness/game_directory.h"

namespace {

constexpr char kBorder = '\xb3';
constexpr uint8_t kGreenArea = 0x20;  // black on green
constexpr uint8_t kBorderLook = 0x0F;

// One key pressed, by its PC scan code, and where the cursor stands after it.
struct KeyStep {
  int scanCode;
  int col, row;
};

// Every drawing key along row 2, then every cursor key; the second Right is refused in
// column 49. The same steps for every terminal, whatever bytes it sends for them.
const KeyStep kSteps[] = {
    {59, 3, 2},   {60, 4, 2},   {61, 5, 2},   {62, 6, 2},   {63, 7, 2},   {64, 8, 2},
    {65, 9, 2},   {66, 10, 2},  {67, 11, 2},  {68, 12, 2},  {84, 13, 2},  {85, 14, 2},
    {86, 15, 2},  {87, 16, 2},  {88, 17, 2},  {89, 18, 2},  {90, 19, 2},  {91, 20, 2},
    {92, 23, 2},  {93, 24, 2},  {71, 2, 2},   {79, 49, 2},  {71, 2, 2},   {79, 49, 2},
    {80, 49, 3},  {75, 48, 3},  {72, 48, 2},  {77, 49, 2},  {77, 49, 2},  {81, 49, 19},
    {73, 49, 2},
};
constexpr int kRefusedStep = 28;
const char kCodesOfRow2[] = "GRWTSAWLDLDRDTDBHOT1GwWgGsSgWsSwGlLgSPSPSPT2GR\n";

// A terminal: the tmux key names or the bytes it sends for the steps, and for Escape.
struct TerminalKeys {
  const char* name;
  bool keyNames;
  std::vector<std::string> steps;
  std::string escape;
};

const TerminalKeys kTerminals[] = {
    {"Tmux", true,
     {"F1",    "F2",    "F3",    "F4",    "F5",    "F6",    "F7",    "F8",
      "F9",    "F10",   "S-F1",  "S-F2",  "S-F3",  "S-F4",  "S-F5",  "S-F6",
      "S-F7",  "S-F8",  "S-F9",  "S-F10", "Home",  "End",   "Home",  "End",
      "Down",  "Left",  "Up",    "Right", "Right", "NPage", "PPage"},
     "Escape"},
    // Home and End both ways: ESC [ H and ESC O H (application mode); Right once each way.
    {"Xterm", false,
     {"\x1bOP",     "\x1bOQ",     "\x1bOR",     "\x1bOS",     "\x1b[15~",   "\x1b[17~",
      "\x1b[18~",   "\x1b[19~",   "\x1b[20~",   "\x1b[21~",   "\x1b[1;2P",  "\x1b[1;2Q",
      "\x1b[1;2R",  "\x1b[1;2S",  "\x1b[15;2~", "\x1b[17;2~", "\x1b[18;2~", "\x1b[19;2~",
      "\x1b[20;2~", "\x1b[21;2~", "\x1b[H",     "\x1b[F",     "\x1bOH",     "\x1bOF",
      "\x1b[B",     "\x1b[D",     "\x1b[A",     "\x1b[C",     "\x1bOC",     "\x1b[6~",
      "\x1b[5~"},
     "\x1b"},
    {"LinuxConsole", false,
     {"\x1b[[A", "\x1b[[B", "\x1b[[C", "\x1b[[D", "\x1b[[E", "\x1b[17~", "\x1b[18~",
      "\x1b[19~", "\x1b[20~", "\x1b[21~", "\x1b[23~", "\x1b[24~", "\x1b[25~", "\x1b[26~",
      "\x1b[28~", "\x1b[29~", "\x1b[31~", "\x1b[32~", "\x1b[33~", "\x1b[34~", "\x1b[1~",
      "\x1b[4~",  "\x1b[1~",  "\x1b[4~",  "\x1b[B",   "\x1b[D",   "\x1b[A",   "\x1b[C",
      "\x1b[C",   "\x1b[6~",  "\x1b[5~"},
     "\x1b"},
};

void PrintTo(const TerminalKeys& c, std::ostream* os) { *os << c.name; }

class EditorKeysInTmux : public testing::TestWithParam<TerminalKeys> {
 protected:
  void SetUp() override {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_EQ(GetParam().steps.size(), std::size(kSteps));
    ready_ = tmux_.NewChannel("ready");
    ended_ = tmux_.NewChannel("ended");
    const std::string& directory = directory_.Path();
    const std::string command =
        "TEVORAN_EDITOR_DIR=" + directory + " TEVORAN_EDITOR_CHANNEL=" + ready_ +
        " LC_ALL=C.UTF-8 " + CommandLineOf(TEVORAN_DRAWING_BOARD) + "; echo $? > " + directory + "/status; tmux wait-for -S " + ended_ + "; read line";
    ASSERT_TRUE(tmux_.Start(command));
    ASSERT_TRUE(tmux_.WaitFor(ready_)) << "the drawing board was not drawn";
  }
  void TearDown() override { tmux_.Kill(); }

  bool Press(const std::string& key) {
    return GetParam().keyNames ? tmux_.SendKeys({key}) : tmux_.SendText(key);
  }
  std::string Cursor() { return tmux_.Query("#{cursor_x},#{cursor_y}"); }

  GameDirectory directory_{"tevoran-editor-keys"};
  TmuxSession tmux_;
  std::string ready_, ended_;
};

TEST_P(EditorKeysInTmux, EveryKeyReachesTheDrawing) {
  AnsiScreen model;
  model.Clear();
  for (int row = kFirstHoleRow; row <= kLastHoleRow; ++row) {
    model.WriteDirect(kFirstHoleCol, row, kGreenArea, std::string(kHoleColumns, ' '));
    model.WriteDirect(kLastHoleCol + 1, row, kBorderLook, std::string(1, kBorder));
  }
  int col = kFirstHoleCol, row = kFirstHoleRow;
  EXPECT_EQ(Cursor(), "1,1");  // (2, 2), counted from 0
  for (std::size_t i = 0; i < std::size(kSteps); ++i) {
    const KeyStep& step = kSteps[i];
    const std::string& key = GetParam().steps[i];
    SCOPED_TRACE(testing::PrintToString(key));
    ASSERT_TRUE(Press(key));
    ASSERT_TRUE(tmux_.WaitFor(ready_)) << "the key was not taken";
    if (i == kRefusedStep) {
      EXPECT_TRUE(tmux_.WaitFor(tmux_.BellChannel(), 10)) << "no refusal";
    }
    if (const FKeyRow* drawn = FindFKey(static_cast<uint8_t>(step.scanCode)))
      model.WriteDirect(col, row, static_cast<uint8_t>(drawn->Foreground | drawn->Background << 4),
                        drawn->Glyph);
    col = step.col;
    row = step.row;
    EXPECT_EQ(CompareWithModel(model, ParseCapture(tmux_.CaptureWithColours()), 3), "");
    EXPECT_EQ(Cursor(), std::to_string(col - 1) + "," + std::to_string(row - 1));
  }
  ASSERT_TRUE(Press(GetParam().escape));
  ASSERT_TRUE(tmux_.WaitFor(ended_)) << "Escape did not end the drawing";
  EXPECT_EQ(directory_.Read("status"), "0\n");
  EXPECT_EQ(directory_.Read("codes"), kCodesOfRow2);
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, EditorKeysInTmux, testing::ValuesIn(kTerminals),
    [](const testing::TestParamInfo<TerminalKeys>& info) { return std::string(info.param.name); });

}  // namespace
