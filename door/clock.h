#pragma once
// The caller's time: minutes left, warnings, time up, and the sysop's status bar.
#include <cstdint>
#include <string>

extern int16_t TimeLimit;
extern std::string MinutesLeftText;
extern bool InPlay;

void SetTimeLimit();  // from the time of day and CallerInfo.MinutesAllowed
void CheckClock();
// The sysop's rows 24-25 (local only); from the first call on they are drawn again after every
// clear of the game's screen.
void DrawStatusBar();

std::string TimeDigits();  // "0930" at 9:30
std::string TimeText();    // "09:30"
std::string DateText();    // "03-07-1995"

void ResetClock();
