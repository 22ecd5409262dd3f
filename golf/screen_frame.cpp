/*
 * Sends the fixed screen around the hole and writes the current values into it. RedrawScreen
 * rebuilds it in layers: the frame first, then the info box and status bar, and during play the
 * hole, its panel and the counts.
 */
#include "golf/screen_frame.h"

#include <string>

#include "course/hole_file.h"
#include "golf/hole_display.h"
#include "golf/round_figures.h"
#include "platform/platform.h"
#include "records/record_file.h"
#include "runtime/clock.h"
#include "runtime/drop_file.h"
#include "runtime/terminal_output.h"
#include "screen/ansi_screen.h"

void SendMainFrame() {
  for (std::string_view part : MainFrame) SendText(part);
}

void DrawInfoBox() {
  // Read before the first send, since the box moves the cursor. Only the position is brought back;
  // the colour ends as 0;30;42.
  const int col = LocalScreen().CursorCol();
  const int row = LocalScreen().CursorRow();
  for (std::string_view part : InfoBoxScreen) SendText(part);
  SendText(CSI + "0;30;47m" + CSI + "12;59H" + CallerInfo.FirstName + " " + CallerInfo.LastName);
  SendText(CSI + "0;30;47m" + CSI + "13;69H" + MinutesLeftText);
  SendText(CSI + "0;30;42m" + CursorTo(row, col));
}

void ShowHolePanel() {
  const std::string yellow = CSI + "1;33;47m";
  SendText(yellow + CSI + "7;54HS" + CSI + "7;56Hhow ScoreCard");
  SendText(yellow + CSI + "8;54HQ" + CSI + "8;56Huit Game     ");
  SendText(yellow + CSI + "9;53H" + std::string(14, ' '));
  SendText(yellow + CSI + "10;53H" + std::string(14, ' '));
  SendText(yellow + CSI + "20;59H" + CourseName);
  SendText(yellow + CSI + "21;64H" + std::to_string(HoleNumber));
  SendText(yellow + CSI + "21;74H" + ParText);
  SendText(CSI + "1;0;30;47m" + CSI + "17;69H" + CallerBest);
}

void RedrawScreen() {
  SendMainFrame();
  CheckClock();
  DrawInfoBox();
  DrawStatusBar();
  if (InPlay) {
    // Comes before ShowHolePanel, since loading takes over the hole file's header and the panel
    // prints CourseName and ParText.
    LoadHole(CourseNumber, std::to_string(HoleNumber));
    ShowHolePanel();
    const std::string black = CSI + "1;0;30;47m";
    SendText(black + CSI + "16;69H" + std::to_string(StrokeCount) + " ");
    SendText(black + CSI + "15;69H" + std::to_string(RoundTotal));
    SendText(black + CSI + "14;69H" + std::to_string(HoleInOnes));
  }
  // Holds for one redraw: left true, it would keep the ball on its old cell when PlayHole loads
  // the next hole.
  KeepBallPosition = false;
}
