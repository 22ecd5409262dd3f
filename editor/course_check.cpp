#include "editor/course_check.h"

#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "course/hole_file.h"
#include "editor/edited_hole.h"
#include "golf/course_search.h"
#include "platform/parallel_jobs.h"
#include "platform/platform.h"
#include "platform/text_file.h"

namespace {

constexpr int kHoles = 9;
constexpr int kLastOneKeyCourse = 9;  // the door's course question takes a single digit

enum ExitCode { kAllPlayable = 0, kFaultsFound = 1, kBadCourseNumber = 2 };

constexpr std::string_view kCellsNote = "Cells are (column, row) as on the editor's screen.";

// A kind of fault a hole's line lists cells for, with what usually mends it.
struct FaultKind {
  std::string_view label;
  std::string_view mend;
};
constexpr FaultKind kWallRest{"rests inside a wall",
                              "a half wall at the corner or a two-row-thick wall"};
constexpr FaultKind kDeadRest{"no way to the cup from", "an opening toward the cup"};

// "rests inside a wall: 2 cells (9, 4) (3, 12) - usually mended by ...", the cells in reading
// order (by row, then column), or "...: none".
std::string FaultText(const FaultKind& kind, std::vector<CellPosition> cells) {
  std::string text = std::string(kind.label) + ": ";
  if (cells.empty()) return text + "none";
  std::sort(cells.begin(), cells.end(), [](CellPosition a, CellPosition b) {
    return a.row != b.row ? a.row < b.row : a.col < b.col;
  });
  return text + std::to_string(cells.size()) + (cells.size() == 1 ? " cell " : " cells ") +
         CellListText(cells) + " - usually mended by " + std::string(kind.mend);
}

// The par as the header gives it, safe to print: a damaged file's control bytes become "?".
std::string ParShown(std::string_view parText) {
  if (parText.empty()) return "(none)";
  std::string shown;
  for (const char c : parText) shown += c >= ' ' && c <= '~' ? c : '?';
  return shown;
}

struct HoleCheck {
  std::string line;  // without its line end
  bool fine = false;
  bool listsCells = false;
};

HoleCheck CheckHole(const std::string& courseNumber, int hole) {
  const std::string digit = std::to_string(hole);
  HoleCheck check;
  HoleSearch search;
  if (!SearchCourseHole(courseNumber, digit, search)) {
    check.line = "Hole " + digit + ": " + HoleFileName(courseNumber, digit) + " is missing";
    return check;
  }
  check.line = "Hole " + digit + ", par " + ParShown(search.ParText) + ": " +
               (search.CupReached() ? "fewest strokes " + std::to_string(search.FewestStrokes())
                                    : std::string("the cup cannot be reached")) +
               "; " + FaultText(kWallRest, search.WallRests) +
               "; " + FaultText(kDeadRest, search.DeadRests);
  check.listsCells = !search.WallRests.empty() || !search.DeadRests.empty();
  check.fine = search.CupReached() && !check.listsCells;
  return check;
}

// The engine keeps the hole and the ball in globals, so the holes are searched side by side
// apart from each other (RunParallelJobs), each sending back its verdict ('0' or '1'), whether
// its line lists cells ('c' or '-') and its line.
std::string HoleCheckReply(const HoleCheck& check) {
  return std::string(check.fine ? "0" : "1") + (check.listsCells ? "c" : "-") + check.line;
}

HoleCheck HoleCheckOfReply(const std::optional<std::string>& reply, int hole) {
  if (!reply || reply->size() < 2)
    return HoleCheck{"Hole " + std::to_string(hole) + ": the search stopped before its end"};
  return HoleCheck{reply->substr(2), (*reply)[0] == '0', (*reply)[1] == 'c'};
}

std::vector<HoleCheck> CheckHoles(const std::string& courseNumber) {
  const std::vector<std::optional<std::string>> replies = RunParallelJobs(
      kHoles, [&](int job) { return HoleCheckReply(CheckHole(courseNumber, job + 1)); });
  std::vector<HoleCheck> checks;
  for (int hole = 1; hole <= kHoles; ++hole)
    checks.push_back(HoleCheckOfReply(replies[hole - 1], hole));
  return checks;
}

}  // namespace

int CheckCourse(const char* courseNumber) {
  return CheckCourse(courseNumber, std::cout, std::cerr);
}

int CheckCourse(const char* courseNumber, std::ostream& out, std::ostream& errors) {
  // Started from a terminal, the platform has put it in raw mode for the editor's screens; the
  // check writes plain lines, so it gives the terminal back first.
  RestoreLocalTerminal();
  const std::string number = courseNumber == nullptr ? "" : courseNumber;
  if (!IsEditorCourseNumber(number)) {
    errors << "Invalid Course Number. Must be 1 to 99!" << std::endl;
    return kBadCourseNumber;
  }
  const std::vector<HoleCheck> checks = CheckHoles(number);
  if (std::any_of(checks.begin(), checks.end(), [](const HoleCheck& c) { return c.listsCells; }))
    out << kCellsNote << std::endl;
  bool sound = true;
  for (const HoleCheck& check : checks) {
    out << check.line << std::endl;
    sound = sound && check.fine;
  }
  if (!CallersCanChooseCourse(number)) {
    out << CourseChoiceWarning(number) << std::endl;
    sound = false;
  }
  return sound ? kAllPlayable : kFaultsFound;
}

bool CallersCanChooseCourse(std::string_view courseNumber) {
  if (!IsEditorCourseNumber(courseNumber)) return false;
  const int number = std::stoi(std::string(courseNumber));
  if (number > kLastOneKeyCourse) return false;
  for (int below = 1; below < number; ++below)
    if (!FileExists(HoleFileName(std::to_string(below), "1"))) return false;
  return true;
}

std::string CourseChoiceWarning(std::string_view courseNumber) {
  return "Callers cannot choose course " + std::string(courseNumber) +
         ": the door offers courses 1 to 9, numbered without a gap.";
}
