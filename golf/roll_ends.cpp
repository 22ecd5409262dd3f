/*
 * Ends a roll in water or in the cup and leaves the result in shared state. WaterSequence shows
 * the ball on the water, has WaterPenalty count the extra stroke and puts the ball back; CupCheck
 * turns away a fast ball or announces the drop. Both endings set BallEnergy to 0, and a drop also
 * sets HoleDone, which ends PlayHole's loop.
 */
#include "golf/roll_ends.h"

#include <string>

#include "course/cell_look.h"
#include "golf/ball_state.h"
#include "golf/hole_display.h"
#include "golf/round_figures.h"
#include "platform/platform.h"
#include "runtime/drop_file.h"
#include "runtime/terminal_output.h"
#include "serial/uart_driver.h"

namespace {

constexpr int kPenaltyHoldMs = 2500;
constexpr int kDropHoldMs = 500;
constexpr int kBellGapMs = 50;
constexpr int kHoleFinishedHoldMs = 3500;
constexpr int kSlowestRefusedEnergy = 13;  // from this energy on the ball rolls over the cup
constexpr char kHorizontalLine = '\xc4';
// Must cover the 34 characters of the penalty notice, which starts at the same column 8.
constexpr int kPenaltyBorderWidth = 35;
constexpr int kHoleFinishedBorderWidth = 44;

// The texts of a roll's end are built only when someone sees them (SentTextIsSeen): the search
// ends hundreds of thousands of rolls in water or the cup with nobody watching.
void SendAt(std::string_view colour, CellPosition cell, char glyph) {
  if (!SentTextIsSeen()) return;
  AnsiPiece text;
  text.AddColour(colour).AddPosition(cell.row, cell.col).Add(glyph);
  SendText(text.View());
}

}  // namespace

void WaterSequence(CellPosition water, CellPosition from, std::string_view direction) {
  const DirectionRow* row = FindDirection(direction);
  const bool eastOrWest = row != nullptr && row->OnTheSpot;
  SendAt("1;37;44m", water, 'o');
  Pause(StepDelay / 2);
  Beep();
  // On this path the ball never sinks, so the water cell still shows the 'o' and has to be
  // redrawn.
  if (eastOrWest) {
    WaterPenalty();
    BallEnergy = 0;
    RedrawCell(water.col, water.row);
    SendAt("1;37;42m", from, 'o');
    return;
  }
  SendAt("1;37;44m", water, ' ');  // the ball sinks
  Pause(StepDelay);
  WaterPenalty();
  SendAt("1;37;42m", from, 'o');
  BallEnergy = 0;
}

void WaterPenalty() {
  const bool seen = SentTextIsSeen();
  if (seen) SendText(CSI + "0;31;47m" + CSI + "1;8H In the Water! One Stroke Penalty ");
  Pause(kPenaltyHoldMs);
  // Counted whether or not anyone watches. A first stroke into water makes StrokeCount 2 here, and
  // PlayHole's own step then makes it 3.
  ++StrokeCount;
  ++RoundTotal;
  if (seen)
    SendText(CSI + "1;37;47m" + CSI + "1;8H" + std::string(kPenaltyBorderWidth, kHorizontalLine));
}

bool CupCheck(CellPosition cup) {
  if (BallEnergy >= kSlowestRefusedEnergy) return false;
  SendAt("0;37;42m", cup, 'o');
  Pause(kDropHoldMs);
  SendAt("0;30;42m", cup, 'O');
  AnsiPiece message;
  // PlayHole raises StrokeCount only after the stroke, so a drop on the first stroke is 1 here and
  // 2 in PlayHole's test.
  if (StrokeCount == 1) {
    Beep();
    Pause(kBellGapMs);
    Beep();
    Pause(kBellGapMs);
    Beep();
    message.AddColour("0;31;47m").Add(CSI).Add("1;7H Hole In One! Way to go ");
    message.Add(CallerInfo.FirstName);
    SendText(message.View());
  } else if (StrokeCount > 1) {
    message.AddColour("0;31;47m").Add(CSI).Add("1;12H In The Hole - in ");
    message.AddNumber(StrokeCount).Add(" Strokes ");
    SendText(message.View());
  }
  Pause(kHoleFinishedHoldMs);
  SendText(CSI + "1;37;47m" + CSI + "1;4H" +
           std::string(kHoleFinishedBorderWidth, kHorizontalLine));
  BallEnergy = 0;
  HoleDone = true;
  return true;
}

void Beep() {
  if (IsLocalMode()) {
    SendText("\a");
  } else {
    SendString("\a");
  }
}
