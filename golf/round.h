#pragma once
// A round of nine holes: course choice, the holes with their strokes, then records, bulletins
// and the scorecard.
#include <array>
#include <cstdint>

extern int16_t HoleNumber;                    // the hole being played, 1-9
extern std::array<int16_t, 10> HoleScores;    // holes 1-9; 0 for a hole not finished

void PlayRound();
// Blanks the strength-bar row.
void ClearBarRow();

void ResetRound();
