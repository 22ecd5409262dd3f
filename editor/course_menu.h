#pragma once
// The editor's main program: start-up, the editor screen, the course list, the course menu and
// the loop over the holes edited, then the closing scroll.
#include <string>

extern bool ExistingHole;          // the hole being edited was loaded from its file (menu E)
extern std::string HoleNumberText;  // as typed in the menu's E branch (and again when saving)

// holewright [node number], or holewright --check <course number>; returns only through
// EndProgram.
int HolewrightMain(int argc, char** argv);

bool IsEditorCourseNumber(std::string_view text);  // 1 to 99, no leading zero

void ResetCourseMenu();
