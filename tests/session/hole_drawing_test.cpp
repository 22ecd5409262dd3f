// The editor's drawing board on the test platform: the cursor keys and their borders, the twenty
// drawing keys with their codes, glyphs and colours, the pad, the repeating ordinary key, Esc,
// and a stored hole shown as the game shows it and kept for the drawing.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "course/hole_file.h"
#include "editor/edited_hole.h"
#include "editor/hole_drawing.h"
#include "platform/platform.h"
#include "tests/harness/file_text.h"
#include "tests/harness/program_session.h"

namespace {

std::string TwoByte(int scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }
std::string F(int n) { return TwoByte(58 + n); }
std::string ShiftF(int n) { return TwoByte(83 + n); }
const std::string kUp = TwoByte(72), kDown = TwoByte(80), kLeft = TwoByte(75),
                  kRight = TwoByte(77), kHome = TwoByte(71), kEnd = TwoByte(79),
                  kPgUp = TwoByte(73), kPgDn = TwoByte(81);
const std::string kEsc = "\x1b";
const ToneRecord kRefusal{175, 150};

// The frame's right border, which no key may draw over.
constexpr char kBorder = '\xb3';

// The editor as the main loop runs a hole: the drawing area green, the frame's right border,
// then the stored hole of course argv[1], hole argv[2] when given (ExistingHole) or a new one;
// PrepareHoleMap, DrawHole, and the end. With one argument, a second new hole follows. A stored
// hole that cannot be read ends with code 3.
int DrawingEntry(int argc, char** argv) {
  for (int row = kFirstHoleRow; row <= kLastHoleRow; ++row) {
    LocalWrite(kFirstHoleCol, row, 0, 2, std::string(kHoleColumns, ' '));
    LocalWrite(kLastHoleCol + 1, row, 15, 0, std::string(1, kBorder));
  }
  if (argc > 2) {
    ExistingHole = true;
    CourseNumber = argv[1];
    HoleNumberText = argv[2];
    if (!ShowStoredHole(CourseNumber, HoleNumberText)) EndProgram(3);
  }
  PrepareHoleMap();
  DrawHole();
  if (argc == 2) {  // a second new hole in the same run
    PrepareHoleMap();
    DrawHole();
  }
  EndProgram(0);
}

class HoleDrawing : public ::testing::Test {
 public:
  SessionResult Run(std::vector<std::string> arguments = {}) {
    return session.RunEntry(DrawingEntry, std::move(arguments));
  }
  // Checks, at the next wait, that the cursor stands at (col, row).
  HoleDrawing& CursorAt(int col, int row) {
    session.AtWait([this, col, row] {
      EXPECT_EQ((CellPosition{session.Screen().CursorCol(), session.Screen().CursorRow()}),
                (CellPosition{col, row}));
    });
    return *this;
  }
  HoleDrawing& Keys(const std::string& keys) {
    session.Keys(keys);
    return *this;
  }
  int Refusals() {
    int count = 0;
    for (const ToneRecord& tone : session.Platform().Tones()) count += tone == kRefusal;
    return count;
  }
  void ExpectCell(int col, int row, std::string_view code, char glyph, int fg, int bg) {
    SCOPED_TRACE(std::to_string(col) + "," + std::to_string(row) + " " + std::string(code));
    EXPECT_EQ(CellCode(col, row), code);
    EXPECT_EQ(session.Screen().At(col, row).glyph, static_cast<uint8_t>(glyph));
    EXPECT_EQ(session.Screen().Foreground(col, row), fg);
    EXPECT_EQ(session.Screen().Background(col, row), bg);
  }
  void ExpectGrass(int col, int row) { ExpectCell(col, row, "GR", ' ', 0, 2); }
  // Cells of HoleMap that are not "GR".
  std::vector<std::string> Drawn() {
    std::vector<std::string> cells;
    for (int row = kFirstHoleRow; row <= kLastHoleRow; ++row)
      for (int col = kFirstHoleCol; col <= kLastHoleCol; ++col)
        if (CellCode(col, row) != "GR")
          cells.push_back(std::to_string(col) + "," + std::to_string(row) + " " +
                          std::string(CellCode(col, row)));
    return cells;
  }

  ProgramSession session{"holewright"};
};

TEST_F(HoleDrawing, ANewHoleIsAllGrassAndEscEndsAtOnce) {
  CursorAt(2, 2).Keys(kEsc);
  const SessionResult result = Run();
  EXPECT_TRUE(result.ended);
  EXPECT_EQ(Drawn(), std::vector<std::string>{});
  EXPECT_EQ(Refusals(), 0);
}

std::string Times(int count, const std::string& key) {
  std::string keys;
  for (int i = 0; i < count; ++i) keys += key;
  return keys;
}

// From the start at (2, 2) to (col, row) with the arrows.
std::string MoveTo(int col, int row) { return Times(row - 2, kDown) + Times(col - 2, kRight); }

TEST_F(HoleDrawing, F2ThreeTimesLaysWaterInARun) {
  Keys(MoveTo(10, 5)).CursorAt(10, 5).Keys(F(2) + F(2) + F(2)).CursorAt(13, 5).Keys(kEsc);
  EXPECT_TRUE(Run().ended);
  for (int col = 10; col <= 12; ++col) ExpectCell(col, 5, "WT", ' ', 0, 1);
  ExpectGrass(9, 5);
  ExpectGrass(13, 5);
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"10,5 WT", "11,5 WT", "12,5 WT"}));
  EXPECT_EQ(Refusals(), 0);
}

TEST_F(HoleDrawing, AfterColumn49OnlyLeftGoesOn) {
  Keys(kEnd + F(1)).CursorAt(50, 2);
  session.AtWait([&] { EXPECT_EQ(Refusals(), 0); });
  Keys(F(3)).CursorAt(50, 2);  // nothing placed in the border column
  session.AtWait([&] { EXPECT_EQ(Refusals(), 1); });
  Keys(kRight).CursorAt(50, 2);
  session.AtWait([&] { EXPECT_EQ(Refusals(), 2); });
  Keys(kLeft).CursorAt(49, 2).Keys(kRight).CursorAt(49, 2).Keys(kEsc);
  EXPECT_TRUE(Run().ended);
  EXPECT_EQ(Refusals(), 3);
  ExpectGrass(49, 2);
  EXPECT_EQ(session.Screen().At(50, 2).glyph, static_cast<uint8_t>(kBorder));
  EXPECT_EQ(Drawn(), std::vector<std::string>{});
}

TEST_F(HoleDrawing, TheBordersRefuseTheArrows) {
  Keys(kUp + kLeft).CursorAt(2, 2);
  session.AtWait([&] { EXPECT_EQ(Refusals(), 2); });
  Keys(kPgDn + kDown).CursorAt(2, 19);
  session.AtWait([&] { EXPECT_EQ(Refusals(), 3); });
  Keys(kEnd + kRight).CursorAt(49, 19);
  session.AtWait([&] { EXPECT_EQ(Refusals(), 4); });
  Keys(kPgUp).CursorAt(49, 2).Keys(kHome).CursorAt(2, 2).Keys(kEsc);
  EXPECT_TRUE(Run().ended);
  EXPECT_EQ(Refusals(), 4);
}

TEST_F(HoleDrawing, PgDnThenEndIsTheLastCell) {
  Keys(MoveTo(20, 7) + kPgDn).CursorAt(20, 19).Keys(kEnd).CursorAt(49, 19).Keys(kEsc);
  EXPECT_TRUE(Run().ended);
  EXPECT_EQ(Refusals(), 0);
}

TEST_F(HoleDrawing, ThePadFitsFromColumn47AndNotFrom48) {
  Keys(MoveTo(47, 6) + ShiftF(9)).CursorAt(50, 6);
  Keys(kPgUp + kHome + MoveTo(48, 2) + ShiftF(9)).CursorAt(48, 2).Keys(kEsc);
  EXPECT_TRUE(Run().ended);
  EXPECT_EQ(Refusals(), 1);
  for (int col = 47; col <= 49; ++col) ExpectCell(col, 6, "SP", ' ', 15, 0);
  ExpectGrass(48, 2);
  ExpectGrass(49, 2);
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"47,6 SP", "48,6 SP", "49,6 SP"}));
}

TEST_F(HoleDrawing, AnOrdinaryKeyRepeatsTheLastTwoByteKey) {
  Keys(" x").CursorAt(2, 2);  // before any two-byte key: nothing
  Keys(MoveTo(5, 3) + F(5) + "   ").CursorAt(9, 3);
  Keys(kRight + " a" + "\r").CursorAt(13, 3);
  Keys(kDown + " ").CursorAt(13, 5).Keys(kEsc);
  EXPECT_TRUE(Run().ended);
  for (int col = 5; col <= 8; ++col) ExpectCell(col, 3, "DL", '\x11', 0, 2);
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"5,3 DL", "6,3 DL", "7,3 DL", "8,3 DL"}));
  EXPECT_EQ(Refusals(), 0);
}

TEST_F(HoleDrawing, EscRightAfterADrawingKeyPlacesNothingMore) {
  Keys(MoveTo(4, 4) + ShiftF(10) + kEsc + F(1) + " ");
  const SessionResult result = Run();
  EXPECT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(Drawn(), std::vector<std::string>{"4,4 T2"});
  EXPECT_EQ(session.Screen().CursorCol(), 5);
}

TEST_F(HoleDrawing, TheLastTwoByteKeyStaysForTheNextHole) {
  Keys(MoveTo(6, 6) + F(2)).Keys(kEsc);
  Keys(" ").CursorAt(3, 2).Keys(kEsc);
  EXPECT_TRUE(Run({"again"}).ended);
  EXPECT_EQ(Drawn(), std::vector<std::string>{"2,2 WT"});  // the second hole starts all grass
  ExpectCell(2, 2, "WT", ' ', 0, 1);
}

// Every drawing key with what it must place: the code, the code page 437 glyph, the editor's
// colours (a cell's look as the game gives it).
struct DrawingKey {
  std::string keys;
  std::string_view code;
  char glyph;
  int fg, bg;
};

const DrawingKey kDrawingKeys[] = {
    {F(1), "GR", ' ', 0, 2},          {F(2), "WT", ' ', 0, 1},
    {F(3), "SA", ' ', 0, 6},          {F(4), "WL", ' ', 0, 7},
    {F(5), "DL", '\x11', 0, 2},       {F(6), "DR", '\x10', 0, 2},
    {F(7), "DT", '\x1e', 0, 2},       {F(8), "DB", '\x1f', 0, 2},
    {F(9), "HO", 'O', 0, 2},          {F(10), "T1", '\x15', 10, 2},
    {ShiftF(1), "Gw", '\xdc', 1, 2},  {ShiftF(2), "Wg", '\xdf', 1, 2},
    {ShiftF(3), "Gs", '\xdc', 6, 2},  {ShiftF(4), "Sg", '\xdf', 6, 2},
    {ShiftF(5), "Ws", '\xdc', 6, 1},  {ShiftF(6), "Sw", '\xdf', 6, 1},
    {ShiftF(7), "Gl", '\xdc', 7, 2},  {ShiftF(8), "Lg", '\xdf', 7, 2},
    {ShiftF(9), "SP", ' ', 15, 0},    {ShiftF(10), "T2", '\x15', 0, 2},
};

// F1-F10 down column 2 of rows 2-11, the shifted keys down column 20: a key that placed into a
// neighbour's cell would show. Sand goes first where F1 places its grass.
TEST_F(HoleDrawing, EveryDrawingKeyPlacesItsCodeInItsLook) {
  auto placeAt = [](int index) { return CellPosition{index < 10 ? 2 : 20, 2 + index % 10}; };
  Keys(F(3));
  for (int i = 0; i < 20; ++i) {
    const CellPosition cell = placeAt(i);
    Keys(kPgUp + kHome + MoveTo(cell.col, cell.row) + kDrawingKeys[i].keys);
  }
  Keys(kEsc);
  EXPECT_TRUE(Run().ended);
  for (int i = 0; i < 20; ++i) {
    const DrawingKey& key = kDrawingKeys[i];
    const CellPosition cell = placeAt(i);
    const int width = key.code == "SP" ? 3 : 1;
    for (int col = cell.col; col < cell.col + width; ++col)
      ExpectCell(col, cell.row, key.code, key.glyph, key.fg, key.bg);
    ExpectGrass(cell.col + width, cell.row);
    if (cell.col > 2) ExpectGrass(cell.col - 1, cell.row);
  }
  EXPECT_EQ(Refusals(), 0);
  EXPECT_EQ(Drawn().size(), 19u + 2u);  // the 19 keys other than F1, the pad two cells more
}

// Every code's look in the editor's colours, independent of the table under test; "SP" is the
// black pad.
struct Look {
  char picture;
  char glyph;
  int fg, bg;
};
const Look kLooks[] = {
    {'.', ' ', 0, 2},   {'~', ' ', 0, 1},   {':', ' ', 0, 6},   {'#', ' ', 0, 7},
    {'<', '\x11', 0, 2}, {'>', '\x10', 0, 2}, {'^', '\x1e', 0, 2}, {'v', '\x1f', 0, 2},
    {'O', 'O', 0, 2},   {'1', '\x15', 10, 2}, {'w', '\xdc', 1, 2}, {'W', '\xdf', 1, 2},
    {'s', '\xdc', 6, 2}, {'S', '\xdf', 6, 2}, {'y', '\xdc', 6, 1}, {'Y', '\xdf', 6, 1},
    {'l', '\xdc', 7, 2}, {'L', '\xdf', 7, 2}, {'P', ' ', 15, 0},  {'2', '\x15', 0, 2},
};

const char* const kStoredHole[] = {
    "~:#<>^vO1wWsSyYlL2",
    "",
    "......PPP...?..###",
};

std::string StoredHoleFile(const std::string& header) {
  return HoleFileText(header, PictureCells({kStoredHole[0], kStoredHole[1], kStoredHole[2]}));
}

TEST_F(HoleDrawing, AStoredHoleShowsAsTheGameShowsIt) {
  session.WriteFile("course4.002", StoredHoleFile("Harbour:4:2:3"));
  Keys(kEsc);
  EXPECT_TRUE(Run({"4", "2"}).ended);
  auto lookOf = [](char picture) {
    for (const Look& look : kLooks)
      if (look.picture == picture) return look;
    ADD_FAILURE() << picture;
    return Look{};
  };
  const std::string top = kStoredHole[0];
  for (std::size_t i = 0; i < top.size(); ++i) {
    const Look look = lookOf(top[i]);
    ExpectCell(2 + static_cast<int>(i), 2, FixtureCode(top[i]), look.glyph, look.fg, look.bg);
  }
  for (int col = 8; col <= 10; ++col) ExpectCell(col, 4, "SP", ' ', 15, 0);
  // A code without a look is drawn as nothing: the green the area had stays, the code is kept.
  ExpectCell(14, 4, "ZZ", ' ', 0, 2);
  ExpectGrass(49, 19);
  EXPECT_EQ(CourseName, "Harbour");
  EXPECT_EQ(CourseNumber, "4");
  EXPECT_EQ(ParText, "3");
}

// The header's course number is put in force only when it is one the editor accepts; whatever
// the header says, the hole drawn is the one read while it was shown.
struct HeaderCase {
  const char* name;
  std::string header;
  std::string courseNumber, courseName, par;
};

void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

class StoredHeader : public HoleDrawing, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(StoredHeader, TheHoleShownIsTheHoleDrawn) {
  const HeaderCase& c = GetParam();
  session.WriteFile("course4.002", StoredHoleFile(c.header));
  // Drawing goes on over the stored hole: a wall right of the pad.
  Keys(MoveTo(11, 4) + F(4)).Keys(kEsc);
  const SessionResult result = Run({"4", "2"});
  EXPECT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(CourseNumber, c.courseNumber);
  EXPECT_EQ(CourseName, c.courseName);
  EXPECT_EQ(ParText, c.par);
  EXPECT_EQ(CellCode(2, 2), "WT");
  EXPECT_EQ(CellCode(19, 2), "T2");
  EXPECT_EQ(CellCode(9, 4), "SP");
  EXPECT_EQ(CellCode(11, 4), "WL");
  EXPECT_EQ(CellCode(14, 4), "ZZ");  // kept as read, for the saving to write back
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoredHeader,
    testing::Values(HeaderCase{"OwnCourse", "Harbour:4:2:3", "4", "Harbour", "3"},
                    HeaderCase{"AnotherCourse", "Harbour:5:2:3", "5", "Harbour", "3"},
                    HeaderCase{"LeadingZero", "Harbour:05:2:3", "4", "Harbour", "3"},
                    HeaderCase{"Course100", "Harbour:100:2:4", "4", "Harbour", "4"},
                    HeaderCase{"EmptyNumber", "Harbour::2:3", "4", "Harbour", "3"},
                    HeaderCase{"NoColon", "damaged", "4", "", "da"},
                    HeaderCase{"EmptyLine", "", "4", "", ""},
                    HeaderCase{"NameWithColon", "Bay:Side:4:2:3", "4", "Bay", "2:"}),
    [](const testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

TEST_F(HoleDrawing, AMissingStoredHoleIsReportedAndDrawsNothing) {
  session.WriteFile("course4.001", StoredHoleFile("Harbour:4:1:3"));
  EXPECT_EQ(Run({"4", "2"}).exitCode, 3);
  ExpectCell(2, 2, "", ' ', 0, 2);
  EXPECT_EQ(CourseNumber, "4");
}

}  // namespace
