#include "runtime/terminal_output.h"

#include "platform/platform.h"
#include "runtime/carrier_log.h"
#include "runtime/drop_file.h"
#include "serial/uart_driver.h"

namespace {
constexpr std::size_t kMaxSendLength = 255;
}  // namespace

bool SentTextIsSeen() { return ActivePlatform().KeepsConsoleStream() || !IsLocalMode(); }

void SendText(std::string_view text) {
  if (text.size() > kMaxSendLength) text = text.substr(0, kMaxSendLength);
  ConsoleWrite(text);
  if (IsLocalMode()) return;
  if (!CarrierDetect()) LogCarrierLoss();
  SendString(text);
}
