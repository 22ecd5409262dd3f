#pragma once
// setwick: one screen of questions that writes a node's configuration file
// ("tevoran<node>.cfg") and, when the sysop sets the speeds, the ball-speed file ("delay.dat"),
// both in the current directory.
#include <array>
#include <string>
#include <string_view>

#include "platform/program_switches.h"

// The opening screen: shaded background, title box, dialogue panel, input box, help area.
extern const std::array<std::string_view, 10> SetwickScreen;

// The answers as typed (nothing trimmed or checked).
struct SetwickAnswers {
  std::string bbsType, node, path, port, lockedRate, bbsName, ansiBulletin, asciiBulletin;
  bool setSpeeds = false;
  std::array<std::string, 8> ball, bar;  // Local Play, 1200 ... 38400 Baud
};

// The file name of the node's configuration and its eight lines.
std::string NodeConfigFileName(const std::string& node);
std::string NodeConfigContents(const SetwickAnswers& answers);
std::string DelayFileContents(const SetwickAnswers& answers);

// setwick takes no parameters: a plain one is left alone, one beginning with "--" refused (exit
// code 2).
int SetwickMain(int argc, char** argv);
// setwick's --help and --version.
extern const ProgramInfo SetwickInfo;
