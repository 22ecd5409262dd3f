#pragma once
// The editor's main program: start-up, the editor screen, the course list, the course menu and
// the loop over the holes edited, then the closing scroll.
#include <array>
#include <string>
#include <string_view>

#include "platform/program_switches.h"

extern bool ExistingHole;          // the hole being edited was loaded from its file (menu E)
extern std::string HoleNumberText;  // as typed in the menu's E branch (and again when saving)

// The editor screen: hole frame, title box, key legend, message box, as ANSI text parts sent
// to the console (made by tools/screen_pictures.py).
constexpr int kEditorFrameParts = 16;
extern const std::array<std::string_view, kEditorFrameParts> EditorFrame;

// holewright [node number], or holewright --check <course number>; returns only through
// EndProgram. Any other parameter beginning with "--" is refused (exit code 2).
int HolewrightMain(int argc, char** argv);
// The editor's --help and --version.
extern const ProgramInfo HolewrightInfo;

// A course number the editor names files by: 1 to 99, one or two decimal digits, no leading
// zero. Typed numbers and the numbers a loaded hole's header gives are held to it.
bool IsEditorCourseNumber(std::string_view text);

// A hole number as the file names take it: one digit, 1 to 9.
bool IsHoleDigit(std::string_view text);

// CourseName as the editor shows and saves it: a first letter a-z turned to upper case.
void CapitaliseCourseName();

// The courses on disk in the drawing area: ten numbered slots on rows 6-15.
void ListCourses();
// Asks E/N/X; for E shows the stored hole. KeyChar is 'X' when the sysop chose to leave.
void CourseMenu();
// Black-on-green spaces over the drawing area.
void ClearHoleArea();
// The title box's course details: CourseName, HoleNumberText and ParText.
void ShowCourseDetails();
// Rows firstRow-lastRow of the editor screen as its picture draws them, whatever was written
// over them since.
void RedrawEditorRows(int firstRow, int lastRow);

void ResetCourseMenu();
