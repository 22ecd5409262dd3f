#include "editor/editor_screen.h"

#include <string>

#include "course/hole_file.h"
#include "editor/edited_hole.h"
#include "editor/editor_keys.h"
#include "platform/platform.h"
#include "screen/ansi_screen.h"

namespace {

constexpr int kBlack = 0, kGreen = 2, kRed = 4, kGrey = 7, kYellow = 14;

constexpr int kMessageHoldMs = 2500;

// The title box's inside ends at column 78: its course details are blanked up to there before
// new ones are written, so that a shorter text leaves nothing of a longer one behind, and a
// name stops there, so that the box keeps its frame.
constexpr int kTitleBoxLastCol = 78;
constexpr int kCourseNameCol = 61;

}  // namespace

void DrawEditorFrame() {
  for (std::string_view part : EditorFrame) ConsoleWrite(part);
}

void RedrawEditorRows(int firstRow, int lastRow) {
  AnsiScreen picture;
  for (std::string_view part : EditorFrame) picture.Feed(part);
  for (int row = firstRow; row <= lastRow; ++row) {
    // One write per run of cells in the same colours.
    for (int col = 1; col <= AnsiScreen::kColumns;) {
      const uint8_t attribute = picture.At(col, row).attribute;
      const int runStart = col;
      while (col <= AnsiScreen::kColumns && picture.At(col, row).attribute == attribute) ++col;
      LocalWrite(runStart, row, attribute & 0x0F, (attribute >> 4) & 0x07,
                 picture.Text(row, runStart, col - runStart));
    }
  }
}

void ClearHoleArea() {
  for (int row = kFirstHoleRow; row <= kLastHoleRow; ++row)
    LocalWrite(kFirstHoleCol, row, kBlack, kGreen, std::string(kHoleColumns, ' '));
}

void BlankCourseDetails() {
  LocalWrite(55, 3, kBlack, kGrey, std::string(kTitleBoxLastCol - 55 + 1, ' '));
  LocalWrite(54, 4, kBlack, kGrey, std::string(kTitleBoxLastCol - 54 + 1, ' '));
}

void ShowCourseDetails() {
  BlankCourseDetails();
  CapitaliseCourseName();
  const std::string_view shownName =
      std::string_view(CourseName).substr(0, kTitleBoxLastCol - kCourseNameCol + 1);
  WritePieces(53, 3, kGrey, {{"Course: ", kBlack}, {shownName, kYellow}});
  WritePieces(56, 4, kGrey,
              {{"Hole #: ", kBlack}, {HoleNumberText, kYellow}, {"     Par: ", kBlack},
               {ParText, kYellow}});
}

void HoldMessage(std::string_view message) {
  WriteText(3, kMessageRow, kRed, kGrey, message);
  Pause(kMessageHoldMs);
}
