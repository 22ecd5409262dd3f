// The course editor: holewright [node number], or holewright --check <course number>.
#include "editor/course_menu.h"
#include "platform/linux_platform.h"

int main(int argc, char** argv) { return RunWithLinuxPlatform(HolewrightMain, argc, argv); }
