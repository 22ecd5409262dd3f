#pragma once
// A round of nine holes: course choice, the holes with their strokes, then records, bulletins
// and the scorecard.

void PlayRound();
// Blanks the strength-bar row.
void ClearBarRow();
