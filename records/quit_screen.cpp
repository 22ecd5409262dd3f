#include "records/quit_screen.h"

#include <string>

#include "platform/platform.h"
#include "records/bulletins.h"
#include "runtime/key_wait.h"
#include "runtime/node_config.h"
#include "runtime/terminal_output.h"
#include "screen/ansi_screen.h"

namespace {
// The inner box of the farewell screen holds 36 columns around column 30.
constexpr std::size_t kBoardNameRoom = 36;
constexpr char kLine = '\xC4';  // ─
}  // namespace

void ConfirmQuit() {
  const int col = LocalScreen().CursorCol();
  const int row = LocalScreen().CursorRow();
  SendText(CSI + "1;0;31;47m" + CSI + "1;7H Are You Sure you want to Quit [Y/n] ");
  do {
    GetKey();
  } while (LastKey != 'Y' && LastKey != 'N' && LastKey != ' ');
  if (LastKey == 'N') {
    SendText(CSI + "1;37;47m" + CSI + "1;4H" + std::string(44, kLine));
    SendText(CSI + "0;30;32m" + CursorTo(row, col));
    return;
  }
  for (std::string_view part : ClosingScreen) SendText(part);
  // A name too long for the box is cut to what fits, so that the frame stays whole.
  std::string name = NodeConfig.BbsName.substr(0, kBoardNameRoom);
  const int nameCol = 30 - static_cast<int>(name.size()) / 2;
  SendText(CSI + "1;37;47m" + CSI + "10;" + std::to_string(nameCol) + "H" + name);
  WriteBulletins();
  Pause(2500);
  SendText(CSI + "0m");
  SendText(CSI + "2J");
  EndProgram(0);
}
