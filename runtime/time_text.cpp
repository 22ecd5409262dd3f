#include "runtime/time_text.h"

#include <cstdio>

#include "platform/platform.h"

std::string TwoDigits(int value) {
  char text[8];
  // The width is a minimum: 7 gives "07", but 123 stays "123"; text beyond seven characters is
  // cut.
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

std::string TimeDigits(const WallClock& clock) {
  return TwoDigits(clock.hour) + TwoDigits(clock.minute);
}

std::string TimeText() {
  WallClock now = Now();
  return TwoDigits(now.hour) + ":" + TwoDigits(now.minute);
}

std::string DateText() {
  WallClock now = Now();
  return TwoDigits(now.month) + "-" + TwoDigits(now.day) + "-" + std::to_string(now.year);
}
