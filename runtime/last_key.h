#pragma once
// The last key read, as the key wait and the sysop chat leave it for the screens that compare it.
#include <cstdint>
#include <string>

extern char& LastKey;  // last key read, upper-cased; NUL for the first byte of a two-byte key
extern std::string& ExtendedKey;  // second byte of the last local two-byte key; empty at start

// A key byte upper-cased as the menus compare it: letters a-z only.
char UpperKey(uint8_t key);
