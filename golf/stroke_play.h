#pragma once
// One stroke, from the hit to the ball's rest, and what the roll meets on its way: water with
// its one-stroke penalty, the cup with its drop test and hole-finished messages, and the bell.
#include <cstdint>
#include <string_view>

#include "course/hole_file.h"

// The stroke being played on this hole, penalties included (1 for the first stroke).
extern int16_t StrokeCount;
extern int16_t RoundTotal;  // every stroke of the round, penalties included
extern int16_t HoleInOnes;
extern bool HoleDone;       // the ball has dropped on this hole

// Rolls the ball as aimed (RollBall); the roll paces itself on its own copy of BarDelay.
void PlayStroke();

// The ball steps from `from` into the water cell `water` going `direction`: it shows on the
// water, the penalty is taken, BallEnergy becomes 0 and the ball is drawn back on `from`.
void WaterSequence(CellPosition water, CellPosition from, std::string_view direction);

// "In the Water! One Stroke Penalty" on the message line, and one stroke more on the hole and
// the round.
void WaterPenalty();

// A run ended in front of the cup `cup`: a ball below 13 energy drops (BallEnergy 0, HoleDone),
// with the hole-finished message. True when it dropped.
bool CupCheck(CellPosition cup);

// One bell: on the caller's terminal in remote mode, on the local console in local mode.
void Beep();

void ResetStrokePlay();
