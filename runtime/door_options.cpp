/*
 * Turns the command line into NodeNumber and the flags of DoorOptions, matching switches against a
 * table that pairs each name with its member. ConsoleIsCallers also depends on CallerInfo through
 * IsLocalMode, so its answer counts only once the drop file is read.
 */
#include "runtime/door_options.h"

#include <string_view>

#include "runtime/drop_file.h"
#include "runtime/node_config.h"

DoorOptionsRecord DoorOptions;

namespace {

struct SwitchRow {
  std::string_view name;
  bool DoorOptionsRecord::*flag;
};

constexpr SwitchRow kSwitches[] = {
    {"--utf8", &DoorOptionsRecord::Utf8},
    {"--stdio", &DoorOptionsRecord::Stdio},
};

}  // namespace

bool ReadDoorOptions(int argc, char** argv, std::string& error) {
  bool nodeGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (!argument.starts_with("--")) {
      // The first plain parameter is the node; an empty one leaves node 1, as before.
      if (!nodeGiven && !argument.empty()) NodeNumber = argument;
      // Set for an empty parameter too: after "" a following 2 is ignored and NodeNumber stays as
      // it was.
      nodeGiven = true;
      continue;
    }
    const SwitchRow* known = nullptr;
    for (const SwitchRow& row : kSwitches)
      if (argument == row.name) known = &row;
    if (known == nullptr) {
      error = "Unknown parameter " + std::string(argument) +
              " (tevoran [node] [--utf8] [--stdio])";
      // A node or switch read before the unknown one stays set.
      return false;
    }
    DoorOptions.*known->flag = true;
  }
  return true;
}

bool ConsoleIsCallers() { return DoorOptions.Stdio && IsLocalMode(); }

void ResetDoorOptions() { DoorOptions = DoorOptionsRecord(); }
