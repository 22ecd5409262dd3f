#include "editor/course_check.h"

#include <algorithm>
#include <cctype>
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

std::vector<CellPosition> InReadingOrder(std::vector<CellPosition> cells) {
  std::sort(cells.begin(), cells.end(), [](CellPosition a, CellPosition b) {
    return a.row != b.row ? a.row < b.row : a.col < b.col;
  });
  return cells;
}

// "2 cells" or "1 cell".
std::string CellCount(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " cell" : " cells");
}

// "rests inside a wall: 2 cells (9, 4) (3, 12) - usually mended by ...", the cells in reading
// order (by row, then column), or "...: none".
std::string FaultText(const FaultKind& kind, const std::vector<CellPosition>& cells) {
  std::string text = std::string(kind.label) + ": ";
  if (cells.empty()) return text + "none";
  return text + CellCount(cells.size()) + " " + CellListText(InReadingOrder(cells)) +
         " - usually mended by " + std::string(kind.mend);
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

// "Hole 3, par 3: fewest strokes 2", or "...: the cup cannot be reached".
std::string HoleOutcome(const std::string& digit, const HoleSearch& search) {
  return "Hole " + digit + ", par " + ParShown(search.ParText) + ": " +
         (search.CupReached() ? "fewest strokes " + std::to_string(search.FewestStrokes())
                              : std::string("the cup cannot be reached"));
}

std::string MissingHoleText(const std::string& courseNumber, const std::string& digit) {
  return "Hole " + digit + ": " + HoleFileName(courseNumber, digit) + " is missing";
}

std::string StoppedSearchText(const std::string& digit) {
  return "Hole " + digit + ": the search stopped before its end";
}

HoleCheck CheckHole(const std::string& courseNumber, int hole) {
  const std::string digit = std::to_string(hole);
  HoleCheck check;
  HoleSearch search;
  if (!SearchCourseHole(courseNumber, digit, search)) {
    check.line = MissingHoleText(courseNumber, digit);
    return check;
  }
  check.line = HoleOutcome(digit, search) + "; " + FaultText(kWallRest, search.WallRests) +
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
    return HoleCheck{StoppedSearchText(std::to_string(hole))};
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

// A fault in the message box: "Rests inside a wall: 2 cells (9, 4) (3, 12).", with as many of
// the first cells (in reading order) as `room` columns hold and "..." when some are left out,
// which sets `cut`.
std::string FaultSentence(const FaultKind& kind, const std::vector<CellPosition>& cells,
                          std::size_t room, bool& cut) {
  std::string text = std::string(kind.label) + ": " + CellCount(cells.size());
  text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  const std::vector<CellPosition> sorted = InReadingOrder(cells);
  std::size_t shown = 0;
  for (; shown < sorted.size(); ++shown) {
    const std::string longer = text + " " + CellText(sorted[shown]);
    const bool last = shown + 1 == sorted.size();
    if (longer.size() + (last ? 1 : 3) > room) break;
    text = longer;
  }
  if (shown == sorted.size()) return text + ".";
  cut = true;
  return text + "...";
}

std::vector<std::string> VerdictSentences(const std::string& courseNumber,
                                          const std::string& digit, std::size_t room) {
  HoleSearch search;
  if (!SearchCourseHole(courseNumber, digit, search))
    return {MissingHoleText(courseNumber, digit) + "."};
  std::vector<std::string> sentences{HoleOutcome(digit, search) + "."};
  bool cut = false;
  if (!search.WallRests.empty())
    sentences.push_back(FaultSentence(kWallRest, search.WallRests, room, cut));
  if (!search.DeadRests.empty())
    sentences.push_back(FaultSentence(kDeadRest, search.DeadRests, room, cut));
  if (cut) sentences.push_back("See holewright --check " + courseNumber + " for every cell.");
  return sentences;
}

// The saved hole loaded for its search as a round loads it (on the platform nobody watches, so
// no drawing file is written), with nothing left of that in the editor. Where the search has no
// process of its own it runs in the editor, and loading rewrites the hole and course globals:
// those of the hole as drawn come back afterwards.
class KeptHole {
 public:
  KeptHole() : map_(HoleMap), name_(CourseName), number_(CourseNumber), par_(ParText) {}
  ~KeptHole() {
    HoleMap = map_;
    CourseName = name_;
    CourseNumber = number_;
    ParText = par_;
  }
  KeptHole(const KeptHole&) = delete;
  KeptHole& operator=(const KeptHole&) = delete;

 private:
  HoleMapRecord map_;
  std::string name_, number_, par_;
};

constexpr char kSentenceEnd = '\n';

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

std::vector<std::string> SavedHoleVerdict(const std::string& courseNumber,
                                          const std::string& holeDigit, std::size_t room) {
  // Copies: loading the hole rewrites CourseNumber, which the caller may have passed.
  const std::string number = courseNumber, digit = holeDigit;
  const std::optional<std::string> reply = RunParallelJobs(1, [&](int) {
    const KeptHole kept;
    std::string joined;
    for (const std::string& sentence : VerdictSentences(number, digit, room))
      joined += sentence + kSentenceEnd;
    return joined;
  })[0];
  if (!reply) return {StoppedSearchText(digit) + "."};
  std::vector<std::string> sentences;
  for (std::string_view rest = *reply; !rest.empty();) {
    const std::size_t end = rest.find(kSentenceEnd);
    sentences.emplace_back(rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
  return sentences;
}
