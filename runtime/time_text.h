#pragma once
// The time of day and the date as the screens and files show them.
#include <string>

#include "platform/platform.h"

std::string TwoDigits(int value);                // "07"
std::string TimeDigits(const WallClock& clock);  // "0930" at 9:30
std::string TimeText();                          // "09:30"
std::string DateText();                          // "03-07-1995"
