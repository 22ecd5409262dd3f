#pragma once
// holewright --check <course number>: every hole of the course searched with the game's own
// engine, one line per hole on standard output.
#include <ostream>

// The exit code: 0 when every hole can be holed with no rest inside a wall and no rest from
// which the cup cannot be reached, 1 otherwise or when a hole file is missing, 2 on a bad
// course number.
int CheckCourse(const char* courseNumber);

// The same with the lines going to `out` and the bad course number's message to `errors`.
int CheckCourse(const char* courseNumber, std::ostream& out, std::ostream& errors);
