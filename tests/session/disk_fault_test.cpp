// A round finished on a disk that takes no more writes, full or read-only, under the record
// file and the bulletins: the game goes unrecorded, every file stays as it was, and the caller
// still gets the scorecard and the main menu.
#include <errno.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/text_file.h"
#include "tests/harness/door_session.h"
#include "tests/session/fixture_course.h"

namespace {

// Bob's record of 30 is the only one at the start. A round of nine holes in one stroke each gives
// 9, which kNewRecords puts ahead of his 30, so the two texts tell a recorded round from an
// unrecorded one.
const std::string kOldRecords = "Fixture Links\r\nBob Old  30\r\n";
const std::string kNewRecords = "Fixture Links\r\nAnn Smith  9\r\nBob Old  30\r\n";
const std::string kOldBulletin = "old bulletin\r\n";

// Looks through the subdirectories too, so a dot file left beside the records or beside the
// bulletins in bbs is found either way.
std::vector<std::string> Leftovers(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (name.front() == '.') names.push_back(name);
  }
  return names;
}

TEST(FaultyDisk, ARoundThatCannotBeRecordedGoesOnToTheScoreCardAndTheMenu) {
  const struct {
    const char* name;
    int error;
    const char* faultyDirectory;  // under the game directory; "" for the game directory itself
    // A reference to one of the constants above, which outlive the table.
    const std::string& recordsAfter;
  } cases[] = {
      {"game directory full", ENOSPC, "", kOldRecords},
      {"game directory read-only", EROFS, "", kOldRecords},
      {"bulletin directory read-only", EROFS, "bbs", kNewRecords},
      {"bulletin directory full", ENOSPC, "bbs", kNewRecords},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DoorSession door;
    door.SetClock(20, 0);
    door.RemoteCaller("Ann", "Smith");
    door.WriteFile("tevoran1.cfg", "COM1\r\nNO\r\n1 DORINFO1.DEF\r\nbbs/VuZori.ans\r\n"
                                   "bbs/VuZori.asc\r\n\r\n\r\nThe Test Board\r\n");
    WriteFixtureCourse(door, {{10, 10, 'P'}, {11, 10, 'P'}, {12, 10, 'P'}, {11, 8, 'O'}});
    door.WriteFile("Course1.dat", kOldRecords);
    door.WriteFile("bbs/VuZori.ans", kOldBulletin);
    door.WriteFile("bbs/VuZori.asc", kOldBulletin);
    // Set only after the files above are written, as those writes must succeed, and before Run, so
    // that the whole session meets the fault.
    SetDiskFault({c.error, door.Directory() + "/" + c.faultyDirectory, 0});

    door.Caller("P").Caller("1");
    // One stroke for each hole, which makes the total of 9 that the scorecard is checked for.
    for (int hole = 1; hole <= 9; ++hole) door.Caller("8  ");
    // The callbacks run inside Run and set these flags. A wait that is never reached leaves its
    // flag false and fails the test, where a check inside the callback alone would just not run.
    bool scoreCardSeen = false, menuSeen = false;
    door.AtWait([&] {
      const AnsiScreen caller = door.CallerScreen();
      scoreCardSeen = caller.Text(4, 31, 17) == "Tevoran ScoreCard" &&
                      caller.Text(13, 69, 2) == "9 ";
    });
    door.Caller("x").Caller("\r").AtWait([&] {
      menuSeen = door.CallerScreen().Text(13, 18, 13) == "Please select";
    });
    const SessionResult result = door.Run();
    EXPECT_FALSE(result.ended) << "exit code " << result.exitCode;
    EXPECT_TRUE(scoreCardSeen);
    EXPECT_TRUE(menuSeen);
    // Course1.dat lies in the game directory, so a fault in bbs alone still lets the new record
    // in, while the bulletins keep their old text in all four cases.
    EXPECT_EQ(door.ReadFile("Course1.dat"), c.recordsAfter);
    EXPECT_EQ(door.ReadFile("bbs/VuZori.ans"), kOldBulletin);
    EXPECT_EQ(door.ReadFile("bbs/VuZori.asc"), kOldBulletin);
    EXPECT_EQ(Leftovers(door.Directory()), std::vector<std::string>{});
    EXPECT_FALSE(door.HasFile("tevoran.log"));
  }
}

}  // namespace
