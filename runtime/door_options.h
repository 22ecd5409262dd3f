#pragma once
// The door's command line: `tevoran [node] [--utf8] [--stdio]`. The node number is the first
// parameter that is no switch ("1" without one); the switches say how the caller's terminal is
// reached, which nothing in the drop file tells.
#include <string>

#include "platform/program_switches.h"

struct DoorOptionsRecord {
  // The caller's terminal speaks UTF-8, not code page 437: the door's screens go to it as the
  // glyphs' UTF-8 and what he types comes back to code page 437. Applies to his line, or in
  // local mode to the local terminal.
  bool Utf8 = false;
  // In local mode the standard input and output are the caller's (a BBS host's pseudo-terminal
  // in its standard-I/O mode), not a sysop's console: the sysop's status bar and chat are left
  // out, and 24 rows are enough.
  bool Stdio = false;
};

extern DoorOptionsRecord& DoorOptions;

// Reads the parameters after the program name into NodeNumber and DoorOptions. A parameter
// beginning with "--" that is no known switch ends the program with exit code 2.
void ReadDoorOptions(int argc, char** argv);

// The door's --help and --version (its usage lists the switches of the table above the reader).
extern const ProgramInfo TevoranInfo;

// The local console is the caller's own terminal: local mode under --stdio.
bool ConsoleIsCallers();
