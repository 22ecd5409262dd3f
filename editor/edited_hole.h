#pragma once
// The hole the editor's screens work on, beside the course's own globals (CourseNumber,
// CourseName, ParText of the course format): its hole number as typed and whether it came from
// its file, and the editor's rules for the numbers and names it names files by.
#include <string>
#include <string_view>

extern bool& ExistingHole;          // the hole being edited was loaded from its file (menu E)
extern std::string& HoleNumberText;  // as typed in the menu's E branch (and again when saving)

// A course number the editor names files by: 1 to 99, one or two decimal digits, no leading
// zero. Typed numbers and the numbers a loaded hole's header gives are held to it.
bool IsEditorCourseNumber(std::string_view text);

// A hole number as the file names take it: one digit, 1 to 9.
bool IsHoleDigit(std::string_view text);

// CourseName as the editor shows and saves it: a first letter a-z turned to upper case.
void CapitaliseCourseName();
