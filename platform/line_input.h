#pragma once
// Line input on the local keyboard, for the sysop's own programs (the course editor, setwick):
// the typed text up to Enter, echoed where the cursor stands.
#include <cstdint>
#include <string>

// The next byte of the local keyboard; the wait sleeps in the platform until one comes.
uint8_t WaitLocalKeyByte();

// The text typed up to Enter, echoed in (fg, bg) from the cursor on: printable characters are
// taken and shown, Backspace takes the last one back (its cell blanked), two-byte keys and other
// control keys are ignored, and at most 255 characters are taken. The echo runs on into the
// next rows as the screen's cells follow each other; past the screen's last cell the text is
// still taken, only no longer shown.
std::string ReadLocalLine(int fg, int bg);
