// The local terminal without the door, started in tmux by local_terminal_test.cpp: draws the
// test card through the Linux platform, then shows the codes of the keys pressed on row 22; b
// rings a bell through the console stream, t plays a tone, h hides the cursor; q ends it.
//
// By hand, in an 80x25 terminal (in tmux: escape-time 0, status off):
//   build/local_terminal_card
//
// TEVORAN_TERMINAL_DIR names a directory for the program's pid; TEVORAN_TERMINAL_CHANNEL a tmux
// channel signalled each time the screen is complete.
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/linux/linux_platform.h"
#include "platform/platform.h"
#include "tests/e2e/terminal_card.h"
#include "tests/e2e/tmux_util.h"

namespace {

// Tells the test outside that the picture is complete.
void Signal() { SignalChannelNamedIn("TEVORAN_TERMINAL_CHANNEL"); }

int CardProgram(int, char**) {
  const std::string directory = FromEnvironment("TEVORAN_TERMINAL_DIR");
  if (!directory.empty()) std::ofstream(directory + "/pid") << getpid() << "\n";
  for (const CardStep& step : Card()) {
    if (step.direct) {
      LocalWrite(step.col, step.row, step.attribute & 0x0F, step.attribute >> 4, step.text);
    } else {
      ConsoleWrite(step.text);
    }
  }
  Signal();
  for (;;) {
    WaitForInput(1000);
    std::string keys;
    while (LocalKeyPressed()) keys += std::to_string(NextLocalKeyByte()) + " ";
    if (keys.empty()) continue;
    if (keys == "113 ") return 0;  // q
    if (keys == "98 ") {  // b
      ConsoleWrite("\a");
    } else if (keys == "116 ") {  // t
      Tone(440, 50);
    } else if (keys == "104 ") {  // h
      LocalShowCursor(false);
    } else {
      ConsoleWrite(KeyLine(keys));
    }
    Signal();
  }
}

}  // namespace

int main(int argc, char** argv) { return RunWithLinuxPlatform(CardProgram, argc, argv); }
