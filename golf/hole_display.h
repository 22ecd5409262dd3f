#pragma once
// The hole on the caller's screen: loading a hole file into HoleMap while drawing it, and
// redrawing single cells behind the aiming pointer and the rolling ball.
#include <string>

struct CellPosition {
  int col = 0;
  int row = 0;
};

extern CellPosition TunnelExit;  // the "T2" cell found while drawing; undefined without one
// True: LoadHole puts the ball back on its cell instead of the starting pad.
extern bool KeepBallPosition;

// Reads hole `holeDigit` of course CourseNumber into HoleMap and draws it with the ball; ends
// the program when the file is missing.
void LoadHole(const std::string& courseNumber, const std::string& holeDigit);

// Sends the look of cell (col, row) at its place.
void RedrawCell(int col, int row);

void ResetHoleDisplay();
