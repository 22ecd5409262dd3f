#include "door/boards.h"

#include "course/hole_file.h"
#include "golf/scorecard.h"
#include "platform/program_state.h"
#include "platform/text_file.h"
#include "records/record_file.h"
#include "runtime/clock.h"
#include "runtime/key_wait.h"
#include "runtime/terminal_output.h"

namespace {
struct BoardsState {
  int BoardPageNumber = 1;
  std::array<std::string, kBoardCourses + 1> BoardCourseNames;
};
ProgramState<BoardsState> boardsState;
}  // namespace

int& BoardPageNumber = boardsState->BoardPageNumber;
std::array<std::string, kBoardCourses + 1>& BoardCourseNames = boardsState->BoardCourseNames;

namespace {

constexpr int kPlacesShown = kRecordEntriesRead;
constexpr int kFieldCol = 14;       // course name
constexpr int kParCol = 39;
constexpr int kEntryNameCol = 4;
constexpr int kEntryScoreCol = 34;
constexpr int kParWidth = 3;
constexpr int kPlaceWidth = 38;     // columns 4-41: name, score and distance

// Where a half of the page writes: its name row, its places on the five rows below the rule.
struct BoardHalf {
  int courseOffset;  // from the page's upper course
  int nameRow;
  int firstPlaceRow;
};
constexpr BoardHalf kHalves[] = {{0, 5, 7}, {1, 13, 15}};

std::string DistanceFromPar(int par, int score) {
  if (par > score) return "-" + std::to_string(par - score);
  if (par < score) return "+" + std::to_string(score - par);
  return "Even";
}

// One half of the page; false when the page ends here (a hole file or the record file missing).
bool ShowCourse(int course, const BoardHalf& half, int upperCourse) {
  const std::string courseNumber = std::to_string(course);
  int totalPar = 0;
  for (int hole = 1; hole <= kHolesPerCourse; ++hole) {
    HoleHeader header;
    if (!ReadHoleHeader(courseNumber, std::to_string(hole), header)) return false;
    BoardCourseNames[course] = header.CourseName.substr(0, kBoardNameLength);
    ParTable[hole] = HoleParEntry(header);
    totalPar += ParTable[hole].par;
  }
  SendText(CSI + "1;33m" + CursorTo(half.nameRow, kFieldCol) + BoardCourseNames[course]);
  SendText(CSI + "1;31m" + CursorTo(half.nameRow, kParCol) + std::to_string(totalPar));

  // The places are the entries a round's update reads back: the first five, at least one.
  std::string bytes;
  if (!ReadWholeFile(RecordFileName(courseNumber), bytes)) return false;
  int row = half.firstPlaceRow;
  for (const RecordLine& entry : RecordEntries(bytes)) {
    SendText(CSI + "1;36m" + CursorTo(row, kEntryNameCol) + entry.Name);
    SendText(CSI + "1;33m" + CursorTo(row, kEntryScoreCol) + entry.ScoreText + CSI + "1;31m  " +
             DistanceFromPar(totalPar, ScoreValue(entry.ScoreText)));
    ++row;
    SendText(CSI + "1;37m" + CursorTo(3, 65) + std::to_string(upperCourse));
    SendText(CSI + "1;37m" + CursorTo(3, 71) + std::to_string(upperCourse + 1));
  }
  return true;
}

}  // namespace

void ShowTopFivePage(int upperCourse) {
  for (const BoardHalf& half : kHalves)
    if (!ShowCourse(upperCourse + half.courseOffset, half, upperCourse)) return;
}

// Both names, then both pars, then the places of both halves.
void ClearTopFivePage() {
  const auto blank = [](int row, int col, int width) {
    SendText(CSI + "1;37m" + CursorTo(row, col) + std::string(width, ' '));
  };
  for (const BoardHalf& half : kHalves) blank(half.nameRow, kFieldCol, kBoardNameLength);
  for (const BoardHalf& half : kHalves) blank(half.nameRow, kParCol, kParWidth);
  for (const BoardHalf& half : kHalves)
    for (int row = half.firstPlaceRow; row < half.firstPlaceRow + kPlacesShown; ++row)
      blank(row, kEntryNameCol, kPlaceWidth);
}

void ShowTopFiveBoards() {
  for (std::string_view part : BoardScreen) SendText(part);
  BoardPageNumber = 1;
  InPlay = false;
  ShowTopFivePage(1);
  for (;;) {
    do {
      GetKey();
    } while (LastKey != 'C' && LastKey != '\r' && LastKey != 'A');
    if (LastKey == 'A') {
      InPlay = true;
      return;
    }
    ClearTopFivePage();
    if (BoardPageNumber < kBoardPages) ShowTopFivePage(2 * BoardPageNumber + 1);
    if (BoardPageNumber == kBoardPages) return;
    ++BoardPageNumber;
  }
}
