#include "golf/screen_frame.h"

#include <string>

#include "door/clock.h"
#include "door/drop_file.h"
#include "door/terminal.h"
#include "golf/hole_display.h"
#include "platform/ansi_screen.h"
#include "platform/platform.h"

namespace {
std::string Position(int row, int col) {
  return CSI + std::to_string(row) + ";" + std::to_string(col) + "H";
}
}  // namespace

void SendMainFrame() {
  for (std::string_view part : MainFrame) SendText(part);
}

void DrawInfoBox() {
  const int col = LocalScreen().CursorCol();
  const int row = LocalScreen().CursorRow();
  for (std::string_view part : InfoBoxScreen) SendText(part);
  SendText(CSI + "0;30;47m" + CSI + "12;59H" + CallerInfo.FirstName + " " + CallerInfo.LastName);
  SendText(CSI + "0;30;47m" + CSI + "13;69H" + MinutesLeftText);
  SendText(CSI + "0;30;42m" + Position(row, col));
}

void RedrawScreen() {
  SendMainFrame();
  CheckClock();
  DrawInfoBox();
  DrawStatusBar();
  KeepBallPosition = false;
}
