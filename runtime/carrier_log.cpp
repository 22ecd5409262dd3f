/*
 * Turns a lost carrier into a log record and the end of the program, passing EndProgram 0 once the
 * record is appended and 1 when it cannot be.
 */
#include "runtime/carrier_log.h"

#include <string>

#include "platform/platform.h"
#include "platform/text_file.h"
#include "runtime/drop_file.h"
#include "runtime/time_text.h"
#include "serial/uart_driver.h"

namespace {
constexpr const char* kLogFile = "tevoran.log";
constexpr char kSmallSquare = '\xFE';
}  // namespace

void LogCarrierLoss() {
  const std::string lineEnd = "\r\n";
  std::string record = "  Tevoran On-Line Game error checking  " + lineEnd +
                       "          carrier dropped!!           " + lineEnd +
                       "       On " + DateText() + "  At " + TimeText() + lineEnd +
                       "           by " + CallerInfo.FirstName + " " + CallerInfo.LastName +
                       lineEnd + "  " + std::string(35, kSmallSquare) + lineEnd;
  // One write per record, so that nodes sharing the log never interleave their lines.
  if (!AppendToFile(kLogFile, record)) {
    // Written with LocalWrite because the caller's line is already gone.
    LocalWrite(1, 1, 15, 0, "Runtime error: cannot write tevoran.log");
    EndProgram(1);
  }
  EndProgram(0);
}

void CheckCarrier() {
  // Local mode is tested first, so CarrierDetect is not even called then and cannot end a local
  // game.
  if (!IsLocalMode() && !CarrierDetect()) LogCarrierLoss();
}
