#include "runtime/clock.h"

#include <chrono>
#include <optional>

#include "platform/platform.h"
#include "platform/program_state.h"
#include "platform/version.h"
#include "runtime/carrier_log.h"
#include "runtime/door_options.h"
#include "runtime/drop_file.h"
#include "runtime/field_text.h"
#include "runtime/terminal_output.h"
#include "runtime/time_text.h"
#include "screen/ansi_screen.h"
#include "serial/uart_driver.h"

namespace {

// PC palette of the status bar.
constexpr int kBlack = 0, kGrey = 7, kYellow = 14, kWhite = 15;
constexpr char kLine = '\xC4';  // ─

struct TimeWarning {
  const char* minutesLeft;
  const char* position;
  const char* message;
  int bells;
  int borderLength;
};

const TimeWarning kWarnings[] = {
    {"3", "1;15H", "Three Minutes Remaining!", 1, 24},
    {"2", "1;14H", "Two Minutes Remaining!", 1, 22},
    {"1", "1;14H", "Only One Minute Left!!!", 2, 23},
};
constexpr int kWarningCount = sizeof kWarnings / sizeof kWarnings[0];

// The local screen keeps the status bar's rows once the bar is drawn (DrawStatusBar); a fresh
// clock lets them go, so that a clear no longer draws a bar of the run before.
struct KeptStatusRows {
  KeptStatusRows() = default;
  KeptStatusRows(const KeptStatusRows&) = default;
  KeptStatusRows& operator=(const KeptStatusRows&) {
    KeepLocalRows(0, 0, nullptr);
    return *this;
  }
};

struct ClockState {
  int16_t TimeLimit = 0;
  std::string MinutesLeftText;
  bool InPlay = false;
  int IdleMinutes = 0;
  bool warningGiven[kWarningCount] = {};
  // The day TimeLimit was fixed on: the time of day is counted from that day's midnight, so
  // that the minutes left go on falling through midnight and across days.
  std::optional<int32_t> limitDay;
  KeptStatusRows keptRows;
};
ProgramState<ClockState> clockState;

}  // namespace

int16_t& TimeLimit = clockState->TimeLimit;
std::string& MinutesLeftText = clockState->MinutesLeftText;
bool& InPlay = clockState->InPlay;
int& IdleMinutes = clockState->IdleMinutes;

namespace {

int32_t DayNumber(const WallClock& clock) {
  using namespace std::chrono;
  const year_month_day date{year{clock.year}, month{static_cast<unsigned>(clock.month)},
                            day{static_cast<unsigned>(clock.day)}};
  return sys_days{date}.time_since_epoch().count();
}

// Minutes from the midnight that began the limit's day to `now` (before SetTimeLimit, from
// today's). The wall clock decides, so a clock set back or forward moves it as much.
int32_t MinuteOfLimitDay(const WallClock& now) {
  const std::optional<int32_t>& limitDay = clockState->limitDay;
  const int32_t days = limitDay ? DayNumber(now) - *limitDay : 0;
  return days * 1440 + now.hour * 60 + now.minute;
}

// A run of the status bar: a colour and its text, placed at `col` or right after the last run.
struct StatusRun {
  int col;  // 0: follows the previous run
  int fg;
  const char* text;
};

const StatusRun kStatusRow24[] = {
    {4, kWhite, "Current Player"},
    {23, kBlack, "\xB3  "},
    {0, kYellow, "\xC4\xC4\xC4\xCD\xCD\xCD\xCD "},
    {0, kWhite, "Tevoran ver " TEVORAN_VERSION " "},
    {0, kYellow, "\xCD\xCD\xCD\xCD\xC4\xC4\xC4  "},
    {0, kBlack, "\xB3 "},
    {0, kYellow, "["},
    {0, kWhite, "Alt-C"},
    {0, kYellow, "] "},
    {0, kWhite, "Chat"},
};

const StatusRun kStatusRow25Right[] = {
    {60, kBlack, "\xB3 "},
    {0, kYellow, "["},
    {0, kWhite, "Alt-X"},
    {0, kYellow, "] "},
    {0, kWhite, "Exit Chat"},
};

int WriteRun(int col, int row, int fg, const std::string& text) {
  LocalWrite(col, row, fg, kGrey, text);
  return col + static_cast<int>(text.size());
}

template <std::size_t N>
void WriteRuns(const StatusRun (&runs)[N], int row) {
  int col = 1;
  for (const StatusRun& run : runs) col = WriteRun(run.col ? run.col : col, row, run.fg, run.text);
}

std::string BaudText() {
  if (IsLocalMode()) return "Local";
  if (CallerInfo.ConnectSpeed == "1920") return "19200";
  if (CallerInfo.ConnectSpeed == "1440") return "14400";
  return CallerInfo.ConnectSpeed;
}

void GiveWarning(const TimeWarning& warning) {
  SendText(CSI + warning.position + CSI + "0;31;47m" + warning.message);
  // The bell goes to the caller's terminal only; in local mode no port is open.
  for (int bell = 0; bell < warning.bells; ++bell) {
    if (bell > 0) Pause(100);
    SendString("\a");
  }
  Pause(3000);
  SendText(CSI + warning.position + CSI + "1;37;47m" + std::string(warning.borderLength, kLine));
}

}  // namespace

void SetTimeLimit() {
  // One reading of the clock for both the time and the day, so that the limit cannot take them
  // from either side of a midnight.
  const WallClock now = Now();
  const std::string digits = TimeDigits(now);
  int hours = IntegerValue(digits.substr(0, 2));
  int minutes = IntegerValue(digits.substr(2, 2));
  TimeLimit = static_cast<int16_t>(hours * 60 + minutes + IntegerValue(CallerInfo.MinutesAllowed));
  clockState->limitDay = DayNumber(now);
}

int32_t MinutesLeft() { return int32_t{TimeLimit} - MinuteOfLimitDay(Now()) - 2; }

void CheckClock() {
  std::string previous = MinutesLeftText;
  int32_t left = MinutesLeft();
  MinutesLeftText = std::to_string(left);
  if (MinutesLeftText != previous) {
    ++IdleMinutes;
    const int col = LocalScreen().CursorCol();
    const int row = LocalScreen().CursorRow();
    if (!ConsoleIsCallers()) LocalWrite(42, 25, kYellow, kGrey, MinutesLeftText + " ");
    if (InPlay) {
      SendText(CSI + "13;69H" + CSI + "0;30;47m" + MinutesLeftText + " ");
      for (int i = 0; i < kWarningCount; ++i) {
        bool& given = clockState->warningGiven[i];
        if (!given && MinutesLeftText == kWarnings[i].minutesLeft) {
          given = true;
          GiveWarning(kWarnings[i]);
        }
      }
      if (left <= 0) {
        SendText(CSI + "1;15H" + CSI + "0;31;47mSorry - Your time is up!");
        Pause(5000);
        EndProgram(0);
      }
      SendText(CSI + "0;30;32m" + CursorTo(row, col));
    }
  }
  CheckCarrier();
}

void DrawStatusBar() {
  // On a caller's own terminal the bar would show him the sysop's figures, on rows he may not
  // have.
  if (ConsoleIsCallers()) return;
  // From now on the local screen keeps the bar: a clear of the game's screen draws it again.
  KeepLocalRows(24, 25, DrawStatusBar);
  const std::string blank(79, ' ');
  LocalWrite(1, 24, kBlack, kGrey, blank);
  LocalWrite(1, 25, kBlack, kGrey, blank);
  WriteRuns(kStatusRow24, 24);

  // The name is centred on column 11; a name too long for the 21 columns left of the bar's
  // divider starts at column 1 and is cut there.
  std::string name = CallerInfo.FirstName + " " + CallerInfo.LastName;
  int nameCol = 11 - static_cast<int>(name.size()) / 2;
  if (nameCol < 1) {
    nameCol = 1;
    name.resize(21);
  }
  WriteRun(nameCol, 25, kYellow, name);
  int col = WriteRun(23, 25, kBlack, "\xB3  ");
  col = WriteRun(col, 25, kWhite, "Time Remaining: ");
  WriteRun(col, 25, kYellow, MinutesLeftText + "  ");
  col = WriteRun(48, 25, kWhite, "Baud: ");
  WriteRun(col, 25, kYellow, BaudText());
  WriteRuns(kStatusRow25Right, 25);
}
