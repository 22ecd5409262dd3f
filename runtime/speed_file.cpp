#include "runtime/speed_file.h"

#include <cstdlib>
#include <span>

#include "platform/text_file.h"
#include "runtime/drop_file.h"
#include "runtime/field_text.h"

int16_t BallDelay = 0;
int16_t BarDelay = 0;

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
const Row& ChooseRow(std::span<const Row> rows) {
  const Row* local = nullptr;
  for (const Row& row : rows) {
    if (CallerInfo.ConnectSpeed == row.connectSpeed) return row;
    if (row.rate == kLocalRate) local = &row;
  }
  int rate = CallerLineRate(CallerInfo);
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
void TakeDelays(const std::string& line) {
  std::size_t comma = line.find(',');
  std::string ball = comma == std::string::npos ? std::string() : line.substr(0, comma);
  std::string bar = comma == std::string::npos ? line.substr(0, 5) : line.substr(comma + 1, 5);
  bar = bar.substr(0, bar.find(' '));
  BallDelay = static_cast<int16_t>(IntegerValue(ball));
  BarDelay = static_cast<int16_t>(IntegerValue(bar));
}

}  // namespace

void ChooseSpeed() {
  TextFileReader file;
  if (!file.Open("delay.dat")) {
    const DefaultDelays& row = ChooseRow(std::span<const DefaultDelays>(kDefaults));
    BallDelay = row.ballDelay;
    BarDelay = row.barDelay;
    return;
  }
  std::string lines[kSpeedLines];  // missing lines read as empty
  for (std::string& line : lines) file.ReadLine(line);
  file.Close();
  const SpeedLine& row = ChooseRow(std::span<const SpeedLine>(kFileLines));
  TakeDelays(lines[&row - kFileLines]);
}

void ResetSpeedFile() {
  BallDelay = 0;
  BarDelay = 0;
}
