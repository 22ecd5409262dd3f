#pragma once
// The course editor run in-process (program_session.h): node 1's configuration and drop file,
// then `holewright` itself, with the message line and the keys of its questions at hand.
//
//   EditorSession editor;
//   editor.LocalNode();
//   editor.AtWait([&] { EXPECT_EQ(editor.MessageLine(3, 5), "Load "); }).Keys("X").Keys("E");
//   EXPECT_EQ(editor.Run().exitCode, 0);
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/harness/program_session.h"

inline const std::string kEsc("\x1b");
// The question after a hole is saved or left, on row 22 from column 2.
inline const std::string kContinueLine = " (C)reate/Modify another Hole or (E)xit [C/E]  ";

// Whether a message held after a save is a sentence of the saved hole's check ("Hole 4, par 3:
// ...", "Rests inside a wall: ...", "No way to the cup from: ...", "See holewright --check
// ..."), for the tests of the other messages, which leave those to hole_verdict_test.cpp.
inline bool IsHoleVerdict(std::string_view held) {
  if (held.size() > 5 && held.substr(0, 5) == "Hole " && std::isdigit(uint8_t(held[5])))
    return true;
  for (std::string_view opening :
       {"Rests inside a wall: ", "No way to the cup from: ", "See holewright --check "})
    if (held.substr(0, opening.size()) == opening) return true;
  return false;
}

class EditorSession : public ProgramSession {
 public:
  EditorSession();

  // Node 1's configuration and a DORINFO1.DEF: a sysop at the console, or a caller on COM1
  // whose line the editor must leave alone.
  void LocalNode();
  void RemoteNode();

  // Row 22 of the editor screen, the questions' and messages' line.
  std::string MessageLine(int col = 1, int length = 50) const { return Text(22, col, length); }

  // holewright with these arguments (the node number, when given).
  SessionResult Run(std::vector<std::string> arguments = {});
};
