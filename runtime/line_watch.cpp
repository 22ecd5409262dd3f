#include "runtime/line_watch.h"

#include "platform/platform.h"
#include "platform/program_state.h"
#include "serial/uart_driver.h"

namespace {
// When the caller's line was last seen moving: a byte had left the transmit ring since the look
// before, or none waited in it.
struct LineWatchState {
  uint32_t transmitted = 0;
  int64_t movedAtMs = -1;  // not looked at yet
};
ProgramState<LineWatchState> lineWatch;
}  // namespace

void WatchLine() {
  const uint32_t transmitted = TransmittedCount();
  if (lineWatch->movedAtMs < 0 || transmitted != lineWatch->transmitted || TransmitEmpty()) {
    lineWatch->transmitted = transmitted;
    lineWatch->movedAtMs = MonotonicMs();
  }
}

int64_t LineStalledMs() { return MonotonicMs() - lineWatch->movedAtMs; }
