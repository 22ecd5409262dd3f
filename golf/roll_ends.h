#pragma once
// How a roll ends short of its energy: water with its one-stroke penalty, the cup with its drop
// test and hole-finished messages; and the bell they ring, which the aiming rings too.
#include <string_view>

#include "course/hole_file.h"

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
