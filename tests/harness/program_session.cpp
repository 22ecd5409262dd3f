/*
 * Runs a program's entry function in-process against a simulated platform and a temporary
 * directory, driven by a script the test queues beforehand. The queuing methods append steps and
 * return the session, so calls chain and must come before RunEntry. During the run, the platform
 * calls OnIdleWait when the program waits with no local key pending, and that takes steps until
 * one delivers input, drops the carrier or moves the clock. The run ends by exception:
 * ProgramEnded carries the exit code, ScriptEnded means the steps ran out.
 */
#include "tests/harness/program_session.h"

#include <algorithm>

#include "platform/program_state.h"
#include "platform/text_file.h"

ProgramSession::ProgramSession(std::string programName)
    : programName_(std::move(programName)),
      directory_(programName_ + "-session", GameDirectory::kMakeCurrent) {
  previousPlatform_ = InstallPlatform(&platform_);
  platform_.OnIdleWait = [this](int timeoutMs) { OnIdleWait(timeoutMs); };
  ResetProgramState();
}

ProgramSession::~ProgramSession() {
  ResetProgramState();  // nothing of this run may leak into the next
  SetDiskFault({});  // the disk a test made faulty, like the files on it
  // The body runs before the members are destroyed, so platform_ is no longer the installed
  // platform when it goes.
  InstallPlatform(previousPlatform_);
}

void ProgramSession::WriteFile(const std::string& name, std::string_view bytes) {
  directory_.Write(name, bytes);
}

std::string ProgramSession::ReadFile(const std::string& name) const {
  return directory_.Read(name);
}

bool ProgramSession::HasFile(const std::string& name) const { return directory_.Has(name); }

void ProgramSession::SetClock(int hour, int minute, int second, int year, int month, int day) {
  platform_.SetClock(WallClock{year, month, day, hour, minute, second});
}

ProgramSession& ProgramSession::Keys(std::string_view localKeys) {
  script_.push_back({Step::kKeys, std::string(localKeys), 0, {}});
  return *this;
}

ProgramSession& ProgramSession::Caller(std::string_view bytes) {
  script_.push_back({Step::kCaller, std::string(bytes), 0, {}});
  return *this;
}

ProgramSession& ProgramSession::Idle(int64_t ms) {
  script_.push_back({Step::kIdle, {}, ms, {}});
  return *this;
}

ProgramSession& ProgramSession::HangUp() {
  script_.push_back({Step::kHangUp, {}, 0, {}});
  return *this;
}

ProgramSession& ProgramSession::AtWait(std::function<void()> check) {
  script_.push_back({Step::kCheck, {}, 0, std::move(check)});
  return *this;
}

void ProgramSession::OnIdleWait(int timeoutMs) {
  ++idleWaits_;
  // At least 1 ms, so a program polling with a timeout of 0 still gets through an idle period.
  const int64_t step = std::max(timeoutMs, 1);
  for (;;) {
    if (idleUntil_ >= 0) {
      int64_t now = platform_.MonotonicMs();
      if (now < idleUntil_) {
        // Cut to what is left: Idle(50) with waits of 20 ms advances 20, 20 and 10, and the fourth
        // wait takes the next step.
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
        // Back to the loop, which starts the idle time within this same wait; Idle(0) falls
        // straight through to the next step.
        break;
      case Step::kCheck:
        next.check();
        break;
    }
  }
}

SessionResult ProgramSession::RunEntry(ProgramEntry entry, std::vector<std::string> arguments) {
  ResetProgramState();
  std::vector<std::string> words{programName_};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The pointers refer into words, which must not grow from here on.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  SessionResult result;
  try {
    entry(static_cast<int>(words.size()), argv.data());
  } catch (const ProgramEnded& end) {
    result.ended = true;
    result.exitCode = end.code;
  } catch (const ScriptEnded&) {
    result.ended = false;
  }
  return result;
}

const AnsiScreen& ProgramSession::Screen() const { return LocalScreen(); }

std::string ProgramSession::Text(int row, int col, int length) const {
  return LocalScreen().Text(row, col, length);
}

AnsiScreen ProgramSession::CallerScreen() const {
  AnsiScreen screen;
  screen.Feed(platform_.Uart().Sent());
  return screen;
}

const std::string& ProgramSession::CallerBytes() const { return platform_.Uart().Sent(); }
