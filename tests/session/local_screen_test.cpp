// What the sysop's screen shows around the game: the status bar on rows 24-25 through the
// game's clears, and the course list free of the title picture behind it.
#include <gtest/gtest.h>

#include <string>

#include "platform/version.h"
#include "runtime/clock.h"
#include "tests/harness/door_session.h"

namespace {

// A hole of grass with the pad at columns 10-12 of row 10 and the cup two rows north of the
// ball: "8" and the shortest putt hole it in one.
std::string HoleInOneFile(int hole) {
  std::string file = "Status Links:1:" + std::to_string(hole) + ":3\r\n";
  for (int row = 2; row <= 19; ++row) {
    for (int col = 2; col <= 49; ++col) {
      const bool pad = row == 10 && col >= 10 && col <= 12;
      file += pad ? "SP" : (row == 8 && col == 11) ? "HO" : "GR";
    }
    file += "\r\n";
  }
  return file;
}

const std::string kHoleInOne = "8  ";  // north, end aiming, stop the bar after its first cell

struct StatusRows {
  std::string text[2];
  std::string attributes[2];
  bool operator==(const StatusRows&) const = default;
};

StatusRows RowsOfStatusBar(const AnsiScreen& screen) {
  StatusRows rows;
  for (int i = 0; i < 2; ++i) {
    rows.text[i] = screen.Text(24 + i, 1, 79);
    for (int col = 1; col <= 79; ++col) rows.attributes[i] += char(screen.At(col, 24 + i).attribute);
  }
  return rows;
}

// Rows 24-25 hold the whole status bar, exactly as DrawStatusBar draws it now.
void ExpectWholeStatusBar(DoorSession& door, const std::string& where) {
  const StatusRows shown = RowsOfStatusBar(door.Screen());
  DrawStatusBar();
  EXPECT_EQ(shown, RowsOfStatusBar(door.Screen())) << where << ": row 24 \"" << shown.text[0]
                                                   << "\", row 25 \"" << shown.text[1] << "\"";
}

class SysopScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    door.SetClock(20, 0);
    for (int hole = 1; hole <= 9; ++hole)
      door.WriteFile("course1.00" + std::to_string(hole), HoleInOneFile(hole));
  }
  DoorSession door;
};

TEST_F(SysopScreen, StatusBarStaysThroughTheScoreCardAndNeverReachesTheCaller) {
  door.RemoteCaller("Ann", "Smith", 60, "9600");
  door.Caller("P").Caller("1");
  for (int hole = 1; hole <= 9; ++hole) door.Caller(kHoleInOne);
  door.AtWait([&] {
    ASSERT_EQ(door.Text(4, 31, 17), "Tevoran ScoreCard");
    ExpectWholeStatusBar(door, "on the scorecard");
    EXPECT_EQ(door.Text(25, 48, 10), "Baud: 9600");
  });
  door.Caller("\r").AtWait([&] {
    ASSERT_EQ(door.Text(13, 18, 13), "Please select");
    ExpectWholeStatusBar(door, "back on the main menu");
  });
  EXPECT_FALSE(door.Run().ended);
  const std::string& sent = door.CallerBytes();
  for (const char* text : {"Current Player", "Tevoran ver " TEVORAN_VERSION, "Baud:", "Exit Chat"})
    EXPECT_EQ(sent.find(text), std::string::npos) << text;
  const AnsiScreen caller = door.CallerScreen();
  EXPECT_EQ(caller.Text(24), std::string(80, ' '));
  EXPECT_EQ(caller.Text(25), std::string(80, ' '));
}

TEST_F(SysopScreen, StatusBarStaysThroughTheFarewellScreensClears) {
  door.LocalCaller("Ann", "Smith");
  int pauses = 0;
  door.Platform().OnPause = [&](int ms) {
    if (ms != 2500) return;  // the farewell screen's hold
    ++pauses;
    ASSERT_EQ(door.Text(2, 22, 18), "Thanks for Playing");
    ExpectWholeStatusBar(door, "under the farewell screen");
  };
  door.Keys("Q").Keys("Y");
  SessionResult result = door.Run();
  ASSERT_TRUE(result.ended);
  EXPECT_EQ(pauses, 1);
  // The last clear, as the door ends, leaves the bar as well.
  EXPECT_EQ(door.Text(1), std::string(80, ' '));
  ExpectWholeStatusBar(door, "after the last clear");
  EXPECT_EQ(door.Platform().ConsoleBytes().find("Current Player"), std::string::npos);
}

// The course list blanks columns 3-47 of rows 3-18 and writes on that; the title picture of the
// main menu behind it must leave nothing around it: the rest of the hole area (row 2, row 19,
// columns 2 and 48-49) stays blank on black, as the frame's clear left it.
struct MenuPath {
  const char* name;
  const char* keys;  // on the main menu, before P
};

class CourseList : public SysopScreen, public ::testing::WithParamInterface<MenuPath> {};

TEST_P(CourseList, ShowsNothingOfTheTitlePicture) {
  door.LocalCaller("Ann", "Smith");
  if (*GetParam().keys) door.Keys(GetParam().keys);
  door.Keys("P").AtWait([&] {
    ASSERT_EQ(door.Text(18, 12, 31), "Please Select a Course Number: ");
    const AnsiScreen& screen = door.Screen();
    for (int row = 2; row <= 19; ++row) {
      for (int col = 2; col <= 49; ++col) {
        const bool cleared = row >= 3 && row <= 18 && col >= 3 && col <= 47;
        const bool listed = row == 4 || row == 6 || row == 18;
        if (cleared && listed) continue;
        EXPECT_EQ(screen.At(col, row).glyph, ' ')
            << "col " << col << " row " << row << ": glyph " << int(screen.At(col, row).glyph);
        EXPECT_EQ(screen.Background(col, row), cleared ? kGreen : kBlack)
            << "col " << col << " row " << row;
      }
    }
    EXPECT_EQ(door.Text(4, 14, 22), " \xFE Available Courses \xFE");
    EXPECT_EQ(door.Text(6, 17, 14), "1 Status Links");
    EXPECT_EQ(door.Text(6, 31, 17), std::string(17, ' '));
  });
  EXPECT_FALSE(door.Run().ended);
}

INSTANTIATE_TEST_SUITE_P(Menu, CourseList,
                         ::testing::Values(MenuPath{"AfterTheTitle", ""},
                                           MenuPath{"AfterRedraw", "R"}),
                         [](const ::testing::TestParamInfo<MenuPath>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
