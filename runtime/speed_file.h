#pragma once
// Animation pauses by connect speed: "delay.dat" or the built-in defaults.
#include <cstdint>
#include <string>

extern int16_t BallDelay;  // stored, paces nothing
extern int16_t BarDelay;   // ms per strength-bar cell; the ball's starting step pause

// Sets BallDelay and BarDelay for CallerInfo.ConnectSpeed.
void ChooseSpeed();

void ResetSpeedFile();
