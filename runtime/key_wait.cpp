#include "runtime/key_wait.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/platform.h"
#include "runtime/carrier_log.h"
#include "runtime/chat.h"
#include "runtime/clock.h"
#include "runtime/door_options.h"
#include "runtime/line_watch.h"
#include "runtime/terminal_output.h"
#include "serial/uart_driver.h"

namespace {

constexpr int kInactivityMinutes = 5;
// How soon after the minute change the clock check of a key wait runs: within a second, as in
// a loop that polls without pause. The wall clock gives whole seconds.
constexpr int kClockCheckIntervalMs = 1000;

// A key wait with nothing to send sleeps until the wall clock's next minute change, the only
// moment at which the clock check has work (minutes left, warnings, time up, the inactivity
// count); input and a hang-up end the sleep earlier.
//
// The seconds read are truncated, so the true time is at or after them, and waiting the whole
// seconds left to the minute wakes at or after the change: the fraction of the second that had
// passed at the reading is the margin, and the change is seen within a second of it, as with a
// look every second. The monotonic sleep and the wall clock run at the same rate (the clock's
// rate corrections apply to both); a wake a hair before the change (the coarse wall clock, a
// millisecond rounding) reads second 59 and sleeps the last second again: two wakes that
// minute. No further margin is added, so that the minute rules fall where they fell with a
// look every second.
//
// A sleep is never longer than a minute, so a wall clock that is set meanwhile (a jump the
// monotonic sleep cannot see) is looked at again within a minute of it: the clock check counts
// changes of the minutes left, not time slept, so a jump forward is seen at the next wake as one
// change, a jump back as one change as well, and no rule is counted twice. A minute is the
// finest step any of those rules takes.
//
// While output waits in the transmit ring the wait looks every second instead: the line watch
// takes the time a byte last left at its looks, and the stalled-line limit counts from there.
int KeyWaitTimeoutMs() {
  if (!TransmitEmpty()) return kClockCheckIntervalMs;
  const int secondsToChange = 60 - std::clamp(Now().second, 0, 59);
  return secondsToChange * 1000;
}

// A caller whose terminal stopped reading holds the door in a send: once no byte has left for
// this long, the line counts as lost.
constexpr int64_t kStalledLineLimitMs = int64_t{kInactivityMinutes} * 60 * 1000;

// Steps 1-5 of a key wait, shared by GetKey and GetKeyPlain. True when the key read came from
// the local keyboard.
bool WaitForKey() {
  IdleMinutes = 0;
  CheckCarrier();
  while (!LocalKeyPressed() && ReceiveEmpty()) {
    CheckClock();
    if (IdleMinutes == kInactivityMinutes) {
      SendText(CSI + "1;14H" + CSI + "0;31;47mDisconnected due to Inactivity");
      Pause(3000);
      SendText(CSI + "0;37;40m" + CSI + "2J");
      EndProgram(0);
    }
    WatchLine();
    WaitForInput(KeyWaitTimeoutMs());
    WatchLine();  // a long sleep ends with a fresh look, as a look every second would give
  }
  if (!ReceiveEmpty()) LastKey = UpperKey(ReceiveByte());
  if (!LocalKeyPressed()) return false;
  LastKey = UpperKey(NextLocalKeyByte());
  return true;
}

}  // namespace

void WhileSendWaits() {
  // A modem may drop CTS along with the carrier: the bytes then never leave, and the hang-up
  // ends the wait at once rather than after the stall limit.
  CheckCarrier();
  WatchLine();
  const int64_t stalledMs = LineStalledMs();
  if (stalledMs >= kStalledLineLimitMs) LogCarrierLoss();
  // The minute change at which the clock check would end the game for time has come, and the
  // caller has not read for longer than a key wait takes to notice it: the check cannot show
  // its message now, so the call ends as the line is. A line that moves (the usual wait, once
  // per byte while the ring is full) is let go before the wall clock is read.
  if (stalledMs < kClockCheckIntervalMs || !InPlay) return;
  const int32_t left = MinutesLeft();
  if (left <= 0 && std::to_string(left) != MinutesLeftText) LogCarrierLoss();
}

void GetKey() {
  bool local = WaitForKey();
  // A NUL typed on the local keyboard opens a two-byte key; the sysop chat hooks in on Alt-C.
  if (!local || LastKey != 0) return;
  ExtendedKey = std::string(1, static_cast<char>(NextLocalKeyByte()));
  // No sysop sits at a caller's own terminal (--stdio): Alt-C is just a key there.
  if (ExtendedKey != "." || ConsoleIsCallers()) return;
  ChatWindow();
  if (AfterChatProc != nullptr) AfterChatProc();
}

void GetKeyPlain() { WaitForKey(); }
