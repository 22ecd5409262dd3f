// The door program: tevoran [node] [--utf8] [--stdio], or tevoran --help | --version.
#include "door/main_menu.h"
#include "platform/system_platform.h"
#include "runtime/door_options.h"

int main(int argc, char** argv) {
  // Answered before the platform takes the terminal: nothing of a call starts.
  if (const auto answered = AnswerInfoSwitch(argc, argv, TevoranInfo)) return *answered;
  return RunOnThisSystem(TevoranMain, argc, argv);
}
