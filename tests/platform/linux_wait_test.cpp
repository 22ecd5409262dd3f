// The Linux platform's wait for input with a caller on a pseudo-terminal linked as COM1: what the
// wait's own first look at the line finds (bytes, a hang-up) ends it at once, since poll()
// would not report it again; a quiet line keeps it waiting its time. Pauses on the same line.
#include "platform/linux/linux_platform.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/program_state.h"
#include "serial/uart_driver.h"
#include "tests/harness/game_directory.h"

namespace {

class LinuxPlatformWait : public ::testing::Test {
 protected:
  void SetUp() override {
    caller_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(caller_, 0);
    ASSERT_EQ(grantpt(caller_), 0);
    ASSERT_EQ(unlockpt(caller_), 0);
    const std::string doorSide = ptsname(caller_);
    // Held here too, to see when the door's side has something, without taking it.
    watcher_ = open(doorSide.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(watcher_, 0);
    ASSERT_EQ(symlink(doorSide.c_str(), "COM1"), 0);
    previous_ = InstallPlatform(&platform_);
    ResetProgramState();
    UseUartHardware(nullptr);  // the platform's
    ASSERT_EQ(OpenPort(1), 0);
  }
  void TearDown() override {
    ClosePort();
    ResetProgramState();
    if (previous_ != nullptr) InstallPlatform(previous_);
    if (watcher_ >= 0) close(watcher_);
    if (caller_ >= 0) close(caller_);
  }

  // Until the door's side of the line reports `events`, at most three seconds.
  bool DoorSideReports(short events) {
    pollfd side{watcher_, events, 0};
    return poll(&side, 1, 3000) > 0 && (side.revents & events) != 0;
  }
  // On the platform's own clock, whose whole milliseconds the wait counts: a wait that starts
  // late in a millisecond may end up to one short of it on a finer clock.
  int64_t WaitedMs(int ms) {
    const int64_t start = platform_.MonotonicMs();
    platform_.WaitForInput(ms);
    return platform_.MonotonicMs() - start;
  }

  // The current directory, where COM1 goes; first, so that it is removed last.
  GameDirectory directory_{"tevoran-wait", GameDirectory::kMakeCurrent};
  LinuxPlatform platform_;
  Platform* previous_ = nullptr;
  int caller_ = -1;
  int watcher_ = -1;
};

TEST_F(LinuxPlatformWait, BytesTheFirstLookTakesEndTheWait) {
  ASSERT_EQ(write(caller_, "hi", 2), 2);
  ASSERT_TRUE(DoorSideReports(POLLIN));
  EXPECT_LT(WaitedMs(5000), 1000);
  ASSERT_FALSE(ReceiveEmpty());
  EXPECT_EQ(ReceiveByte(), 'h');
}

TEST_F(LinuxPlatformWait, AHangUpTheFirstLookFindsEndsTheWait) {
  close(caller_);
  caller_ = -1;
  ASSERT_TRUE(DoorSideReports(POLLHUP));
  EXPECT_LT(WaitedMs(5000), 1000);
  EXPECT_FALSE(CarrierDetect());
}

TEST_F(LinuxPlatformWait, AQuietLineWaitsItsTime) {
  EXPECT_GE(WaitedMs(300), 300);
  EXPECT_TRUE(CarrierDetect());
}

// A pause lasts at least its time, measured to the nanosecond (the roll's steps are a few
// milliseconds), and what was sent before it has left for the caller.
TEST_F(LinuxPlatformWait, APauseIsNeverShorterThanAskedAndSendsFirst) {
  for (int ms : {1, 3, 7, 20}) {
    SCOPED_TRACE(ms);
    SendString("step");
    const auto start = std::chrono::steady_clock::now();
    platform_.Pause(ms);
    const auto paused = std::chrono::steady_clock::now() - start;
    EXPECT_GE(paused, std::chrono::milliseconds(ms));
    EXPECT_LT(paused, std::chrono::milliseconds(ms + 500));
    pollfd side{caller_, POLLIN, 0};
    ASSERT_EQ(poll(&side, 1, 3000), 1);  // the pseudo-terminal passes it on by itself
    char got[8] = {};
    ASSERT_EQ(read(caller_, got, sizeof got), 4);
    EXPECT_EQ(std::string(got, 4), "step");
  }
}

TEST_F(LinuxPlatformWait, AHangUpEndsAPauseAtOnce) {
  close(caller_);
  caller_ = -1;
  ASSERT_TRUE(DoorSideReports(POLLHUP));
  const auto start = std::chrono::steady_clock::now();
  platform_.Pause(5000);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
}

}  // namespace
