#pragma once
// A round of nine holes: course choice, the holes with their strokes, then records, bulletins
// and the scorecard.
#include <cstdint>

#include "records/scorecard.h"  // HoleScores, which the round fills

extern int16_t HoleNumber;                    // the hole being played, 1-9

void PlayRound();
// Blanks the strength-bar row.
void ClearBarRow();

void ResetRound();
