/*
 * Turns the player's keys into the two inputs of a stroke, RollDirection and then BallEnergy,
 * which the rolling ball reads. AimStroke moves a pointer around the ball until a space ends it;
 * StrengthBar then counts cells until a space or the end of the bar. AimAccepted puts a direction
 * to the same cell test without keys or drawing, so it agrees with what the keypad takes.
 */
#include "golf/aiming.h"

#include <string>

#include "course/hole_file.h"
#include "golf/ball_state.h"
#include "golf/hole_display.h"
#include "golf/roll_ends.h"
#include "golf/scorecard.h"
#include "golf/screen_frame.h"
#include "platform/platform.h"
#include "records/quit_screen.h"
#include "runtime/clock.h"
#include "runtime/key_wait.h"
#include "runtime/speed_file.h"
#include "runtime/terminal_output.h"
#include "serial/uart_driver.h"

namespace {

// A diagonal reaches two columns sideways for one row: a character cell is about twice as tall
// as it is wide.
struct AimKey {
  char key;
  const char* direction;
  int colStep, rowStep;
  char pointer;
};

const AimKey kAimKeys[] = {
    {'1', "SW", -2, +1, '/'},  {'2', "S", 0, +1, '\xB3'},  {'3', "SE", +2, +1, '\\'},
    {'4', "W", -1, 0, '\xC4'}, {'6', "E", +1, 0, '\xC4'},  {'7', "NW", -2, -1, '\\'},
    {'8', "N", 0, -1, '\xB3'}, {'9', "NE", +2, -1, '/'},
};

// The ball cannot be aimed straight into these.
const std::string_view kBlockingCodes[] = {"WL", "Lg", "Gl", "WT"};

const AimKey* FindAimKey(char key) {
  for (const AimKey& aim : kAimKeys)
    if (aim.key == key) return &aim;
  return nullptr;
}

bool Blocks(std::string_view code) {
  for (std::string_view blocking : kBlockingCodes)
    if (code == blocking) return true;
  return false;
}

bool PointerAllowed(int col, int row) {
  return InPlayingArea(col, row) && !Blocks(CellCode(col, row));
}

constexpr int kBarRow = 22;
constexpr int kBarFirstCol = 2;
constexpr int kBarLastCol = 49;
constexpr int kEnergyPerBarCell = 4;

}  // namespace

void AimStroke() {
  bool pointerShown = false;
  int pointerCol = 0, pointerRow = 0;
  for (;;) {
    GetKey();
    switch (LastKey) {
      case ' ':
        // Leaves RollDirection as it was if no direction key was accepted in this call.
        return;
      case 'Q':
        ConfirmQuit();
        continue;
      case 'R':
        KeepBallPosition = true;
        RedrawScreen();
        continue;
      case 'S':
        KeepBallPosition = true;
        ShowScoreCard();
        InPlay = true;
        RedrawScreen();
        continue;
    }
    const AimKey* aim = FindAimKey(LastKey);
    // Keys without a row, such as 5, are ignored silently; only a blocked direction beeps.
    if (aim == nullptr) continue;
    const int col = BallCol + aim->colStep;
    const int row = BallRow + aim->rowStep;
    // A diagonal can be refused at the edge: from column 3, key 1 points at column 1, outside the
    // area. The earlier pointer and direction then stay in force.
    if (!PointerAllowed(col, row)) {
      Beep();
      continue;
    }
    // Restores the hole's cell under the old pointer, or two pointers would show.
    if (pointerShown) RedrawCell(pointerCol, pointerRow);
    const char* colour = CellCode(col, row) == "SP" ? "1;37;40m" : "1;37;42m";
    SendText(CSI + colour + CursorTo(row, col) + aim->pointer);
    pointerShown = true;
    pointerCol = col;
    pointerRow = row;
    RollDirection = aim->direction;
  }
}

bool AimAccepted(CellPosition ball, std::string_view direction) {
  for (const AimKey& aim : kAimKeys)
    if (aim.direction == direction)
      return PointerAllowed(ball.col + aim.colStep, ball.row + aim.rowStep);
  return false;
}

void StrengthBar() {
  LastKey = 0;  // the space that ended aiming must not stop the bar
  int cells = 0;
  for (int col = kBarFirstCol; col <= kBarLastCol; ++col) {
    SendText(CursorTo(kBarRow, col) + CSI + "0;37;40m\xB0");
    ++cells;
    Pause(BarDelay);
    // The keys are polled without waiting: no clock, carrier or chat work during the bar.
    if (!ReceiveEmpty()) LastKey = UpperKey(ReceiveByte());
    if (LocalKeyPressed()) LastKey = UpperKey(NextLocalKeyByte());
    if (LastKey == ' ') break;
  }
  // The cell is counted before the keys are read, so even an immediate space gives 4; all 48 cells
  // give 192.
  BallEnergy = static_cast<int16_t>(kEnergyPerBarCell * cells);
}
