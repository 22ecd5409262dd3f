// Choosing the course of a round: the list built from the hole-1 files on disk, the one-key
// answer, and the provisional course name shown should hole 1 be missing.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "platform/text_file.h"
#include "tests/harness/door_session.h"
#include "tests/harness/file_text.h"

namespace {

const std::string kBlankEcho = " ";

class CourseSelect : public ::testing::Test {
 protected:
  CourseSelect() { door.LocalCaller("Ann", "Smith"); }

  // A hole-1 file whose header names the course `name`.
  void Course(const std::string& fileName, const std::string& name, const std::string& number) {
    door.WriteFile(fileName, HoleFileText(name + ":" + number + ":1:3"));
  }

  // Row 1 while the missing-hole message is held, once the round has begun.
  void WatchMissingHole() {
    door.Platform().OnPause = [&](int ms) {
      if (ms == 1500 && missingShown.empty()) missingShown = door.Text(1, 5, 30);
    };
  }

  DoorSession door;
  std::string missingShown;
};

// Course k of the list is listed from "course<k>.001", whatever file the search found k-th.
// A number without such a file keeps its row empty and can still be chosen; a number beyond
// the files found cannot.
TEST_F(CourseSelect, GapsInTheNumbering) {
  Course("course1.001", "Alpha", "1");
  Course("course2.001", "Beta", "2");
  Course("course5.001", "Epsilon", "5");
  WatchMissingHole();
  door.Keys("P").AtWait([&] {
    EXPECT_EQ(door.Text(6, 17, 7), "1 Alpha");
    EXPECT_EQ(door.Text(7, 17, 6), "2 Beta");
    EXPECT_EQ(door.Text(8, 14, 30), std::string(30, ' '));
    EXPECT_EQ(door.Text(9, 14, 30), std::string(30, ' '));
  });
  door.Keys("5").AtWait([&] {
    EXPECT_EQ(door.Text(18, 43, 1), "5");  // echoed, and the question still waits
    EXPECT_EQ(door.Text(18, 12, 31), "Please Select a Course Number: ");
  });
  door.Keys("3");  // no course3.001: hole 1 is missing and the game ends
  SessionResult result = door.Run();
  ASSERT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 0);
  // The provisional name is the third file the search found.
  const std::string third = FindFiles(".", "*.001").at(2);
  std::string expected = third.substr(0, third.find('.'));
  for (char& c : expected) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  expected += ": Hole# 1 missing!";
  EXPECT_EQ(missingShown.substr(0, expected.size()), expected);
}

// A course traded from another board may carry control bytes in its name: the list shows the
// name without them, to the caller as on the console, and his terminal gets none of them.
TEST_F(CourseSelect, ControlBytesOfACourseNameNeverReachTheCaller) {
  door.RemoteCaller("Ann", "Smith");
  Course("course1.001", "Evil\x1b]0;pwned\a\x1b[2J", "1");
  door.Caller("P").AtWait([&] {
    const AnsiScreen caller = door.CallerScreen();
    EXPECT_EQ(caller.Text(4, 14, 22), " \xFE Available Courses \xFE");
    EXPECT_EQ(caller.Text(6, 17, 18), "1 Evil]0;pwned[2J ");
    EXPECT_EQ(door.Text(6, 17, 18), "1 Evil]0;pwned[2J ");
    EXPECT_EQ(door.CallerBytes().find("\x1b]"), std::string::npos);
    EXPECT_EQ(door.CallerBytes().find('\a'), std::string::npos);
  });
  EXPECT_FALSE(door.Run().ended);
}

// Before hole 1 is read the course is known only by its file's base name, in capitals as the
// directory search of DOS gives it, whatever the case on disk.
TEST_F(CourseSelect, ProvisionalNameIsTheUpperCaseBaseName) {
  Course("course2.001", "Beta", "2");
  WatchMissingHole();
  door.Keys("P").AtWait([&] {
    EXPECT_EQ(door.Text(6, 14, 30), std::string(30, ' '));  // no course1.001
  });
  door.Keys("1");
  SessionResult result = door.Run();
  ASSERT_TRUE(result.ended);
  EXPECT_EQ(missingShown, "COURSE2: Hole# 1 missing!\xC4\xC4\xC4\xC4\xC4");
}

TEST_F(CourseSelect, BackspaceBlanksTheEcho) {
  Course("course1.001", "Alpha", "1");
  door.Keys("P").Keys("x").AtWait([&] { EXPECT_EQ(door.Text(18, 43, 1), "X"); });
  door.Keys("\b").AtWait([&] {
    EXPECT_EQ(door.Text(18, 43, 1), kBlankEcho);
    EXPECT_EQ(door.Screen().CursorCol(), 43);
    EXPECT_EQ(door.Screen().CursorRow(), 18);
    EXPECT_EQ(door.Screen().Background(43, 18), kGreen);
  });
  door.Keys("1").AtWait([&] { EXPECT_EQ(door.Text(20, 59, 5), "Alpha"); });  // hole 1 is up
  EXPECT_FALSE(door.Run().ended);
}

// The list holds ten courses, rows 6 to 15, and leaves the rows above the question alone; only
// 1 to 9 can be answered with one key.
TEST_F(CourseSelect, MoreThanTenFiles) {
  for (int course = 1; course <= 12; ++course) {
    const std::string number = std::to_string(course);
    Course("course" + number + ".001", "Links " + number, number);
  }
  door.Keys("P").AtWait([&] {
    for (int course = 1; course <= 10; ++course) {
      // The number at column 17, the name at 19: "10" runs into its name.
      const std::string number = std::to_string(course);
      const std::string name = "Links " + number;
      EXPECT_EQ(door.Text(5 + course, 17, static_cast<int>(number.size())), number);
      EXPECT_EQ(door.Text(5 + course, 19, static_cast<int>(name.size()) + 1), name + " ");
    }
    EXPECT_EQ(door.Text(16, 14, 30), std::string(30, ' '));
    EXPECT_EQ(door.Text(17, 14, 30), std::string(30, ' '));
    EXPECT_EQ(door.Text(18, 12, 31), "Please Select a Course Number: ");
  });
  door.Keys("0").AtWait([&] { EXPECT_EQ(door.Text(18, 12, 31), "Please Select a Course Number: "); });
  door.Keys("9").AtWait([&] { EXPECT_EQ(door.Text(20, 59, 7), "Links 9"); });
  EXPECT_FALSE(door.Run().ended);
}

}  // namespace
