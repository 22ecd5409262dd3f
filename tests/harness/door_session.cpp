#include "tests/harness/door_session.h"

#include <algorithm>
#include <sstream>

#include "course/hole_file.h"
#include "door/main_menu.h"
#include "golf/ball_motion.h"
#include "golf/hole_display.h"
#include "golf/round.h"
#include "golf/stroke_play.h"
#include "records/record_file.h"
#include "records/scorecard.h"
#include "runtime/clock.h"
#include "runtime/drop_file.h"
#include "runtime/node_config.h"
#include "runtime/speed_file.h"
#include "runtime/terminal.h"
#include "serial/uart_driver.h"

void ResetAllState() {
  ExitProc = nullptr;
  LocalScreen().Reset();
  UseUartHardware(nullptr);
  ResetSerialPort();
  ResetTerminal();
  ResetClock();
  ResetCallerInfo();
  ResetNodeConfig();
  ResetSpeedFile();
  ResetHoleFile();
  ResetHoleDisplay();
  ResetBallMotion();
  ResetStrokePlay();
  ResetRound();
  ResetRecordFile();
  ResetScoreCard();
}

DoorSession::DoorSession() {
  previousPlatform_ = InstallPlatform(&platform_);
  platform_.OnIdleWait = [this](int timeoutMs) { OnIdleWait(timeoutMs); };
  ResetAllState();
}

DoorSession::~DoorSession() {
  ResetAllState();  // nothing of this run may leak into the next
  InstallPlatform(previousPlatform_);
}

void DoorSession::WriteFile(const std::string& name, std::string_view bytes) {
  directory_.Write(name, bytes);
}

std::string DoorSession::ReadFile(const std::string& name) const { return directory_.Read(name); }

bool DoorSession::HasFile(const std::string& name) const { return directory_.Has(name); }

void DoorSession::WriteConfig(const std::string& bbsType, const std::string& dropFile,
                              const std::string& bbsName) {
  WriteFile("tevoran1.cfg", "COM1\r\nNO\r\n" + bbsType + " " + dropFile +
                                "\r\nVuZori.ans\r\nVuZori.asc\r\n\r\n\r\n" + bbsName + "\r\n");
}

namespace {
std::string DorinfoFile(const std::string& first, const std::string& last, int minutes,
                        const std::string& speedLine, const std::string& port,
                        const std::string& graphics) {
  std::ostringstream file;
  file << "THE TEST BOARD\r\nSYSOP\r\nPERSON\r\n" << port << "\r\n" << speedLine << "\r\n0\r\n"
       << first << "\r\n" << last << "\r\nSPRINGFIELD\r\n" << graphics << "\r\n100\r\n"
       << minutes << "\r\n";
  return file.str();
}
}  // namespace

void DoorSession::LocalCaller(const std::string& first, const std::string& last, int minutes,
                              const std::string& graphics) {
  WriteConfig("1", "DORINFO1.DEF");
  WriteFile("DORINFO1.DEF", DorinfoFile(first, last, minutes, "0 BAUD,N,8,1", "COM0", graphics));
}

void DoorSession::RemoteCaller(const std::string& first, const std::string& last, int minutes,
                               const std::string& speed, const std::string& graphics) {
  WriteConfig("1", "DORINFO1.DEF");
  WriteFile("DORINFO1.DEF",
            DorinfoFile(first, last, minutes, speed + " BAUD,N,8,1", "COM1", graphics));
  platform_.Uart().SetCarrier(true);
  platform_.Uart().SetCts(true);
}

void DoorSession::SetClock(int hour, int minute, int second, int year, int month, int day) {
  platform_.SetClock(WallClock{year, month, day, hour, minute, second});
}

DoorSession& DoorSession::Keys(std::string_view localKeys) {
  script_.push_back({Step::kKeys, std::string(localKeys), 0, {}});
  return *this;
}

DoorSession& DoorSession::Caller(std::string_view bytes) {
  script_.push_back({Step::kCaller, std::string(bytes), 0, {}});
  return *this;
}

DoorSession& DoorSession::Idle(int64_t ms) {
  script_.push_back({Step::kIdle, {}, ms, {}});
  return *this;
}

DoorSession& DoorSession::HangUp() {
  script_.push_back({Step::kHangUp, {}, 0, {}});
  return *this;
}

DoorSession& DoorSession::AtWait(std::function<void()> check) {
  script_.push_back({Step::kCheck, {}, 0, std::move(check)});
  return *this;
}

void DoorSession::OnIdleWait(int timeoutMs) {
  ++idleWaits_;
  const int64_t step = std::max(timeoutMs, 1);
  for (;;) {
    if (idleUntil_ >= 0) {
      int64_t now = platform_.MonotonicMs();
      if (now < idleUntil_) {
        platform_.Advance(std::min(step, idleUntil_ - now));
        return;
      }
      idleUntil_ = -1;
    }
    if (nextStep_ >= script_.size()) throw ScriptEnded{};
    Step& next = script_[nextStep_++];
    switch (next.kind) {
      case Step::kKeys:
        platform_.TypeLocal(next.bytes);
        return;
      case Step::kCaller:
        platform_.Uart().CallerSends(next.bytes);
        return;
      case Step::kHangUp:
        platform_.Uart().SetCarrier(false);
        return;
      case Step::kIdle:
        idleUntil_ = platform_.MonotonicMs() + next.ms;
        break;
      case Step::kCheck:
        next.check();
        break;
    }
  }
}

SessionResult DoorSession::Run(std::vector<std::string> arguments) {
  ResetAllState();
  std::vector<std::string> words{"tevoran"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  SessionResult result;
  try {
    TevoranMain(static_cast<int>(words.size()), argv.data());
  } catch (const ProgramEnded& end) {
    result.ended = true;
    result.exitCode = end.code;
  } catch (const ScriptEnded&) {
    result.ended = false;
  }
  return result;
}

const AnsiScreen& DoorSession::Screen() const { return LocalScreen(); }

std::string DoorSession::Text(int row, int col, int length) const {
  return LocalScreen().Text(row, col, length);
}

AnsiScreen DoorSession::CallerScreen() const {
  AnsiScreen screen;
  screen.Feed(platform_.Uart().Sent());
  return screen;
}

const std::string& DoorSession::CallerBytes() const { return platform_.Uart().Sent(); }
