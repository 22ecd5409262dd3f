#include "tests/harness/test_platform.h"

#include <ctime>

TestPlatform::TestPlatform() { start_ = WallClock{1995, 3, 7, 10, 0, 0}; }

void TestPlatform::SetClock(const WallClock& clock) {
  start_ = clock;
  startMs_ = nowMs_;
}

void TestPlatform::Advance(int64_t ms) {
  if (ms > 0) nowMs_ += ms;
}

void TestPlatform::TypeLocal(std::string_view bytes) {
  for (char c : bytes) localKeys_.push_back(static_cast<uint8_t>(c));
}

bool TestPlatform::LocalKeyPressed() { return !localKeys_.empty(); }

uint8_t TestPlatform::NextLocalKeyByte() {
  if (localKeys_.empty()) return 0;
  uint8_t key = localKeys_.front();
  localKeys_.pop_front();
  return key;
}

void TestPlatform::Tone(int hz, int ms) {
  tones_.push_back({hz, ms});
  Advance(ms);
}

WallClock TestPlatform::Now() {
  // The start time plus the elapsed virtual time, through the C library so that day, month and
  // year roll over as they do on a real clock.
  std::tm moment{};
  moment.tm_year = start_.year - 1900;
  moment.tm_mon = start_.month - 1;
  moment.tm_mday = start_.day;
  moment.tm_hour = start_.hour;
  moment.tm_min = start_.minute;
  moment.tm_sec = start_.second + static_cast<int>((nowMs_ - startMs_) / 1000);
  moment.tm_isdst = 0;
  std::tm normal{};
#ifdef _WIN32
  std::time_t seconds = _mkgmtime(&moment);
  gmtime_s(&normal, &seconds);
#else
  std::time_t seconds = timegm(&moment);
  gmtime_r(&seconds, &normal);
#endif
  return WallClock{normal.tm_year + 1900, normal.tm_mon + 1, normal.tm_mday,
                   normal.tm_hour,        normal.tm_min,     normal.tm_sec};
}

std::string TestPlatform::TakeConsoleBytes() {
  std::string bytes;
  bytes.swap(consoleBytes_);
  return bytes;
}

void TestPlatform::Pause(int ms) {
  const int64_t start = nowMs_;
  if (OnPause) OnPause(ms);
  uart_.Service();
  // A hang-up, here or one OnPause let land after some time, ends the pause at once.
  if (!uart_.HungUp()) Advance(start + ms - nowMs_);
  pausedMs_ += nowMs_ - start;
}

void TestPlatform::WaitForInput(int ms) {
  uart_.Service();
  // A caller byte still in the UART after Service is one the program cannot take (no port open
  // or its interrupt held off), so only local keys count as input here.
  if (localKeys_.empty()) {
    if (OnIdleWait) {
      OnIdleWait(ms);
    } else {
      Advance(ms);
    }
  }
  uart_.Service();
}

void TestPlatform::HangUpLocalConsole() {
  if (!localConsole_) return;
  localConsole_ = false;
  localKeys_.clear();
  if (LocalHangUpProc != nullptr) LocalHangUpProc();
}
