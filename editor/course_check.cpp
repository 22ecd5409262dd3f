#include "editor/course_check.h"

#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "course/hole_file.h"
#include "golf/course_search.h"

namespace {

constexpr int kHoles = 9;

enum ExitCode { kAllPlayable = 0, kFaultsFound = 1, kBadCourseNumber = 2 };

// One or two decimal digits without a leading zero: 1 to 99.
bool IsPlainCourseNumber(std::string_view text) {
  if (text.empty() || text.size() > 2 || text[0] < '1' || text[0] > '9') return false;
  return text.size() == 1 || (text[1] >= '0' && text[1] <= '9');
}

std::string CellsText(const std::vector<CellPosition>& cells) {
  if (cells.empty()) return "none";
  return "(" + std::to_string(cells.size()) + ") " + CellListText(cells);
}

// The hole's line; true when it shows no fault.
bool CheckHole(const std::string& courseNumber, int hole, std::ostream& out) {
  const std::string digit = std::to_string(hole);
  out << "Hole " << digit;
  HoleSearch search;
  if (!SearchCourseHole(courseNumber, digit, search)) {
    out << ": " << HoleFileName(courseNumber, digit) << " is missing" << std::endl;
    return false;
  }
  out << ", par " << search.ParText << ": ";
  if (search.CupReached()) {
    out << "fewest strokes " << search.FewestStrokes();
  } else {
    out << "the cup cannot be reached";
  }
  out << "; rests inside a wall: " << CellsText(search.WallRests)
      << "; no way to the cup from: " << CellsText(search.DeadRests) << std::endl;
  return search.CupReached() && search.WallRests.empty() && search.DeadRests.empty();
}

}  // namespace

int CheckCourse(const char* courseNumber) {
  return CheckCourse(courseNumber, std::cout, std::cerr);
}

int CheckCourse(const char* courseNumber, std::ostream& out, std::ostream& errors) {
  const std::string number = courseNumber == nullptr ? "" : courseNumber;
  if (!IsPlainCourseNumber(number)) {
    errors << "Invalid Course Number. Must be 1 to 99!" << std::endl;
    return kBadCourseNumber;
  }
  bool playable = true;
  for (int hole = 1; hole <= kHoles; ++hole) playable = CheckHole(number, hole, out) && playable;
  return playable ? kAllPlayable : kFaultsFound;
}
