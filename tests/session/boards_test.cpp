// The top-five boards of main-menu key B over small fixture courses: names, pars and places of
// both halves, the pages, the header box's course numbers, missing files, and the way out.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "door/boards.h"
#include "platform/version.h"
#include "runtime/clock.h"
#include "tests/harness/door_session.h"
#include "tests/harness/file_text.h"

namespace {

constexpr uint8_t kBright = 8;
const std::vector<std::string> kParThree(9, "3");  // total par 27

// Course `number` named `name`, nine holes with these par fields, every hole file but
// `missingHole`. The headers name the course by its own number.
void WriteCourse(DoorSession& door, int number, const std::string& name,
                 const std::vector<std::string>& pars = kParThree, int missingHole = 0) {
  const std::string course = std::to_string(number);
  for (int hole = 1; hole <= 9; ++hole) {
    if (hole == missingHole) continue;
    const std::string digit = std::to_string(hole);
    door.WriteFile("course" + course + ".00" + digit,
                   HoleFileText(name + ":" + course + ":" + digit + ":" + pars[hole - 1]));
  }
}

// "Course<n>.dat": the name line, then the entry lines, each ended by CR LF.
void WriteRecords(DoorSession& door, int number, const std::string& name,
                  const std::vector<std::string>& entries) {
  std::string text = name + "\r\n";
  for (const std::string& entry : entries) text += entry + "\r\n";
  door.WriteFile("Course" + std::to_string(number) + ".dat", text);
}

// Columns 1 to 41 of a row holding these texts at these columns, blank elsewhere.
std::string Columns(std::initializer_list<std::pair<int, std::string>> texts) {
  std::string row(41, ' ');
  for (const auto& [col, text] : texts) row.replace(col - 1, text.size(), text);
  return row;
}

// A place line as the boards write it: the place, the name at column 4, score and distance from
// column 34.
std::string Place(int place, const std::string& name, const std::string& scoreAndDistance) {
  return Columns({{1, std::to_string(place) + ":"}, {4, name}, {34, scoreAndDistance}});
}

// A half's heading row: the course name at column 14, its par at column 39.
std::string Heading(const std::string& name, const std::string& par) {
  return Columns({{1, "Course Name:"}, {14, name}, {34, "Par: " + par}});
}

void ExpectBlank(const DoorSession& door, int row, int col, int length) {
  EXPECT_EQ(door.Text(row, col, length), std::string(length, ' ')) << row << ";" << col;
}

class Boards : public ::testing::Test {
 protected:
  void SetUp() override {
    door.LocalCaller("Ann", "Smith");
    door.SetClock(10, 0);
  }
  DoorSession door;
};

TEST_F(Boards, TheFirstPageShowsBothCoursesAgainstTheirPar) {
  // Par fields "10" and "x" count 1 and 0, the first character only: 3+4+5+1+0+3+4+5+3 = 28.
  WriteCourse(door, 1, "Pines", {"3", "4", "5", "10", "x", "3", "4", "5", "3"});
  WriteRecords(door, 1, "Pines", {"Bob Jones  25", "Ann Smith  28", "Cy Young  32"});
  WriteCourse(door, 2, "Harbour View Long Links");
  WriteRecords(door, 2, "Harbour View Long Links",
               {"P One  20", "P Two  21", "P Three  22", "P Four  27", "P Five  30",
                "P Six  31", "P Seven  32"});
  door.AtWait([] { InPlay = true; }).Keys("B").AtWait([&] {
    EXPECT_FALSE(InPlay);
    const AnsiScreen& screen = door.Screen();
    EXPECT_EQ(door.Text(1, 7, 26), "Tevoran v" TEVORAN_VERSION "  - ScoreBoard");
    EXPECT_EQ(door.Text(2, 57, 16), "Top 5 Golfers on");
    EXPECT_EQ(door.Text(3, 57, 17), "Courses 1 and 2  ");
    EXPECT_EQ(door.Text(23, 7, 29), "\xC4\xC4\xC4 [C]ontinue or [A]bort \xC4\xC4\xC4");
    EXPECT_EQ(screen.Foreground(12, 23), kRed | kBright);
    EXPECT_EQ(screen.Foreground(13, 23), kBrightWhite);
    EXPECT_EQ(screen.Foreground(26, 23), kRed | kBright);

    EXPECT_EQ(door.Text(5, 1, 41), Heading("Pines", "28"));
    EXPECT_EQ(door.Text(7, 1, 41), Place(1, "Bob Jones", "25  -3"));
    EXPECT_EQ(door.Text(8, 1, 41), Place(2, "Ann Smith", "28  Even"));
    EXPECT_EQ(door.Text(9, 1, 41), Place(3, "Cy Young", "32  +4"));
    ExpectBlank(door, 10, 4, 38);
    // Cut to 20 characters; of seven entries the first five.
    EXPECT_EQ(door.Text(13, 1, 41), Heading("Harbour View Long Li", "27"));
    EXPECT_EQ(door.Text(15, 1, 41), Place(1, "P One", "20  -7"));
    EXPECT_EQ(door.Text(18, 1, 41), Place(4, "P Four", "27  Even"));
    EXPECT_EQ(door.Text(19, 1, 41), Place(5, "P Five", "30  +3"));
    EXPECT_EQ(door.Text(20, 1, 41), std::string(41, ' '));

    EXPECT_EQ(screen.Foreground(14, 5), kYellow);
    EXPECT_EQ(screen.Foreground(39, 5), kRed | kBright);
    EXPECT_EQ(screen.Foreground(4, 7), kCyan | kBright);
    EXPECT_EQ(screen.Foreground(34, 7), kYellow);
    EXPECT_EQ(screen.Foreground(38, 7), kRed | kBright);
    EXPECT_EQ(screen.Foreground(65, 3), kBrightWhite);
    EXPECT_EQ(screen.Foreground(71, 3), kBrightWhite);
    for (int col : {14, 39}) EXPECT_EQ(screen.Background(col, 5), kBlack);
  });
  EXPECT_FALSE(door.Run().ended);
}

// A record file of its name line alone reads one empty entry: an empty name and score, the
// distance the whole par. A lower course without hole files leaves its half empty.
TEST_F(Boards, ARecordFileOfItsNameLineShowsOnePlaceOfTheWholePar) {
  WriteCourse(door, 1, "Pines");
  WriteRecords(door, 1, "Pines", {});
  door.Keys("B").AtWait([&] {
    EXPECT_EQ(door.Text(7, 1, 41), Place(1, "", "  -27"));
    ExpectBlank(door, 8, 4, 38);
    EXPECT_EQ(door.Text(3, 57, 17), "Courses 1 and 2  ");
    ExpectBlank(door, 13, 14, 20);
    ExpectBlank(door, 13, 39, 3);
    ExpectBlank(door, 15, 4, 38);
  });
  EXPECT_FALSE(door.Run().ended);
}

// A course whose hole files are not all there ends the page where it stands; so does an upper
// course without a record file, after its name and par. The header box is written only with a
// place line.
TEST(BoardsCutShort, APageEndsAtTheFirstFileMissing) {
  const std::string noCourse = std::string(20, ' ') + "Par:    ";
  const std::string upper = "Upper" + std::string(15, ' ') + "Par: 27 ";
  const std::string noNumbers(3, ' ');
  struct Case {
    const char* name;
    int upperMissingHole, lowerMissingHole;
    bool upperRecords;
    std::string upperRow, lowerRow;  // columns 14 to 41 of rows 5 and 13
    std::string upperPlace;          // row 7
    std::string numbers;             // row 3, column 65 and columns 71-72
  } cases[] = {
      {"upper course without hole 5", 5, 0, true, noCourse, noCourse, Place(1, "", ""), noNumbers},
      {"lower course without hole 5", 0, 5, true, upper, noCourse, Place(1, "Al", "30  +3"),
       "12 "},
      {"upper course without a record file", 0, 0, false, upper, noCourse, Place(1, "", ""),
       noNumbers},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DoorSession door;
    door.LocalCaller("Ann", "Smith");
    WriteCourse(door, 1, "Upper", kParThree, c.upperMissingHole);
    if (c.upperRecords) WriteRecords(door, 1, "Upper", {"Al  30"});
    WriteCourse(door, 2, "Lower", kParThree, c.lowerMissingHole);
    WriteRecords(door, 2, "Lower", {"Bo  31"});
    door.Keys("B").AtWait([&] {
      EXPECT_EQ(door.Text(5, 14, 28), c.upperRow);
      EXPECT_EQ(door.Text(13, 14, 28), c.lowerRow);
      EXPECT_EQ(door.Text(7, 1, 41), c.upperPlace);
      ExpectBlank(door, 15, 4, 38);
      EXPECT_EQ(door.Text(3, 65, 1) + door.Text(3, 71, 2), c.numbers);
    });
    EXPECT_FALSE(door.Run().ended);
  }
}

// C and Enter turn the pages of courses 1-2, 3-4, 5-6, 7-8 and 9-10, each turn blanking the
// page before; a page without a place line keeps the numbers of the one before; the fifth turn
// blanks the last page and goes back to the menu with InPlay clear.
TEST_F(Boards, FivePagesThenTheMenu) {
  WriteCourse(door, 1, "Pines");
  WriteRecords(door, 1, "Pines", {"Al  30"});
  WriteCourse(door, 3, "Dunes");  // no record file, nor a course 4
  WriteCourse(door, 9, "Ninth");
  WriteRecords(door, 9, "Ninth", {"Cy  26"});
  // Course 10's headers carry its two-digit number; its pars add up like any other course's.
  WriteCourse(door, 10, "Tenth", {"2", "3", "4", "5", "2", "3", "4", "5", "2"});
  WriteRecords(door, 10, "Tenth", {"Di  29", "Ed  33"});
  door.Keys("B").Keys("C").AtWait([&] {
    EXPECT_EQ(BoardPageNumber, 2);
    EXPECT_EQ(door.Text(5, 1, 41), Heading("Dunes", "27"));
    EXPECT_EQ(door.Text(7, 1, 41), Place(1, "", ""));  // Al's place blanked
    EXPECT_EQ(door.Text(3, 65, 1) + door.Text(3, 71, 2), "12 ");
  });
  door.Keys("\r").Keys("c").AtWait([&] {
    EXPECT_EQ(BoardPageNumber, 4);
    ExpectBlank(door, 5, 14, 20);
    EXPECT_EQ(door.Text(3, 65, 1) + door.Text(3, 71, 2), "12 ");
  });
  door.Keys("C").AtWait([&] {
    EXPECT_EQ(BoardPageNumber, 5);
    EXPECT_EQ(door.Text(5, 1, 41), Heading("Ninth", "27"));
    EXPECT_EQ(door.Text(7, 1, 41), Place(1, "Cy", "26  -1"));
    EXPECT_EQ(door.Text(13, 1, 41), Heading("Tenth", "30"));
    EXPECT_EQ(door.Text(15, 1, 41), Place(1, "Di", "29  -1"));
    EXPECT_EQ(door.Text(16, 1, 41), Place(2, "Ed", "33  +3"));
    EXPECT_EQ(door.Text(3, 57, 17), "Courses 9 and 10 ");
    EXPECT_EQ(door.Text(3, 71, 2), "10");
    EXPECT_EQ(door.Screen().Foreground(72, 3), kBrightWhite);
  });
  std::string lastPage;
  door.AtWait([&] { door.Platform().TakeConsoleBytes(); }).Keys(kEnter).AtWait([&] {
    EXPECT_FALSE(InPlay);
    EXPECT_EQ(door.Text(13, 18, 13), "Please select");
    lastPage = door.Platform().ConsoleBytes();
  });
  EXPECT_FALSE(door.Run().ended);
  // The last page was blanked before the menu came back.
  const std::size_t menu = lastPage.find("\x1b[40m\x1b[2J");
  ASSERT_NE(menu, std::string::npos);
  const std::string blanking = lastPage.substr(0, menu);
  for (const char* field : {"\x1b[5;14H", "\x1b[13;39H", "\x1b[7;4H", "\x1b[19;4H"})
    EXPECT_NE(blanking.find(field), std::string::npos) << field;
  // In bright white: both names, both pars, then the ten place rows.
  const auto blank = [](int row, int col, int width) {
    return "\x1b[1;37m\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H" +
           std::string(width, ' ');
  };
  std::string expected = blank(5, 14, 20) + blank(13, 14, 20) + blank(5, 39, 3) + blank(13, 39, 3);
  for (int row : {7, 8, 9, 10, 11, 15, 16, 17, 18, 19}) expected += blank(row, 4, 38);
  EXPECT_EQ(blanking, expected);
}

// "A" leaves at once from any page and sets InPlay; keys other than C, Enter and A do nothing.
TEST_F(Boards, AbortLeavesAtOnceAndOtherKeysDoNothing) {
  WriteCourse(door, 1, "Pines");
  WriteRecords(door, 1, "Pines", {"Al  30"});
  std::size_t sent = 0;
  door.Keys("B").AtWait([&] { sent = door.Platform().ConsoleBytes().size(); });
  door.Keys("X").Keys("1").Keys(" ").Keys("\x1b").Keys(kAltX).Keys("Q").AtWait([&] {
    EXPECT_EQ(door.Platform().ConsoleBytes().size(), sent);
    EXPECT_EQ(BoardPageNumber, 1);
    EXPECT_FALSE(InPlay);
  });
  door.Keys("a").AtWait([&] {
    EXPECT_TRUE(InPlay);
    EXPECT_EQ(door.Text(13, 18, 13), "Please select");
  });
  // From a later page just the same.
  door.Keys("B").Keys("C").Keys("C").Keys("A").AtWait([&] {
    EXPECT_TRUE(InPlay);
    EXPECT_EQ(BoardPageNumber, 3);
    EXPECT_EQ(door.Text(13, 18, 13), "Please select");
  });
  EXPECT_FALSE(door.Run().ended);
}

// A remote caller sees the page as the sysop does, colours included; the sysop's own rows 24
// and 25 are his alone.
TEST(BoardsRemote, TheCallersScreenShowsThePage) {
  DoorSession door;
  door.RemoteCaller("Ann", "Smith");
  WriteCourse(door, 1, "Pines");
  WriteRecords(door, 1, "Pines", {"Al  30", "Bo  24"});
  WriteCourse(door, 2, "Lakes");
  WriteRecords(door, 2, "Lakes", {"Cy  27"});
  door.Caller("b").AtWait([&] {
    const AnsiScreen caller = door.CallerScreen();
    EXPECT_EQ(caller.Text(7, 1, 41), Place(1, "Al", "30  +3"));
    EXPECT_EQ(caller.Text(15, 1, 41), Place(1, "Cy", "27  Even"));
    for (int row = 1; row <= 23; ++row)
      for (int col = 1; col <= 80; ++col)
        ASSERT_EQ(caller.At(col, row), door.Screen().At(col, row)) << row << ";" << col;
  });
  EXPECT_FALSE(door.Run().ended);
}

// Hole and record files travel between boards: control bytes in a course name or a player's
// name never reach the caller's terminal, where they would set its title or clear the page.
TEST(BoardsRemote, ControlBytesOfTradedNamesNeverReachTheCaller) {
  DoorSession door;
  door.RemoteCaller("Ann", "Smith");
  WriteCourse(door, 1, "Evil\x1b]0;pwned\a\x1b[2J");
  WriteRecords(door, 1, "Evil\x1b]0;pwned\a\x1b[2J", {"Bad\x1b[5m Guy\a  30"});
  door.Caller("b").AtWait([&] {
    const AnsiScreen caller = door.CallerScreen();
    EXPECT_EQ(caller.Text(1, 7, 26), "Tevoran v" TEVORAN_VERSION "  - ScoreBoard");
    EXPECT_EQ(caller.Text(5, 1, 41), Heading("Evil]0;pwned[2J", "27"));
    EXPECT_EQ(caller.Text(7, 1, 41), Place(1, "Bad[5m Guy", "30  +3"));
    EXPECT_EQ(door.CallerBytes().find("\x1b]"), std::string::npos);
    EXPECT_EQ(door.CallerBytes().find('\a'), std::string::npos);
  });
  EXPECT_FALSE(door.Run().ended);
}

}  // namespace
