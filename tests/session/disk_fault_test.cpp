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
#include "tests/harness/fixture_course.h"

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
    door.WriteFile("Course1.dat", kOldRecords);
    door.WriteFile("bbs/VuZori.ans", kOldBulletin);
    door.WriteFile("bbs/VuZori.asc", kOldBulletin);
    SetDiskFault({c.error, door.Directory() + "/" + c.faultyDirectory, 0});
    const RoundEnd end = PlayRoundToTheMenu(door);
    EXPECT_FALSE(end.result.ended) << "exit code " << end.result.exitCode;
    EXPECT_TRUE(end.scoreCardSeen);
    EXPECT_TRUE(end.menuSeen);
    EXPECT_EQ(door.ReadFile("Course1.dat"), c.recordsAfter);
    EXPECT_EQ(door.ReadFile("bbs/VuZori.ans"), kOldBulletin);
    EXPECT_EQ(door.ReadFile("bbs/VuZori.asc"), kOldBulletin);
    EXPECT_EQ(Leftovers(door.Directory()), std::vector<std::string>{});
    EXPECT_FALSE(door.HasFile("tevoran.log"));
  }
}

}  // namespace
