#pragma once
// setwick run in-process (program_session.h) on an empty game directory: the test types the
// answers and checks the screen at the key waits and the files written.
//
//   SetupSession setup;
//   setup.Keys("1\r1\r...");
//   auto result = setup.Run();
#include "tests/harness/program_session.h"

class SetupSession : public ProgramSession {
 public:
  SetupSession();
  SessionResult Run();
};
