#pragma once
// Whether the caller's line moves: a caller whose terminal stopped reading leaves the door's
// bytes waiting in the transmit ring.
#include <cstdint>

// Notes whether the caller's line moved since the look before (a byte left, or none waits):
// every key wait and the chat look, and WhileSendWaits measures the stall from the last move.
void WatchLine();

// Milliseconds since the line was last seen moving, as of the last WatchLine.
int64_t LineStalledMs();
