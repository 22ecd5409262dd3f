/*
 * Turns the line's state into what a wait needs: a closed or hung-up line gives no wait object and
 * therefore no poll events.
 */
#include "line/windows/windows_line.h"

#include <algorithm>
#include <string>

#include "platform/text_file.h"

short WindowsLine::PollEvents() const {
  if (WaitObject() == kNoWaitObject) return 0;
  short events = 0;
  // With neither read room nor waiting output the result stays 0, and SocketUart::WaitForLine then
  // sleeps without its event.
  if (ReadRoom() > 0) events |= POLLIN;
  if (OutputWaiting() > 0) events |= POLLOUT;
  return events;
}

std::intptr_t WindowsLine::WaitObject() const {
  const HANDLE event = LineEvent();
  if (!Connected() || LineHungUp() || event == nullptr) return kNoWaitObject;
  return reinterpret_cast<std::intptr_t>(event);
}

void WindowsLine::WaitOnEvents(const HANDLE* events, DWORD count, int timeoutMs) {
  // Unclamped, a timeout of -1 would become INFINITE in the cast.
  const DWORD timeout = static_cast<DWORD>(std::max(timeoutMs, 0));
  // WaitForMultipleObjects fails at once on a count of 0.
  if (count == 0)
    Sleep(timeout);
  else
    WaitForMultipleObjects(count, events, FALSE, timeout);
}

void WindowsLine::ReportFailure(const char* call, unsigned long error) {
  WriteErrorLine(std::string("tevoran: the caller's line: ") + call + " failed with error " +
                 std::to_string(error));
}
