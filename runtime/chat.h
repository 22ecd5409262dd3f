#pragma once
// The sysop's chat with the caller: a window over the right-hand panel of the game screen
// (title on row 11, text in rows 12-22 from column 53) where both sides type, the caller in
// black and the sysop in yellow, until the sysop presses Alt-X. GetKey opens it on Alt-C.

// Runs after the window has closed, to draw again what it covered. The door installs the
// Personal Info box here at start-up; the runtime draws nothing of the game screen itself.
using AfterChatProcedure = void (*)();
extern AfterChatProcedure AfterChatProc;

// Runs the chat until Alt-X: ExtendedKey is then "-" and LastKey NUL. Ends the program as a
// lost carrier when the caller hangs up meanwhile.
void ChatWindow();

void ResetChat();
