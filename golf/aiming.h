#pragma once
// Before each stroke: the direction from the keypad, then the strength from the running bar.

// Waits for keypad digits (direction), S (scorecard), R (redraw) and Q (quit) until the space
// bar; leaves RollDirection set.
void AimStroke();
// Runs the bar along row 22 until a space or its end; sets BallEnergy to 4 per cell drawn.
void StrengthBar();
