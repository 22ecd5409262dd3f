#include "runtime/speed_file.h"

#include <cstdlib>
#include <span>
#include <vector>

#include "platform/program_state.h"
#include "platform/text_file.h"
#include "runtime/drop_file.h"
#include "runtime/field_text.h"

namespace {

struct SpeedFileState {
  int16_t BallDelay = 0;
  int16_t BarDelay = 0;
};
ProgramState<SpeedFileState> speedFileState;

}  // namespace

int16_t& BallDelay = speedFileState->BallDelay;
int16_t& BarDelay = speedFileState->BarDelay;

namespace {

constexpr int kLocalRate = 0;  // the local console: no modem in between

// "delay.dat": line k holds "ball,bar" for the k-th of these connect speeds.
struct SpeedLine {
  const char* connectSpeed;
  int rate;
};

constexpr std::size_t kSpeedLines = 8;
constexpr SpeedLine kFileLines[kSpeedLines] = {
    {"0 BA", kLocalRate}, {"1200", 1200},   {"2400", 2400},   {"9600", 9600},
    {"1440", 14400},      {"1680", 16800},  {"1920", 19200},  {"3840", 38400},
};

// Without "delay.dat".
struct DefaultDelays {
  const char* connectSpeed;
  int rate;
  int16_t ballDelay;
  int16_t barDelay;
};

constexpr DefaultDelays kDefaults[] = {
    {"1200", 1200, 2, 15},   {"2400", 2400, 15, 65},   {"9600", 9600, 45, 85},
    {"1920", 19200, 45, 85}, {"3840", 38400, 45, 85},  {"1440", 14400, 50, 90},
    {"0 BA", kLocalRate, 50, 80},
};

// The row for the caller's ConnectSpeed: its own, else the modem row of the nearest speed (the
// faster on a tie), else the local row. A speed no row lists would otherwise leave the pauses at
// zero, and the strength bar would fly past too fast to stop.
template <class Row>
const Row& ChooseRow(std::span<const Row> rows, const CallerInfoRecord& caller) {
  const Row* local = nullptr;
  for (const Row& row : rows) {
    if (caller.ConnectSpeed == row.connectSpeed) return row;
    if (row.rate == kLocalRate) local = &row;
  }
  int rate = CallerLineRate(caller);
  if (rate == kLocalRate) return *local;
  const Row* nearest = nullptr;
  for (const Row& row : rows) {
    if (row.rate == kLocalRate) continue;
    int distance = std::abs(row.rate - rate);
    int best = nearest == nullptr ? 0 : std::abs(nearest->rate - rate);
    if (nearest == nullptr || distance < best || (distance == best && row.rate > nearest->rate))
      nearest = &row;
  }
  return *nearest;
}

// "ball,bar": the bar text is at most 5 characters after the first comma and ends at its first
// space. A line without a comma has no ball text and its first 5 characters as bar text.
AnimationDelays TakeDelays(std::string_view line) {
  std::size_t comma = line.find(',');
  std::string_view ball = comma == std::string_view::npos ? std::string_view() : line.substr(0, comma);
  std::string_view bar =
      comma == std::string_view::npos ? line.substr(0, 5) : line.substr(comma + 1, 5);
  bar = bar.substr(0, bar.find(' '));
  return {static_cast<int16_t>(IntegerValue(ball)), static_cast<int16_t>(IntegerValue(bar))};
}

}  // namespace

AnimationDelays DelaysFromFile(std::string_view fileBytes, const CallerInfoRecord& caller) {
  const std::vector<std::string> lines = TextLines(fileBytes, kMaxLineLength, kSpeedLines);
  const SpeedLine& row = ChooseRow(std::span<const SpeedLine>(kFileLines), caller);
  const std::size_t index = static_cast<std::size_t>(&row - kFileLines);
  return index < lines.size() ? TakeDelays(lines[index]) : AnimationDelays{};
}

void ChooseSpeed() {
  std::string bytes;
  if (!ReadWholeFile("delay.dat", bytes)) {
    const DefaultDelays& row = ChooseRow(std::span<const DefaultDelays>(kDefaults), CallerInfo);
    BallDelay = row.ballDelay;
    BarDelay = row.barDelay;
    return;
  }
  const AnimationDelays delays = DelaysFromFile(bytes, CallerInfo);
  BallDelay = delays.Ball;
  BarDelay = delays.Bar;
}
