// The course editor: holewright [node number], holewright --check <course number>, or
// holewright --help | --version.
#include "editor/course_menu.h"
#include "platform/system_platform.h"

int main(int argc, char** argv) {
  // Answered before the platform takes the terminal.
  if (const auto answered = AnswerInfoSwitch(argc, argv, HolewrightInfo)) return *answered;
  return RunOnThisSystem(HolewrightMain, argc, argv);
}
