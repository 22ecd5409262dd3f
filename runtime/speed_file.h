#pragma once
// Animation pauses by connect speed: "delay.dat" or the built-in defaults.
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/drop_file.h"

extern int16_t& BallDelay;  // stored, paces nothing
extern int16_t& BarDelay;   // ms per strength-bar cell; the ball's starting step pause

struct AnimationDelays {
  int16_t Ball = 0;
  int16_t Bar = 0;
};

// The pauses "delay.dat" gives `caller`, from the file's bytes: the line of his speed's row
// (missing lines read as empty). Each figure is a 16-bit integer from 0 to 32767.
AnimationDelays DelaysFromFile(std::string_view fileBytes, const CallerInfoRecord& caller);

// Sets BallDelay and BarDelay for CallerInfo.ConnectSpeed.
void ChooseSpeed();
