#pragma once
// Before each stroke: the direction from the keypad, then the strength from the running bar.
#include <string_view>

#include "course/hole_file.h"

// Waits for keypad digits (direction), S (scorecard), R (redraw) and Q (quit) until the space
// bar; leaves RollDirection set.
void AimStroke();
// Runs the bar along row 22 until a space or its end; sets BallEnergy to 4 per cell drawn.
void StrengthBar();

// True when aiming from `ball` accepts `direction` ("N" ... "NW"): its pointer cell lies in the
// playing area on no wall, half wall or water.
bool AimAccepted(CellPosition ball, std::string_view direction);
