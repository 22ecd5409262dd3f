#pragma once
// The editor's main program: start-up, the editor screen, the course list, the course menu and
// the loop over the holes edited, then the closing scroll.
#include "platform/program_switches.h"

// holewright [node number], or holewright --check <course number>; returns only through
// EndProgram. Any other parameter beginning with "--" is refused (exit code 2).
int HolewrightMain(int argc, char** argv);
// The editor's --help and --version.
extern const ProgramInfo HolewrightInfo;

// The courses on disk in the drawing area: ten numbered slots on rows 6-15.
void ListCourses();
// Asks E/N/X; for E shows the stored hole. KeyChar is 'X' when the sysop chose to leave.
void CourseMenu();
