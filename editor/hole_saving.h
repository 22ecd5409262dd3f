#pragma once
// Saving the drawn hole: the questions, the checks, the hole file and a new course's record file.

// Offers to save HoleMap; returns when saved, declined or abandoned with Esc.
void SaveHole();
