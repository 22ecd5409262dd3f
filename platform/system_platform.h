#pragma once
// The start of a program on the machine it was built for: each system's folder (platform/linux/,
// platform/windows/) defines it, so that no program's main.cpp names a system.

// Starts and installs this system's platform, calls entry, and ends with the code entry returns
// (through EndProgram, so that the exit chain runs). Never returns.
int RunOnThisSystem(int (*entry)(int, char**), int argc, char** argv);
