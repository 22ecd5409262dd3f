#pragma once
// The editor's keyboard: the local keyboard only (the editor never talks to a caller).
#include <cstdint>
#include <string>

extern char KeyChar;      // the last key, upper-cased; NUL for a two-byte key
extern uint8_t ScanCode;  // the second byte of the last two-byte key; ordinary keys leave it

// Waits for a local key and stores it in KeyChar (and a two-byte key's second byte in ScanCode).
void ReadLocalKey();

// A line typed at the cursor, in the colours in force: printable characters are echoed,
// Backspace erases the last one, Enter ends it; two-byte keys are ignored. At most 255
// characters.
std::string ReadLine();

void ResetEditorKeys();
