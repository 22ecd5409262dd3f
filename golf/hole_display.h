#pragma once
// The hole on the caller's screen: loading a hole file into HoleMap while drawing it, and
// redrawing single cells behind the aiming pointer and the rolling ball.
#include <string>

#include "course/hole_file.h"

extern CellPosition& TunnelExit;  // the "T2" cell found while drawing; undefined without one
// True when the hole on screen has a tunnel exit. Each LoadHole starts without one, so a hole
// whose "T1" cells have no "T2" never sends the ball to an exit left by an earlier hole: its
// entrances are then rolled over like any cell with no rule of its own.
inline bool HasTunnelExit() { return InPlayingArea(TunnelExit.col, TunnelExit.row); }
// True: LoadHole puts the ball back on its cell instead of the starting pad.
extern bool& KeepBallPosition;

// Reads hole `holeDigit` of course CourseNumber into HoleMap and draws it with the ball; ends
// the program when the file is missing. The ball goes on the middle of the starting pad, or
// stays on its cell with KeepBallPosition; a hole without a pad (or whose pad would put the ball
// outside the playing area) starts the ball on its first "GR" cell in reading order, and a hole
// without any "GR" cell in the middle of the playing area.
void LoadHole(const std::string& courseNumber, const std::string& holeDigit);

// Sends the look of cell (col, row) at its place.
void RedrawCell(int col, int row);
