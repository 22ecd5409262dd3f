#pragma once
// Course 1, "Fixture Links", for whole door runs: holes of par 3 on open fairway with a few
// cells marked, in the picture characters of fixture_hole.h. The ball starts one column left of
// the last "P" (the pad's right end); without a pad, on the first fairway cell.
#include <string>
#include <vector>

#include "tests/golf/fixture_hole.h"
#include "tests/harness/door_session.h"

// One marked cell, in screen coordinates.
struct Mark {
  int col, row;
  char cell;
};

inline void WriteFixtureHole(DoorSession& door, int hole, const std::vector<Mark>& marks) {
  std::vector<std::string> rows(kHoleRows, std::string(kHoleColumns, '.'));
  for (const Mark& mark : marks) rows[mark.row - 2][mark.col - 2] = mark.cell;
  door.WriteFile("course1.00" + std::to_string(hole),
                 HoleFileText("Fixture Links:1:" + std::to_string(hole) + ":3",
                              std::vector<std::string_view>(rows.begin(), rows.end())));
}

// All nine holes alike.
inline void WriteFixtureCourse(DoorSession& door, const std::vector<Mark>& marks = {}) {
  for (int hole = 1; hole <= 9; ++hole) WriteFixtureHole(door, hole, marks);
}
