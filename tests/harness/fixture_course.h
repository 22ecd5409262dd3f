#pragma once
// Course 1, "Fixture Links", for whole door runs: holes of par 3 on open fairway with a few
// cells marked, in the picture characters of file_text.h. The ball starts one column left of
// the last "P" (the pad's right end); without a pad, on the first fairway cell.
#include <string>
#include <vector>

#include "tests/harness/door_session.h"
#include "tests/harness/file_text.h"

// One marked cell, in screen coordinates.
struct Mark {
  int col, row;
  char cell;
};

inline void WriteFixtureHole(DoorSession& door, int hole, const std::vector<Mark>& marks) {
  std::vector<HoleCell> cells;
  for (const Mark& mark : marks) cells.push_back({mark.col, mark.row, FixtureCode(mark.cell)});
  door.WriteFile("course1.00" + std::to_string(hole),
                 HoleFileText("Fixture Links:1:" + std::to_string(hole) + ":3", cells));
}

// All nine holes alike.
inline void WriteFixtureCourse(DoorSession& door, const std::vector<Mark>& marks = {}) {
  for (int hole = 1; hole <= 9; ++hole) WriteFixtureHole(door, hole, marks);
}

// How a round played to its end went on.
struct RoundEnd {
  SessionResult result;
  bool scoreCardSeen = false;  // the caller's scorecard, with 9 strokes for the round
  bool menuSeen = false;       // then the main menu
};

// Ann Smith on COM1, bulletins named bbs/VuZori.ans and bbs/VuZori.asc, plays a course whose
// every hole is holed in one stroke, then leaves the scorecard for the main menu.
inline RoundEnd PlayRoundToTheMenu(DoorSession& door) {
  door.SetClock(20, 0);
  door.RemoteCaller("Ann", "Smith");
  door.WriteFile("tevoran1.cfg", "COM1\r\nNO\r\n1 DORINFO1.DEF\r\nbbs/VuZori.ans\r\n"
                                 "bbs/VuZori.asc\r\n\r\n\r\nThe Test Board\r\n");
  WriteFixtureCourse(door, {{10, 10, 'P'}, {11, 10, 'P'}, {12, 10, 'P'}, {11, 8, 'O'}});
  door.Caller("P").Caller("1");
  for (int hole = 1; hole <= 9; ++hole) door.Caller("8  ");
  RoundEnd end;
  door.AtWait([&] {
    const AnsiScreen caller = door.CallerScreen();
    end.scoreCardSeen =
        caller.Text(4, 31, 17) == "Tevoran ScoreCard" && caller.Text(13, 69, 2) == "9 ";
  });
  door.Caller("x").Caller("\r").AtWait([&] {
    end.menuSeen = door.CallerScreen().Text(13, 18, 13) == "Please select";
  });
  end.result = door.Run();
  return end;
}
