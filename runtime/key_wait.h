#pragma once
// Keys from both sides: the wait for one, with the clock, the inactivity limit and the carrier
// serviced while it waits, and the watch over a caller who stops reading during a send.
#include "runtime/last_key.h"

// One key from either side into LastKey, with the clock, inactivity and carrier serviced while
// it waits and the sysop chat on Alt-C.
void GetKey();
// The same wait without two-byte keys and chat.
void GetKeyPlain();

// Runs while a send waits for room on the caller's line (the serial driver's send-wait hook):
// ends the call as a lost carrier when the carrier is gone, when no byte has left for as long as
// the inactivity limit, or when the caller's time runs out during the game meanwhile.
void WhileSendWaits();
