/*
 * Runs setwick in-process with no arguments besides its own name.
 */
#include "tests/harness/setup_session.h"

#include "setup/setup_dialogue.h"

SetupSession::SetupSession() : ProgramSession("setwick") {}

SessionResult SetupSession::Run() { return RunEntry(SetwickMain, {}); }
