#include "door/main_menu.h"

#include <string>

#include "door/boards.h"
#include "golf/hole_display.h"
#include "golf/round.h"
#include "golf/screen_frame.h"
#include "instructions/instructions.h"
#include "platform/platform.h"
#include "records/quit_screen.h"
#include "runtime/caller_line.h"
#include "runtime/carrier_log.h"
#include "runtime/chat.h"
#include "runtime/clock.h"
#include "runtime/door_options.h"
#include "runtime/drop_file.h"
#include "runtime/key_wait.h"
#include "runtime/speed_file.h"
#include "runtime/terminal_output.h"
#include "serial/uart_driver.h"

namespace {

// The game's screens use rows 1-23; the sysop's status bar adds rows 24-25.
constexpr int kCallerTerminalRows = 24;

void ColourTest() {
  SendText(CSI + "2J" + CSI + "0m");
  // Each line is 80 columns and relies on the terminal wrapping at column 80.
  SendText("You are set as a \"Black-and-White\" user on this system. Tevoran uses ANSI Only. ");
  SendText("Due to the graphic nature of this game, you MUST have ANSI.SYS (or equivalent)  ");
  SendText("installed on your system. To test this please answer Y or N to the following... ");
  SendText("Can you see these colors?... " + CSI + "1;31mRED   " + CSI + "1;33mYELLOW   " + CSI +
           "1;32mGREEN");
  SendText(std::string(31, ' '));
  const std::string yes = "[Y]es - Continue and Play Tevoran...";
  SendText(CSI + "0m" + yes + std::string(80 - yes.size(), ' '));
  SendText("[N]o - Abort the game and go back to the board");
  do {
    GetKey();
  } while (LastKey != 'Y' && LastKey != 'N');
  if (LastKey == 'N') EndProgram(0);
}

void SendMainMenuScreen() {
  SendMainFrame();
  for (std::string_view part : TitleOverlay) SendText(part);
}

void RedrawFromMenu() {
  KeepBallPosition = true;
  InPlay = false;
  RedrawScreen();
}

void QuitFromMenu() {
  ConfirmQuit();
  if (LastKey != 'N') EndProgram(0);
}

struct MenuEntry {
  char key;
  void (*action)();
  bool redrawMenu;  // afterwards the menu screen is sent again; else the menu waits on
};

const MenuEntry kMenu[] = {
    {'R', RedrawFromMenu, false},
    {'I', ShowInstructions, true},
    {'B', ShowTopFiveBoards, true},
    {'P', PlayRound, true},
    {'Q', QuitFromMenu, false},
};

const MenuEntry* FindMenuEntry(char key) {
  for (const MenuEntry& entry : kMenu)
    if (entry.key == key) return &entry;
  return nullptr;
}

[[noreturn]] void RunMainMenu() {
  for (;;) {
    SendMainMenuScreen();
    CheckClock();
    DrawStatusBar();
    const MenuEntry* entry;
    do {
      do {
        GetKey();
        entry = FindMenuEntry(LastKey);
      } while (entry == nullptr);
      entry->action();
    } while (!entry->redrawMenu);
  }
}

}  // namespace

int TevoranMain(int argc, char** argv) {
  InstallSerialExitHook();
  AfterChatProc = DrawInfoBox;  // the chat window lies over the Personal Info box
  ReadDoorOptions(argc, argv);
  ReadNodeConfig();
  if (IsLocalMode()) {
    // The local terminal is where the game is played: losing it loses the call, as a dropped
    // carrier does a remote one. A caller's own terminal (--stdio) needs no sysop's rows.
    ChooseLocalTerminal(DoorOptions.Utf8, DoorOptions.Stdio ? kCallerTerminalRows : 25);
    LocalHangUpProc = LogCarrierLoss;
  } else {
    LocalHangUpProc = nullptr;  // the sysop's screen may go; the caller plays on
  }
  if (CallerInfo.GraphicsFlag == "0") ColourTest();
  SetTimeLimit();
  ChooseSpeed();
  RunMainMenu();
}
