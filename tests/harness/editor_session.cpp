/*
 * Writes node 1's configuration and drop file for a console sysop or a COM1 caller, then runs the
 * course editor in-process; the files must be written before Run for the editor to find them.
 */
#include "tests/harness/editor_session.h"

#include "editor/course_menu.h"
#include "tests/harness/door_session.h"

EditorSession::EditorSession() : ProgramSession("holewright") {}

void EditorSession::LocalNode() {
  WriteFile("tevoran1.cfg", NodeConfigText("1", "DORINFO1.DEF"));
  WriteFile("DORINFO1.DEF", DorinfoText("Sam", "Sysop", 60, "0 BAUD,N,8,1", "COM0"));
}

void EditorSession::RemoteNode() {
  WriteFile("tevoran1.cfg", NodeConfigText("1", "DORINFO1.DEF"));
  WriteFile("DORINFO1.DEF", DorinfoText("Ann", "Smith", 60, "9600 BAUD,N,8,1", "COM1"));
}

SessionResult EditorSession::Run(std::vector<std::string> arguments) {
  return RunEntry(HolewrightMain, std::move(arguments));
}
