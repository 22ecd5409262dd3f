/*
 * Runs a round from course choice to scorecard. PlayRound resets the figures, plays the holes in
 * order and hands the total to the records; PlayHole repeats aim, strength and stroke until
 * HoleDone is set or the stroke limit is reached. StrokeCount numbers the stroke being played, so
 * after a hole it stands one past the score.
 */
#include "golf/round.h"

#include <algorithm>
#include <string>

#include "course/hole_file.h"
#include "golf/aiming.h"
#include "golf/ball_motion.h"
#include "golf/course_select.h"
#include "golf/hole_display.h"
#include "golf/round_figures.h"
#include "golf/scorecard.h"
#include "golf/screen_frame.h"
#include "records/bulletins.h"
#include "records/record_file.h"
#include "runtime/clock.h"
#include "runtime/terminal_output.h"

namespace {
// After each stroke the count is raised and held at this value, which ends the hole: at most
// ten strokes, penalties included.
constexpr int16_t kStrokeLimit = 11;

void ShowFigure(const char* position, int value, const char* after = "") {
  SendText(CSI + "1;0;30;47m" + CSI + position + std::to_string(value) + after);
}

void ClearHoleArea() {
  for (int row = 3; row <= 18; ++row)
    SendText(CSI + "1;37;42m" + CSI + std::to_string(row) + ";3H" + std::string(45, ' '));
}

void PlayHole() {
  HoleDone = false;
  LoadHole(CourseNumber, std::to_string(HoleNumber));
  ShowHolePanel();
  do {
    ShowFigure("15;69H", RoundTotal);
    // The space wipes the second digit of an earlier 10 when the next hole starts at 1.
    ShowFigure("16;69H", StrokeCount, " ");
    AimStroke();
    StrengthBar();
    PlayStroke();
    // Capped because a water penalty may already have raised the count: 10 becomes 11 in the
    // water, and 12 would slip past the != test below.
    StrokeCount = std::min<int16_t>(StrokeCount + 1, kStrokeLimit);
    ++RoundTotal;
    ShowFigure("15;69H", RoundTotal);
    ClearBarRow();
  } while (!HoleDone && StrokeCount != kStrokeLimit);
  if (HoleDone && StrokeCount == 2) {
    ++HoleInOnes;
    ShowFigure("14;69H", HoleInOnes);
  }
  HoleScores[HoleNumber] = static_cast<int16_t>(StrokeCount - 1);
}

}  // namespace

void ClearBarRow() { SendText(CSI + "1;37;47m" + CSI + "22;2H" + std::string(48, ' ')); }

void PlayRound() {
  ClearHoleArea();
  DrawInfoBox();
  SelectCourse();
  HoleScores = {};
  ScoreTexts.fill("0");
  LoadCallerBest(CourseNumber);
  HoleNumber = 1;
  StrokeCount = 1;
  InPlay = true;
  HoleInOnes = 0;
  RoundTotal = 0;
  for (; HoleNumber <= kHolesPerCourse; ++HoleNumber) {
    PlayHole();
    // PlayHole does not reset the count itself.
    StrokeCount = 1;
  }
  UpdateRecords(CourseNumber, RoundTotal);
  WriteBulletins();
  ShowScoreCard();
}
