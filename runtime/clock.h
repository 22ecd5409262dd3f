#pragma once
// The caller's time: minutes left, warnings, time up, and the sysop's status bar.
#include <cstdint>
#include <string>

extern int16_t& TimeLimit;
extern std::string& MinutesLeftText;
extern bool& InPlay;
// Changes of the minutes left since the key wait began: the clock check counts them, the key
// wait starts them at 0 and ends the call at its inactivity limit.
extern int& IdleMinutes;

void SetTimeLimit();  // from the time of day and CallerInfo.MinutesAllowed; notes the day
// TimeLimit less the minutes since the midnight that began the limit's day, less two minutes
// in hand: it goes on falling through midnight.
int32_t MinutesLeft();
void CheckClock();
// The sysop's rows 24-25 (local only); from the first call on they are drawn again after every
// clear of the game's screen.
void DrawStatusBar();
