// The configuration utility: setwick, run by the sysop once per node.
#include "platform/linux_platform.h"
#include "setup/setup_dialogue.h"

int main(int argc, char** argv) { return RunWithLinuxPlatform(SetwickMain, argc, argv); }
