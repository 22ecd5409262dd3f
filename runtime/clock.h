#pragma once
// The caller's time: minutes left, warnings, time up, and the sysop's status bar.
#include <cstdint>
#include <string>

#include "runtime/time_text.h"

extern int16_t TimeLimit;
extern std::string MinutesLeftText;
extern bool InPlay;

void SetTimeLimit();  // from the time of day and CallerInfo.MinutesAllowed
void CheckClock();
void DrawStatusBar();

void ResetClock();
