#pragma once
// holewright --check <course number>: every hole of the course searched with the game's own
// engine, one line per hole on standard output; and the rule of which course numbers callers
// can choose at the door, which the check and the editor's saving both tell the sysop; and the
// check of one hole as the editor tells it after the hole is saved.
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// The exit code: 0 when every hole can be holed with no rest inside a wall and no rest from
// which the cup cannot be reached, and callers can choose the course; 1 otherwise or when a
// hole file is missing; 2 on a bad course number.
int CheckCourse(const char* courseNumber);

// The same with the lines going to `out` and the bad course number's message to `errors`.
int CheckCourse(const char* courseNumber, std::ostream& out, std::ostream& errors);

// Whether the door offers course `courseNumber` to its callers, given the hole-1 files in the
// current directory. The door's course question takes one key, 1 to 9, and accepts the numbers
// up to the count of hole-1 files it finds ("*.001"), whatever their numbers: a course above 9
// is never offered, and after a gap (a course below it with no hole-1 file) it is offered only
// while other files make up the count, and the gap's own number, offered all the same, ends the
// call of a caller who picks it. So a course can be counted on when it is numbered 1 to 9 and
// every course below it has its hole 1.
bool CallersCanChooseCourse(std::string_view courseNumber);

// "Callers cannot choose course <n>: ...", the sysop's warning about such a course.
std::string CourseChoiceWarning(std::string_view courseNumber);

// The check of hole `holeDigit` of course `courseNumber`, searched from its file as --check
// searches it, in the sentences the editor's message box holds one at a time: "Hole 4, par 3:
// fewest strokes 2." (or "...: the cup cannot be reached."), then, where there are any, "Rests
// inside a wall: ..." and "No way to the cup from: ...", each with its count and as many of the
// first cells as `room` columns hold, and where cells were left out, which check lists them.
// The search runs in a process of its own, so the editor's hole, ball and screen stay as they
// were, and writes nothing (not the door's drawing file either).
std::vector<std::string> SavedHoleVerdict(const std::string& courseNumber,
                                          const std::string& holeDigit, std::size_t room);
