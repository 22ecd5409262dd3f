#pragma once
// The scorecard: par and strokes of the nine holes and the result against par.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct HoleHeader;

extern const std::array<std::string_view, 8> ScoreCardScreen;

constexpr int kHolesPerCourse = 9;

struct ParEntry {
  int16_t par = 0;
  std::string text;  // the one character the par was read from
};
// The round's strokes by hole, holes 1-9; 0 for a hole not finished. The round fills it.
extern std::array<int16_t, kHolesPerCourse + 1>& HoleScores;
extern std::array<ParEntry, kHolesPerCourse + 1>& ParTable;       // holes 1-9
extern std::array<std::string, kHolesPerCourse + 1>& ScoreTexts;  // holes 1-9, as last shown

// The par a hole counts on the score pages: the first character of its par field, 0 when that
// is not a digit.
ParEntry HoleParEntry(const HoleHeader& header);

// Writes the figures of the course CourseNumber into a scorecard on screen; clears InPlay.
void FillScoreCard();
// The card, its figures, then Enter.
void ShowScoreCard();
