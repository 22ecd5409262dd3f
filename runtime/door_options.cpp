/*
 * Turns the command line into the node number and the flags that the rest of the door reads. One
 * table of switches drives both the parser and the usage text, so a row added there is accepted
 * and listed alike. Whether the console is the caller's also depends on the drop file, so that
 * answer holds only once it is loaded.
 */
#include "runtime/door_options.h"

#include <string_view>

#include "platform/program_state.h"

#include "runtime/drop_file.h"
#include "runtime/node_config.h"

namespace {

struct DoorOptionsState {
  DoorOptionsRecord DoorOptions;
};
ProgramState<DoorOptionsState> doorOptionsState;

}  // namespace

DoorOptionsRecord& DoorOptions = doorOptionsState->DoorOptions;

namespace {

struct SwitchRow {
  std::string_view name;
  bool DoorOptionsRecord::*flag;
  std::string_view help;  // its lines in the usage; a line break goes on in the same column
};

constexpr SwitchRow kSwitches[] = {
    {"--utf8", &DoorOptionsRecord::Utf8, "the caller's terminal speaks UTF-8, not code page 437"},
    {"--stdio", &DoorOptionsRecord::Stdio,
     "standard input and output are the caller's (a host's\n"
     "pseudo-terminal): no sysop's status bar or chat"},
};

constexpr std::string_view kDoorForms = "tevoran [node] [--utf8] [--stdio]";

// The leading line break ends the "Usage: " line; the seven spaces match that word's width, so
// both forms line up.
constexpr std::string_view kDoorUsageHead = R"(
       tevoran --help | --version

The miniature-golf door. The BBS starts it in the game directory for one
caller on node <node> (1 when none is given): it reads tevoran<node>.cfg, the
drop file that names, and delay.dat, and plays on the line the configuration
gives, or on the console alone for a local login.

)";

constexpr std::string_view kDoorUsageTail = R"(
Exit codes: 0 however the call ends (the menu, a missing file, time up,
inactivity, a lost carrier); 1 when the carrier dropped and tevoran.log could
not be written; 2 for a switch it does not know.

The sysop's manual is Tevoran.doc, in /usr/share/doc/tevoran/ or in the game
directory of the release archive; the manual page is tevoran(6).
)";

std::string DoorUsage() {
  std::string usage = "Usage: " + std::string(kDoorForms) + std::string(kDoorUsageHead);
  for (const SwitchRow& row : kSwitches) usage += SwitchUsage(row.name, row.help);
  return usage + InfoSwitchUsage() + std::string(kDoorUsageTail);
}

}  // namespace

const ProgramInfo TevoranInfo = {"tevoran", DoorUsage()};

void ReadDoorOptions(int argc, char** argv) {
  bool nodeGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (!argument.starts_with("--")) {
      // The first plain parameter is the node; an empty one leaves node 1, as before.
      if (!nodeGiven && !argument.empty()) NodeNumber = argument;
      // Set even for an empty parameter: after "" a following 5 is ignored, as is any later plain
      // one.
      nodeGiven = true;
      continue;
    }
    const SwitchRow* known = nullptr;
    for (const SwitchRow& row : kSwitches)
      if (argument == row.name) known = &row;
    // This call must not return, because the next line dereferences known. Names match whole, so
    // "--utf8=1" ends here too.
    if (known == nullptr) RefuseParameter(argument, kDoorForms);
    DoorOptions.*known->flag = true;
  }
}

// A remote caller gives false even under --stdio.
bool ConsoleIsCallers() { return DoorOptions.Stdio && IsLocalMode(); }
