// The door program: tevoran [node number]
#include "door/main_menu.h"
#include "platform/linux_platform.h"

int main(int argc, char** argv) { return RunWithLinuxPlatform(TevoranMain, argc, argv); }
