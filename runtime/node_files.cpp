#include "runtime/node_files.h"

#include <string>

#include "platform/platform.h"
#include "platform/text_file.h"
#include "runtime/drop_file.h"
#include "runtime/error_tones.h"
#include "runtime/node_config.h"

namespace {

[[noreturn]] void NodeConfigError(const std::string& node) {
  const std::string first = "Error #1...\"Tevoran" + node + ".cfg\" bad or missing! Please check";
  const std::string second =
      "for Tevoran" + node + ".cfg in the current path and/or run \"Setwick.exe\" first.";
  ErrorTones();
  LocalClearScreen();
  LocalWrite(1, 1, 15, 0, first);
  LocalWrite(1, 2, 15, 0, second);
  WriteErrorLine(first + " " + second);
  // Direct output leaves the stream's colour and cursor alone, so light grey is still in force.
  EndProgram(0);
}

[[noreturn]] void DropFileError() {
  std::string first = "Error #2 - " + NodeConfig.DropFilePath + " invalid or missing. ";
  LocalClearScreen();
  ErrorTones();
  LocalWrite(1, 1, 15, 0, first);
  // A long path wraps the first line; the second goes below all of it.
  int secondRow = 1 + static_cast<int>((first.size() + 79) / 80);
  const std::string second = "Please check path given in Setwick.exe";
  LocalWrite(1, secondRow, 15, 0, second);
  WriteErrorLine(first + second);
  EndProgram(0);
}

}  // namespace

void ReadNodeFiles() {
  std::string node = NodeNumber.empty() ? "1" : NodeNumber;
  std::string bytes;
  if (!ReadWholeFile("tevoran" + node + ".cfg", bytes)) NodeConfigError(node);
  NodeConfig = ParseNodeConfig(bytes);
  ReadDropFile();
}

void ReadDropFile() {
  if (!LoadDropFile(NodeConfig.BbsType, NodeConfig.DropFilePath)) DropFileError();
}
