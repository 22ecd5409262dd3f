#pragma once
// Where the round stands: the hole being played and the panel's counts. The round counts the
// strokes, the water's penalty and the cup change them, the screen's redraw shows them again.
#include <cstdint>

extern int16_t& HoleNumber;   // the hole being played, 1-9
// The stroke being played on this hole, penalties included (1 for the first stroke).
extern int16_t& StrokeCount;
extern int16_t& RoundTotal;   // every stroke of the round, penalties included
extern int16_t& HoleInOnes;
extern bool& HoleDone;        // the ball has dropped on this hole
