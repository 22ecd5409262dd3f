#pragma once
// Output to both screens and keys from both sides.
#include <cstdint>
#include <string>
#include <string_view>

#include "screen/ansi_text.h"

extern char LastKey;           // last key read, upper-cased; NUL for the first byte of a two-byte key
extern std::string ExtendedKey;  // second byte of the last local two-byte key; empty at start
extern int IdleMinutes;

// Writes text (cut at 255 bytes) to the console stream and, in remote mode, to the caller after
// a carrier check.
void SendText(std::string_view text);
// False when SendText would reach no one: the console stream is dropped and the caller sits at
// the console. Drawing on a hot path (the ball's steps) skips building its text then.
bool SentTextIsSeen();

// One key from either side into LastKey, with the clock, inactivity and carrier serviced while
// it waits and the sysop chat on Alt-C.
void GetKey();
// The same wait without two-byte keys and chat.
void GetKeyPlain();

// Runs while a send waits for room on the caller's line (the serial driver's send-wait hook):
// ends the call as a lost carrier when the carrier is gone, when no byte has left for as long as
// the inactivity limit, or when the caller's time runs out during the game meanwhile.
void WhileSendWaits();

// Notes whether the caller's line moved since the look before (a byte left, or none waits):
// every key wait looks, and WhileSendWaits measures the stall from the last move.
void WatchLine();

// A key byte upper-cased as the menus compare it: letters a-z only.
char UpperKey(uint8_t key);

void ResetTerminal();
