// The configuration utility: setwick, run by the sysop once per node, or setwick --help |
// --version.
#include "platform/system_platform.h"
#include "setup/setup_dialogue.h"

int main(int argc, char** argv) {
  // Answered before the platform takes the terminal.
  if (const auto answered = AnswerInfoSwitch(argc, argv, SetwickInfo)) return *answered;
  return RunOnThisSystem(SetwickMain, argc, argv);
}
