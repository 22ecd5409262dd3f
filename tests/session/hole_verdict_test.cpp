// The saved hole's check in the editor's message box: after the save (and after the warning that
// callers cannot choose its course), the fewest strokes beside the par, or that the cup cannot
// be reached, then the count of rests inside a wall and of cells with no way to the cup with
// their first cells, one sentence a hold in the colours and for the time of the editor's other
// messages. The search leaves the drawing board, HoleMap and the game directory as they were.
#include <gtest/gtest.h>

#include <fcntl.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "course/hole_file.h"
#include "platform/text_file.h"
#include "tests/harness/editor_session.h"
#include "tests/harness/file_text.h"

namespace {

// Fixture holes, their first character on cell (2, 2), every other cell `fill`.
struct FixtureHole {
  std::vector<std::string_view> picture;
  std::string_view fill;
};
// The pad's middle, where the ball starts, is (5, 3); the cup is a stroke east of it.
const FixtureHole kStraightToTheCup{{"~~~~~~~~~", "~.PPP.O.~", "~~~~~~~~~"}, "WT"};
// A room cut out of solid wall: a ball turned in its corners steps into the wall and stays.
const FixtureHole kRoomInSolidWall{{"###########", "#.PPP..O..#", "#.........#"}, "WL"};
// A tunnel from the pad's island to one with no cup.
const FixtureHole kTunnelToNowhere{{"~~~~~~~~~~~~~~", "~.PPP.O.1..~~~", "~~~~~~~~~~~~~~",
                                    "~~~~~~~~~~~~~~", "~~~.2..~~~~~~~"},
                                   "WT"};
// The cup inside a block of wall two cells thick all round.
const FixtureHole kCupWalledIn{{"~~~~~~~~~~~~~~", "~.PPP........~", "~.......#####~",
                                "~.......#####~", "~.......##O##~", "~.......#####~",
                                "~.......#####~"},
                               "WT"};

std::string FixtureFile(const std::string& header, const FixtureHole& hole) {
  return HoleFileText(header, PictureCells(hole.picture), hole.fill);
}

struct Held {
  std::string text;  // row 22, columns 3-49, the padding taken off
  int fg = -1, bg = -1;
};

// Every message held on the message line during the pauses of 2500 ms.
void RecordHolds(EditorSession& editor, std::vector<Held>& holds) {
  editor.Platform().OnPause = [&editor, &holds](int ms) {
    if (ms != 2500) return;
    std::string text = editor.MessageLine(3, 47);
    text.erase(text.find_last_not_of(' ') + 1);
    holds.push_back({text, editor.Screen().Foreground(3, 22), editor.Screen().Background(3, 22)});
  };
}

// Hole 1 of `course` loaded from its fixture file, left with Esc and saved over itself with par
// `par`.
void SaveLoadedHole(EditorSession& editor, const std::string& course, const std::string& par) {
  editor.Keys("E").Keys(course + "\r").Keys("1\r").Keys(kEsc).Keys("Y");
  editor.Keys("Lakeside\r").Keys("1\r").Keys(par + "\r").Keys("Y").Keys("Y");
}

struct VerdictCase {
  const char* name;
  const FixtureHole* hole;
  std::string course;
  std::string par;
  std::vector<std::string> holds;  // in order
};

void PrintTo(const VerdictCase& test, std::ostream* out) { *out << test.name; }

class SavedHoleVerdict : public testing::TestWithParam<VerdictCase> {};

TEST_P(SavedHoleVerdict, HeldAfterTheSave) {
  const VerdictCase& test = GetParam();
  EditorSession editor;
  editor.LocalNode();
  if (test.course != "1") editor.WriteFile("course1.001", FixtureFile("Other:1:1:3", *test.hole));
  editor.WriteFile("course" + test.course + ".001",
                   FixtureFile("Lakeside:" + test.course + ":1:3", *test.hole));
  std::vector<Held> holds;
  RecordHolds(editor, holds);
  SaveLoadedHole(editor, test.course, test.par);
  editor.AtWait([&] {
    EXPECT_EQ(editor.MessageLine(2, kContinueLine.size()), kContinueLine);
    EXPECT_EQ(editor.MessageLine(49, 1), " ") << "the last hold blanked";
  });
  editor.Keys("E");
  EXPECT_TRUE(editor.Run().ended);
  std::vector<std::string> texts;
  for (const Held& held : holds) {
    texts.push_back(held.text);
    EXPECT_LE(held.text.size(), 47u);
    EXPECT_EQ(held.fg, kRed) << held.text;
    EXPECT_EQ(held.bg, kGrey) << held.text;
  }
  EXPECT_EQ(texts, test.holds);
}

INSTANTIATE_TEST_SUITE_P(
    Editor, SavedHoleVerdict,
    testing::Values(
        VerdictCase{"HoledInOne", &kStraightToTheCup, "1", "3",
                    {"Hole 1, par 3: fewest strokes 1."}},
        // The par as the header keeps it: its first two characters.
        VerdictCase{"ParOfThreeCharacters", &kStraightToTheCup, "1", "345",
                    {"Hole 1, par 34: fewest strokes 1."}},
        VerdictCase{"NoPar", &kStraightToTheCup, "1", "", {"Hole 1, par (none): fewest strokes 1."}},
        // After the course's own warning.
        VerdictCase{"CourseCallersCannotChoose", &kStraightToTheCup, "12", "3",
                    {"Callers cannot choose course 12: the door",
                     "offers courses 1 to 9, numbered without a gap.",
                     "Hole 1, par 3: fewest strokes 1."}},
        // Cells in reading order, as many as the box holds.
        VerdictCase{"RestsInsideAWallAndNoWayOut", &kRoomInSolidWall, "1", "3",
                    {"Hole 1, par 3: fewest strokes 1.",
                     "Rests inside a wall: 41 cells (12, 3) (2, 5)...",
                     "No way to the cup from: 34 cells (2, 7)...",
                     "See holewright --check 1 for every cell."}},
        VerdictCase{"NoWayFromTheTunnelsIsland", &kTunnelToNowhere, "1", "3",
                    {"Hole 1, par 3: fewest strokes 1.",
                     "No way to the cup from: 2 cells (5, 6) (8, 6)."}},
        VerdictCase{"CupWalledIn", &kCupWalledIn, "1", "3",
                    {"Hole 1, par 3: the cup cannot be reached.",
                     "No way to the cup from: 47 cells (3, 3)...",
                     "See holewright --check 1 for every cell."}}),
    [](const testing::TestParamInfo<VerdictCase>& info) { return std::string(info.param.name); });

// The hole's rows of the local screen: cells (2, 2) to (49, 19).
std::vector<std::string> HoleRows(const EditorSession& editor) {
  std::vector<std::string> rows;
  for (int row = kFirstHoleRow; row <= kLastHoleRow; ++row)
    rows.push_back(editor.Text(row, kFirstHoleCol, kHoleColumns));
  return rows;
}

std::vector<std::string> MapRows() {
  std::vector<std::string> rows;
  for (int row = kFirstHoleRow; row <= kLastHoleRow; ++row) {
    std::string codes;
    for (int col = kFirstHoleCol; col <= kLastHoleCol; ++col) codes += CellCode(col, row);
    rows.push_back(codes);
  }
  return rows;
}

// At the continue question the drawing board, HoleMap and the course's globals are the hole as
// saved, whatever the search loaded, and nothing of the search is on the disk; the next hole is
// drawn and saved as ever, and its own check follows.
TEST(SavedHoleVerdict, LeavesTheHoleTheScreenAndTheDirectoryAsTheyWere) {
  EditorSession editor;
  editor.LocalNode();
  const std::string file = FixtureFile("Lakeside:1:1:3", kRoomInSolidWall);
  editor.WriteFile("course1.001", file);
  std::vector<Held> holds;
  RecordHolds(editor, holds);
  std::vector<std::string> boardBefore, mapBefore;
  editor.Keys("E").Keys("1\r").Keys("1\r").Keys(kEsc);
  editor.AtWait([&] {
    boardBefore = HoleRows(editor);
    mapBefore = MapRows();
  });
  editor.Keys("Y").Keys("Lakeside\r").Keys("1\r").Keys("345\r").Keys("Y").Keys("Y");
  editor.AtWait([&] {
    EXPECT_EQ(HoleRows(editor), boardBefore);
    EXPECT_EQ(MapRows(), mapBefore);
    EXPECT_EQ(ParText, "345") << "as typed, not as the hole file's header keeps it";
    EXPECT_EQ(CourseName, "Lakeside");
    EXPECT_EQ(CourseNumber, "1");
    std::vector<std::string> files = FindFiles(editor.Directory(), "*");
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"Course1.dat", "Course1.lck", "DORINFO1.DEF",
                                        "course1.001", "tevoran1.cfg"}));
  });
  // The next hole: a new one of the same course, saved as hole 2.
  editor.Keys("C").Keys("N").Keys("1\r").Keys(kEsc).Keys("Y");
  editor.Keys("Lakeside\r").Keys("2\r").Keys("4\r").Keys("Y");
  editor.Keys("E");
  EXPECT_TRUE(editor.Run().ended);
  EXPECT_EQ(editor.ReadFile("course1.001"), FixtureFile("Lakeside:1:1:345", kRoomInSolidWall));
  EXPECT_EQ(editor.ReadFile("course1.002"), HoleFileText("Lakeside:1:2:4"));
  ASSERT_FALSE(holds.empty());
  EXPECT_EQ(holds.back().text, "See holewright --check 1 for every cell.");
  EXPECT_FALSE(editor.HasFile("hole.ans"));
}

}  // namespace

#ifndef _WIN32  // child processes and their limits; on Windows the jobs run in turn
// With no process to be had (here no descriptors left for the pipe a process would answer
// through), the search runs in the editor itself: the hole and its course globals
// come back as the sysop saved them.
TEST(SavedHoleVerdict, SearchedInTheEditorWhenNoProcessCanBeHad) {
  EditorSession editor;
  editor.LocalNode();
  editor.WriteFile("course1.001", FixtureFile("Lakeside:1:1:3", kRoomInSolidWall));
  editor.WriteFile("Course1.dat", "Lakeside\r\n");
  std::vector<Held> holds;
  RecordHolds(editor, holds);
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
  std::vector<std::string> mapBefore;
  editor.Keys("E").Keys("1\r").Keys("1\r").Keys(kEsc);
  editor.AtWait([&] {
    mapBefore = MapRows();
    // One descriptor left, the lowest free one: a file can be opened, a pipe (two) cannot.
    int free = 0, second = 0;
    for (int fd = 0; free < 2; ++fd)
      if (::fcntl(fd, F_GETFD) == -1 && ++free == 2) second = fd;
    rlimit one = before;
    one.rlim_cur = static_cast<rlim_t>(second);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &one), 0);
    int ends[2];
    EXPECT_EQ(::pipe(ends), -1);
  });
  editor.Keys("Y").Keys("Lakeside\r").Keys("1\r").Keys("345\r").Keys("Y").Keys("Y");
  editor.AtWait([&] {
    ::setrlimit(RLIMIT_NOFILE, &before);
    EXPECT_EQ(MapRows(), mapBefore);
    EXPECT_EQ(ParText, "345");
    EXPECT_EQ(CourseName, "Lakeside");
    EXPECT_FALSE(editor.HasFile("hole.ans"));
  });
  // The disk takes the next hole.
  editor.Keys("C").Keys("N").Keys("1\r").Keys(kEsc).Keys("Y");
  editor.Keys("Lakeside\r").Keys("2\r").Keys("4\r").Keys("Y");
  editor.Keys("E");
  EXPECT_TRUE(editor.Run().ended);
  ::setrlimit(RLIMIT_NOFILE, &before);
  EXPECT_EQ(editor.ReadFile("course1.002"), HoleFileText("Lakeside:1:2:4"));
  std::vector<std::string> texts;
  for (const Held& held : holds) texts.push_back(held.text);
  texts.resize(std::min<std::size_t>(texts.size(), 4));
  EXPECT_EQ(texts, (std::vector<std::string>{"Hole 1, par 34: fewest strokes 1.",
                                             "Rests inside a wall: 41 cells (12, 3) (2, 5)...",
                                             "No way to the cup from: 34 cells (2, 7)...",
                                             "See holewright --check 1 for every cell."}));
}
#endif
