// The course editor's start-up, screen, course list, menu, continue question and closing
// scroll, run in-process on the test platform.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/edited_hole.h"
#include "editor/editor_screen.h"
#include "editor/hole_drawing.h"
#include "platform/version.h"
#include "tests/harness/editor_session.h"
#include "tests/harness/file_text.h"

namespace {

// The dark colours black (0) and blue (1) with 8 added for their bright forms.
constexpr uint8_t kDarkGrey = 8, kLightBlue = 9;

// This line is looked for from column 3 of row 22, the drawing line below from column 2, which is
// why that one starts with blanks of its own. Colour checks count from there: the E in
// "(E)xisting" is at index 6, so it stands in column 9.
const std::string kMenuLine = "Load (E)xisting/(N)ew Course or e(X)it [E/N/X]";
const std::string kDrawLine = "  Press [Esc] when Done - [Fkeys] for obstacles";

// Puts a course on disk with nothing but its hole 1. The header reads name, course, hole and par,
// so course 5 gets the file course5.001 with a header ending in ":5:1:3".
void WriteCourse(EditorSession& editor, int number, const std::string& name) {
  const std::string n = std::to_string(number);
  editor.WriteFile("course" + n + ".001", HoleFileText(name + ":" + n + ":1:3"));
}

// The message held on row 22 during each pause, with the pause's length.
struct Held {
  std::string text;
  int ms;
};

// Keeps just the pauses of a second or more, so short ones such as the 15 ms steps of the closing
// scroll are left out. It takes the place of any OnPause set before it, and the vector must live
// until Run has returned, because the hook writes to it by reference.
void RecordHolds(EditorSession& editor, std::vector<Held>& holds) {
  editor.Platform().OnPause = [&editor, &holds](int ms) {
    if (ms >= 1000) holds.push_back({editor.MessageLine(3, 47), ms});
  };
}

// One message was held, for 2500 ms.
void ExpectHeldOnce(const std::vector<Held>& holds, const std::string& message) {
  // The assertion also guards holds[0] below: with nothing held it leaves this helper at once,
  // though the calling test goes on. The text is compared for the message's own length, so what
  // follows it on the row is not checked.
  ASSERT_EQ(holds.size(), 1u);
  EXPECT_EQ(holds[0].text.substr(0, message.size()), message);
  EXPECT_EQ(holds[0].ms, 2500);
}

TEST(EditorStart, DrawsTheEditorScreenAndAsksTheMenu) {
  EditorSession editor;
  editor.LocalNode();
  editor.AtWait([&] {
    const AnsiScreen& screen = editor.Screen();
    // Nineteen cells: sixteen of frame and title and a three-character version. A longer or
    // shorter version needs another count.
    EXPECT_EQ(editor.Text(3, 56, 19), "\xfe Holewright v" TEVORAN_VERSION " \xfe");
    EXPECT_EQ(screen.Foreground(58, 3), kBrightWhite);
    EXPECT_EQ(editor.Text(4, 60, 11), "For Tevoran");
    EXPECT_NE(editor.Text(6, 51, 29).find("Key Legend"), std::string::npos);
    EXPECT_NE(editor.Text(15, 51, 29).find("With Shift Key"), std::string::npos);
    EXPECT_NE(editor.Text(23, 51, 29).find("Arrow Keys to Move"), std::string::npos);
    // find counts from 0 and the screen's columns from 1, hence the + 1.
    EXPECT_EQ(screen.Foreground(editor.Text(6).find("Key") + 1, 6), kYellow);
    // The drawing area is green from column 2 to 49, inside the frame.
    for (int row : {2, 19})
      for (int col : {2, 49}) EXPECT_EQ(screen.Background(col, row), kGreen) << col << "," << row;
    EXPECT_EQ(screen.Background(1, 2), kGrey);
    EXPECT_EQ(screen.Background(50, 19), kGrey);
    EXPECT_EQ(editor.MessageLine(3, kMenuLine.size()), kMenuLine);
    EXPECT_EQ(screen.Foreground(3, 22), kBrightWhite);
    EXPECT_EQ(screen.Foreground(9, 22), kBlack);    // E
    // Works out the column of the E in "[E/N/X]" from the text itself, so a reworded question
    // moves the check along with it. Five columns further on is the closing bracket, which is
    // white again.
    const int choices = 3 + static_cast<int>(kMenuLine.find("E/N/X"));
    EXPECT_EQ(screen.Foreground(choices, 22), kBlack);
    EXPECT_EQ(screen.Background(choices, 22), kGrey);
    EXPECT_EQ(screen.Foreground(choices + 5, 22), kBrightWhite);
  });
  const SessionResult result = editor.Run();
  EXPECT_FALSE(result.ended);
  // The screen is ANSI text sent to the console, part after part.
  std::string frame;
  // Each part has to stay within 255 bytes. Joined, the parts must be the very first bytes the
  // console gets, so nothing may be sent before the frame.
  for (std::string_view part : EditorFrame) {
    EXPECT_LE(part.size(), 255u);
    frame += part;
  }
  EXPECT_EQ(editor.Platform().ConsoleBytes().substr(0, frame.size()), frame);
  // Five bytes that set a black background, then four that clear the screen. The order matters on
  // terminals that clear in the current background colour.
  EXPECT_EQ(frame.substr(0, 9), "\x1b[40m\x1b[2J");
}

// The key legend names every drawing key with its colour sample before the name, as the
// drawing keys' own table gives them.
TEST(EditorStart, LegendShowsEachDrawingKeyWithItsSample) {
  EditorSession editor;
  editor.LocalNode();
  editor.AtWait([&] {
    const AnsiScreen& screen = editor.Screen();
    // Entries 0 to 9 are the plain function keys, listed on rows 7 to 14, and those from 10 on are
    // the same keys with Shift, on rows 16 to 21. Index 9 is F10 and index 10 is F1 again, so the
    // rows tell the two sets apart.
    for (int i = 0; i < kFKeyCount; ++i) {
      const FKeyRow& key = FKeyTable[i];
      SCOPED_TRACE(std::string(key.Legend));
      const std::string label = "F" + std::to_string(i % 10 + 1);
      const int firstRow = i < 10 ? 7 : 16, lastRow = i < 10 ? 14 : 21;
      int found = 0;
      for (int row = firstRow; row <= lastRow; ++row) {
        // The label is searched with a blank after it, or "F1" would be found in "F10" too. The
        // search goes on along the row, since a row can hold more than one key.
        const std::string text = editor.Text(row);
        for (std::size_t at = text.find(label + " "); at != std::string::npos;
             at = text.find(label + " ", at + 1)) {
          // A label found at index 1 starts in column 2 and has its sample from column 6. The name
          // follows the sample after one blank, so a sample two cells wide puts it in column 9.
          const int sampleCol = static_cast<int>(at) + 5;
          const int nameCol = sampleCol + static_cast<int>(key.Glyph.size()) + 1;
          // A label with another name behind it is not this key, so it is passed over and not
          // counted as a failure. The count at the end catches a key that is missing or listed
          // twice.
          if (text.substr(nameCol - 1, key.Legend.size()) != key.Legend) continue;
          ++found;
          EXPECT_EQ(text.substr(sampleCol - 1, key.Glyph.size()), key.Glyph);
          for (int col = sampleCol; col < nameCol - 1; ++col) {
            EXPECT_EQ(screen.Foreground(col, row), key.Foreground);
            EXPECT_EQ(screen.Background(col, row), key.Background);
          }
          // The name in the legend's text colour, or a split cell's two words in the colours
          // of its halves.
          const std::size_t space = key.Legend.find(' ');
          for (std::size_t k = 0; k < key.Legend.size(); ++k) {
            if (key.Legend[k] == ' ') continue;
            int colour = kBlack;
            if (key.UpperColour != kLegendTextColour)
              colour = k < space ? key.UpperColour : key.LowerColour;
            const int col = nameCol + static_cast<int>(k);
            EXPECT_EQ(screen.Foreground(col, row), colour) << "column " << col;
            EXPECT_EQ(screen.Background(col, row), kGrey) << "column " << col;
          }
        }
      }
      EXPECT_EQ(found, 1);
    }
  });
  editor.Run();
}

TEST(EditorStart, NodeFileErrorsAsTheDoorGivesThem) {
  {
    EditorSession editor;  // no configuration at all
    // Node 3 is asked for by its argument and has no file. The exit code is 0 as in the door,
    // unlike the 1 given when there is no terminal.
    const SessionResult result = editor.Run({"3"});
    EXPECT_TRUE(result.ended);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(editor.Text(1, 1, 54), "Error #1...\"Tevoran3.cfg\" bad or missing! Please check");
    EXPECT_EQ(editor.Platform().Tones(), (std::vector<ToneRecord>{{1800, 75}, {1400, 75}}));
  }
  {
    EditorSession editor;
    editor.LocalNode();
    // Replaces the configuration LocalNode wrote with one naming a drop file that does not exist.
    // The editor needs that file too, though it serves no caller.
    editor.WriteFile("tevoran1.cfg", "COM1\r\nNO\r\n1 GONE.DEF\r\n");
    const SessionResult result = editor.Run();
    EXPECT_TRUE(result.ended);
    EXPECT_EQ(editor.Text(1, 1, 35), "Error #2 - GONE.DEF invalid or miss");
  }
}

// A caller may be on this node's line while the sysop edits: the editor leaves the port as
// it found it, bytes waiting in it included.
TEST(EditorStart, OpensNoSerialPort) {
  EditorSession editor;
  editor.RemoteNode();
  SimUart& uart = editor.Platform().Uart();
  // The byte is waiting in the port before the editor starts. If it were read, RxPending below
  // would turn false, and if it were taken as a key, it would reach the menu.
  uart.CallerSends("Q");
  editor.AtWait([&] {
    EXPECT_EQ(editor.MessageLine(3, kMenuLine.size()), kMenuLine);
    // Vector 0x0C belongs to IRQ 4, the line of COM1; null means no handler was installed. In the
    // mask 0xB8 the bit for IRQ 4 (0x10) is set, so the interrupt stays shut off, and divisor 12
    // is the speed the port started with.
    EXPECT_EQ(uart.Vector(0x0C), nullptr);
    EXPECT_EQ(uart.MaskRegister(), 0xB8);
    EXPECT_EQ(uart.Mcr(), 0x01);
    EXPECT_EQ(uart.Ier(), 0x00);
    EXPECT_EQ(uart.Divisor(), 12);
    EXPECT_TRUE(uart.RxPending());
  });
  EXPECT_FALSE(editor.Run().ended);
  EXPECT_TRUE(editor.CallerBytes().empty());
}

TEST(EditorStart, WithoutATerminalEndsAtOnce) {
  EditorSession editor;
  editor.LocalNode();
  editor.Platform().SetLocalConsole(false);
  const SessionResult result = editor.Run();
  EXPECT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 1);
  // No wait for a key took place and no byte was written: the editor gives up before drawing its
  // screen, where it would otherwise wait for a key that cannot come.
  EXPECT_EQ(editor.IdleWaits(), 0);
  EXPECT_TRUE(editor.Platform().ConsoleBytes().empty());
}

// --check needs neither a terminal nor the node's files.
TEST(EditorStart, CheckRunsBeforeAnythingElse) {
  EditorSession editor;
  editor.Platform().SetLocalConsole(false);
  const SessionResult result = editor.Run({"--check", "7"});
  EXPECT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 1);  // course 7 has no holes
  EXPECT_EQ(editor.Text(1).find("Error"), std::string::npos);
  EXPECT_EQ(editor.IdleWaits(), 0);
}

struct ListCase {
  const char* name;
  std::vector<int> courses;
  // Ten entries are needed, because the test takes rows[row - 6] for rows 6 to 15 without checking
  // the size.
  std::vector<std::string> rows;  // rows 6-15 from column 16, 10 cells each
};

class EditorCourseList : public testing::TestWithParam<ListCase> {};

TEST_P(EditorCourseList, TenSlotsOnRowsSixToFifteen) {
  EditorSession editor;
  editor.LocalNode();
  for (int course : GetParam().courses) WriteCourse(editor, course, "Links" + std::to_string(course));
  editor.AtWait([&] {
    EXPECT_EQ(editor.Text(4, 14, 21), "\xfe Available Courses \xfe");
    for (int row = 6; row <= 15; ++row)
      EXPECT_EQ(editor.Text(row, 16, 10), GetParam().rows[row - 6]) << "row " << row;
    // The row under the tenth slot stays blank, which matters when there are more courses than
    // slots, as in the case with twelve.
    EXPECT_EQ(editor.Text(16, 14, 20), std::string(20, ' '));
  });
  editor.Run();
}

const std::vector<std::string> kOpenRows = {
    " 1 Open   ", " 2 Open   ", " 3 Open   ", " 4 Open   ", " 5 Open   ",
    " 6 Open   ", " 7 Open   ", " 8 Open   ", " 9 Open   ", "10 Open   "};

// A used slot has its number right-aligned up to column 17 and its name from column 19, but course
// 10 takes columns 17 and 18 and so touches its name: " 10Links10". A free tenth slot has its
// number one column further left, "10 Open". Both forms are expected as they stand here.
INSTANTIATE_TEST_SUITE_P(
    Editor, EditorCourseList,
    testing::Values(
        ListCase{"Empty", {}, kOpenRows},
        ListCase{"OneAndTwo", {1, 2},
                 {" 1 Links1 ", " 2 Links2 ", " 3 Open   ", " 4 Open   ", " 5 Open   ",
                  " 6 Open   ", " 7 Open   ", " 8 Open   ", " 9 Open   ", "10 Open   "}},
        // Course 3 is not reached: the second file found tries course 2 again.
        ListCase{"OneAndThree", {1, 3},
                 {" 1 Links1 ", " 2 Open   ", " 3 Open   ", " 4 Open   ", " 5 Open   ",
                  " 6 Open   ", " 7 Open   ", " 8 Open   ", " 9 Open   ", "10 Open   "}},
        ListCase{"Twelve", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
                 {" 1 Links1 ", " 2 Links2 ", " 3 Links3 ", " 4 Links4 ", " 5 Links5 ",
                  " 6 Links6 ", " 7 Links7 ", " 8 Links8 ", " 9 Links9 ", " 10Links10"}}),
    [](const testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

TEST(EditorCourseListColours, NumbersWhiteNamesYellowFreeSlotsDarkGrey) {
  EditorSession editor;
  editor.LocalNode();
  WriteCourse(editor, 1, "Lakeside");
  editor.AtWait([&] {
    const AnsiScreen& screen = editor.Screen();
    // Course 1 is used, so row 6 shows the colours of a used slot and row 7 those of a free one.
    // Row 15 is looked up in column 16, where the free tenth slot's number begins.
    EXPECT_EQ(screen.Foreground(17, 6), kBrightWhite);
    EXPECT_EQ(screen.Foreground(19, 6), kYellow);
    EXPECT_EQ(screen.Foreground(17, 7), kBrightWhite);
    EXPECT_EQ(screen.Foreground(19, 7), kDarkGrey);
    EXPECT_EQ(screen.Foreground(16, 15), kBrightWhite);
    EXPECT_EQ(screen.Background(19, 6), kGreen);
  });
  editor.Run();
}

struct NumberCase {
  const char* name;
  const char* text;
  bool accepted;
};

class EditorCourseNumberRule : public testing::TestWithParam<NumberCase> {};

// Checks the rule by itself; the next test takes the same table through the dialogue, so a
// difference between the rule and its use at the question shows up.
TEST_P(EditorCourseNumberRule, OneToNinetyNineWithoutLeadingZero) {
  EXPECT_EQ(IsEditorCourseNumber(GetParam().text), GetParam().accepted);
}

// After N, a refused number holds its message for 2500 ms and asks the menu again; an
// accepted one starts the new hole.
TEST_P(EditorCourseNumberRule, AfterNewCourse) {
  EditorSession editor;
  editor.LocalNode();
  std::vector<Held> holds;
  RecordHolds(editor, holds);
  editor.Keys("N").Keys(std::string(GetParam().text) + "\r");
  // Both outcomes wait for a key on row 22, but the drawing line starts in column 2 and the menu
  // in column 3, so the column is chosen along with the text.
  const std::string& next = GetParam().accepted ? kDrawLine : kMenuLine;
  editor.AtWait([&] {
    EXPECT_EQ(editor.MessageLine(GetParam().accepted ? 2 : 3, next.size()), next);
  });
  editor.Run();
  if (GetParam().accepted) {
    EXPECT_TRUE(holds.empty());
  } else {
    ExpectHeldOnce(holds, "   Invalid Course Number. Must be 1 to 99!  ");
  }
}

// The table holds both ends of the range and the first number past each. "01", " 5" and "+5" would
// pass a plain conversion to a number, yet they must be refused.
INSTANTIATE_TEST_SUITE_P(
    Editor, EditorCourseNumberRule,
    testing::Values(NumberCase{"One", "1", true}, NumberCase{"Nine", "9", true},
                    NumberCase{"Ten", "10", true}, NumberCase{"NinetyNine", "99", true},
                    NumberCase{"Empty", "", false}, NumberCase{"Zero", "0", false},
                    NumberCase{"LeadingZero", "01", false}, NumberCase{"Hundred", "100", false},
                    NumberCase{"Letter", "5a", false}, NumberCase{"LeadingSpace", " 5", false},
                    NumberCase{"Sign", "+5", false}, NumberCase{"Dots", "..", false}),
    [](const testing::TestParamInfo<NumberCase>& info) { return std::string(info.param.name); });

TEST(EditorCourseMenu, NewCourseBlanksTheListAndNamesNothingYet) {
  EditorSession editor;
  editor.LocalNode();
  WriteCourse(editor, 1, "Twenty Letters Long!");
  editor.Keys("n").Keys("5\r");
  editor.AtWait([&] {
    const AnsiScreen& screen = editor.Screen();
    // The 48 cells from column 2 to 49 are the whole width of the drawing area, and rows 4 to 15
    // take in the list's title as well as its ten slots, so nothing of the list remains under the
    // new hole.
    for (int row = 4; row <= 15; ++row) EXPECT_EQ(editor.Text(row, 2, 48), std::string(48, ' '));
    EXPECT_EQ(editor.Text(3, 53, 24), "Course: UnNamed Course  ");
    EXPECT_EQ(screen.Foreground(53, 3), kBlack);
    EXPECT_EQ(screen.Foreground(61, 3), kYellow);
    EXPECT_EQ(editor.Text(4, 56, 21), "Hole #: N/A  Par: N/A");
    EXPECT_EQ(screen.Foreground(64, 4), kYellow);
    EXPECT_EQ(screen.Foreground(68, 4), kBlack);
    EXPECT_EQ(editor.MessageLine(2, kDrawLine.size()), kDrawLine);
    EXPECT_EQ(screen.Foreground(11, 22), kBlack);  // Esc
    EXPECT_EQ(screen.Foreground(3, 22), kYellow);
  });
  editor.Run();
}

// The line questions echo what is typed in their colour; Backspace takes the last character
// back and two-byte keys add nothing.
TEST(EditorCourseMenu, LineInputEchoesAndErases) {
  EditorSession editor;
  editor.LocalNode();
  editor.Keys("N").Keys("34");
  editor.AtWait([&] {
    // The question takes columns 2 to 45 and what is typed begins in column 47. Two digits
    // therefore leave the cursor in column 49, and one Backspace puts it in 48 and blanks the cell
    // of the 4.
    EXPECT_EQ(editor.MessageLine(2, 44), " Please select New Course Number from above:");
    EXPECT_EQ(editor.Text(22, 47, 2), "34");
    EXPECT_EQ(editor.Screen().Foreground(47, 22), kYellow);
    EXPECT_EQ(editor.Screen().CursorCol(), 49);
  });
  // The length 2 is given because a string made from the bare literal would stop at the zero byte
  // and be empty. The second bytes are a semicolon and a K, which would show up after the 3 if the
  // two halves were taken as separate keys.
  editor.Keys("\b").Keys(std::string("\0;", 2)).Keys(std::string("\0K", 2));
  editor.AtWait([&] {
    EXPECT_EQ(editor.Text(22, 47, 3), "3  ");
    EXPECT_EQ(editor.Screen().CursorCol(), 48);
  });
  editor.Keys("\r");
  editor.AtWait([&] { EXPECT_EQ(editor.MessageLine(2, kDrawLine.size()), kDrawLine); });
  editor.Run();
}

TEST(EditorCourseMenu, ExistingHoleNumberOutsideOneToNineIsRefused) {
  for (const char* hole : {"0", "10", "", "x"}) {
    SCOPED_TRACE(hole);
    EditorSession editor;
    editor.LocalNode();
    WriteCourse(editor, 1, "Lakeside");
    std::vector<Held> holds;
    RecordHolds(editor, holds);
    editor.Keys("E").Keys("1\r");
    editor.AtWait([&] {
      // The answered course number has turned black while the hole question beside it is yellow.
      // That question's ten characters start in column 33, which puts the cursor in column 43.
      EXPECT_EQ(editor.MessageLine(2, 31), " Enter Course Number : 1       ");
      EXPECT_EQ(editor.Screen().Foreground(25, 22), kBlack);
      EXPECT_EQ(editor.Text(22, 33, 17), " Hole # :        ");
      EXPECT_EQ(editor.Screen().Foreground(34, 22), kYellow);
      EXPECT_EQ(editor.Screen().CursorCol(), 43);
    });
    editor.Keys(std::string(hole) + "\r");
    editor.AtWait([&] { EXPECT_EQ(editor.MessageLine(3, kMenuLine.size()), kMenuLine); });
    editor.Run();
    ExpectHeldOnce(holds, "   Invalid Hole number. Must be 1 to 9!     ");
  }
}

TEST(EditorCourseMenu, MissingHoleFileIsReported) {
  // Course 1 has no hole 3; "01" names no course the lists show, even with its file there.
  for (const char* answer : {"1\r3\r", "2\r1\r", "01\r1\r"}) {
    SCOPED_TRACE(answer);
    EditorSession editor;
    editor.LocalNode();
    WriteCourse(editor, 1, "Lakeside");
    editor.WriteFile("course01.001", HoleFileText("Old:01:1:3"));
    std::vector<Held> holds;
    RecordHolds(editor, holds);
    // Both answers go in as one string, each ended by its own Enter, and the message is the same
    // whether the course or just the hole is missing.
    editor.Keys("E").Keys(answer);
    editor.AtWait([&] { EXPECT_EQ(editor.MessageLine(3, kMenuLine.size()), kMenuLine); });
    editor.Run();
    ExpectHeldOnce(holds, "   Invalid or missing Course Name/Number!  ");
  }
}

TEST(EditorCourseMenu, ExistingHoleShowsItsCourseInTheTitleBox) {
  EditorSession editor;
  editor.LocalNode();
  // The header gives course 2, hole 3 and par 4, and the title box must show the last two in their
  // places. The name is written small in the file and shown with a capital first letter.
  editor.WriteFile("course2.003", HoleFileText("lakeside:2:3:4"));
  editor.Keys("e").Keys("2\r").Keys("3\r");
  editor.AtWait([&] {
    const AnsiScreen& screen = editor.Screen();
    EXPECT_EQ(editor.Text(3, 53, 26), "Course: Lakeside          ");
    EXPECT_EQ(screen.Foreground(61, 3), kYellow);
    EXPECT_EQ(editor.Text(4, 56, 20), "Hole #: 3     Par: 4");
    EXPECT_EQ(screen.Foreground(64, 4), kYellow);
    EXPECT_EQ(screen.Foreground(70, 4), kBlack);
    EXPECT_EQ(screen.Foreground(75, 4), kYellow);
    EXPECT_EQ(editor.MessageLine(2, kDrawLine.size()), kDrawLine);
  });
  editor.Run();
}

// After drawing (and declining to save) the continue question waits for C or E alone.
TEST(EditorMainLoop, ContinueQuestionCreatesAnotherOrEnds) {
  EditorSession editor;
  editor.LocalNode();
  // Escape ends the drawing and N declines to save, so course 4 never reaches the disk. That is
  // why the list after C shows its slots free again.
  editor.Keys("N").Keys("4\r").Keys(kEsc).Keys("N");
  editor.AtWait([&] {
    EXPECT_EQ(editor.MessageLine(2, kContinueLine.size()), kContinueLine);
    EXPECT_EQ(editor.Screen().Foreground(4, 22), kBlack);  // C
    EXPECT_EQ(editor.Screen().Foreground(2, 22), kYellow);
  });
  // Neither key may be taken for an answer: Enter has no default here, and the same question must
  // still stand at the next wait.
  editor.Keys("x").Keys("\r");
  editor.AtWait([&] { EXPECT_EQ(editor.MessageLine(2, kContinueLine.size()), kContinueLine); });
  editor.Keys("c");
  editor.AtWait([&] {
    EXPECT_EQ(editor.MessageLine(3, kMenuLine.size()), kMenuLine);
    EXPECT_EQ(editor.Text(6, 16, 10), " 1 Open   ");
    EXPECT_EQ(editor.Screen().Background(30, 10), kGreen);
  });
  editor.Keys("N").Keys("4\r").Keys(kEsc).Keys("N").Keys("E");
  const SessionResult result = editor.Run();
  EXPECT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 0);
}

// A new course after a loaded one: the title box shows no end of the longer name before.
TEST(EditorMainLoop, NewCourseAfterALoadedOneLeavesNoOldNameBehind) {
  EditorSession editor;
  editor.LocalNode();
  WriteCourse(editor, 1, "Twenty Letters Long!");
  editor.Keys("E").Keys("1\r").Keys("1\r");
  editor.AtWait([&] {
    // The name stops inside the box, whose frame stays.
    EXPECT_EQ(editor.Text(3, 53, 27), "Course: Twenty Letters Lon\xb3");
  });
  editor.Keys(kEsc).Keys("N").Keys("C").Keys("N").Keys("2\r");
  editor.AtWait([&] {
    // "UnNamed Course" is 14 letters long, so four blanks have to follow it to cover the " Lon"
    // still standing from the name before.
    EXPECT_EQ(editor.Text(3, 53, 26), "Course: UnNamed Course    ");
    EXPECT_EQ(editor.Text(4, 54, 25), "  Hole #: N/A  Par: N/A  ");
  });
  editor.Run();
}

TEST(EditorMainLoop, ExitScrollsTheScreenAwayAndLeavesTheMarks) {
  EditorSession editor;
  editor.LocalNode();
  std::vector<std::string> topRows;
  editor.Keys("X").AtWait([] {});
  // The closing scroll pauses 15 ms after each line, and the length tells its pauses from others.
  // There must be 25 of them, one for each row of the screen.
  editor.Platform().OnPause = [&](int ms) {
    if (ms == 15) topRows.push_back(editor.Text(1, 1, 50));
  };
  const SessionResult result = editor.Run();
  EXPECT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 0);
  // Has to be an assertion that stops the test, since the next check reads the second entry.
  ASSERT_EQ(topRows.size(), 25u);
  // Each pause shows the screen one line further up: the title box's row 3 is on top after two.
  EXPECT_EQ(topRows[1].substr(0, 1), "\xb3");
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(editor.Text(row), std::string(80, ' ')) << row;
  EXPECT_EQ(editor.Text(25, 11, 3), "\xfe \xfe");
  EXPECT_EQ(editor.Text(25, 63, 3), "\xfe \xfe");
  // The text's 49 cells run from column 14 to 62, exactly between the two pairs of marks, and like
  // the title they count on a version of three characters.
  EXPECT_EQ(editor.Text(25, 14, 49),
            " Holewright v" TEVORAN_VERSION " - the course editor for Tevoran ");
  EXPECT_EQ(editor.Screen().Foreground(11, 25), kLightBlue);
  EXPECT_EQ(editor.Screen().Foreground(65, 25), kLightBlue);
  // The closing line stands on row 25, but the cursor is left near the top, at the start of row 2,
  // so what is printed next does not scroll that line away at once.
  EXPECT_EQ(editor.Screen().CursorRow(), 2);
  EXPECT_EQ(editor.Screen().CursorCol(), 1);
}

}  // namespace
