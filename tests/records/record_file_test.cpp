#include "records/record_file.h"

#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#ifndef _WIN32
#include "platform/linux/linux_platform.h"
#endif
#include "platform/program_state.h"
#include "runtime/drop_file.h"
#include "tests/harness/file_text.h"
#include "tests/harness/game_directory.h"

namespace {

// A temporary game directory as the current directory, with course 1's hole 1 named
// "Pine Valley" and Ann Smith as the caller.
class RecordFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    SetCaller("Ann", "Smith");
    game_.Write("course1.001", Crlf({"Pine Valley:1:1:3", std::string(96, 'G')}));
  }
  void TearDown() override {
    CallerInfo = CallerInfoRecord{};
    ResetProgramState();
  }

  static void SetCaller(const std::string& first, const std::string& last) {
    CallerInfo.FirstName = first;
    CallerInfo.LastName = last;
  }
  static int FileCount() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(".")) ++count;
    return count;
  }

  GameDirectory game_{"tevoran-records", GameDirectory::kMakeCurrent};
};

TEST(RecordLineTest, SplitsAtTheFirstDoubleSpaceAndValuesTheScore) {
  struct Case {
    std::string_view line, name, scoreText;
    int value;
  } cases[] = {
      {"Ann Smith  38", "Ann Smith", "38", 38},
      {"Ann Smith  7", "Ann Smith", "7", 7},
      {"Bob  123", "Bob", "12", 12},          // the score text is two characters
      {"A  B  7", "A", "B ", 0},              // the first double space splits
      {"  40", "", "40", 40},
      {"Bob  ", "Bob", "", 0},                // no score
      {"Bob  x1", "Bob", "x1", 0},            // not a number
      {"Bob  -5", "Bob", "-5", 0},
      {"Bob   5", "Bob", " 5", 0},
      {"garbage", "", "ar", 0},               // no double space: second and third characters
      {"x49", "", "49", 49},
      {"x", "", "", 0},
      {"", "", "", 0},
      // Control bytes go before the split: they can neither reach a screen nor join two
      // spaces into the separator.
      {"Bad\x1b[2J Guy\a  25", "Bad[2J Guy", "25", 25},
      {"A \x01 B  30", "A", "B ", 0},
      {"Al  \x1b" "30", "Al", "30", 30},
  };
  for (const Case& c : cases) {
    RecordLine parts = SplitRecordLine(c.line);
    EXPECT_EQ(parts.Name, c.name) << c.line;
    EXPECT_EQ(parts.ScoreText, c.scoreText) << c.line;
    EXPECT_EQ(ScoreValue(parts.ScoreText), c.value) << c.line;
  }
}

TEST(RecordLineTest, TheCourseNameLineLosesItsControlBytes) {
  EXPECT_EQ(RecordCourseName("Evil\x1b]0;pwned\a\x1b[2J"), "Evil]0;pwned[2J");
  EXPECT_EQ(RecordCourseName("Pine Valley \x81\xE1"), "Pine Valley \x81\xE1");
}

TEST(RecordLineTest, FileNamesUseTheCourseNumberAsStored) {
  EXPECT_EQ(RecordFileName("12"), "Course12.dat");
  EXPECT_EQ(RecordLockName("12"), "Course12.lck");
}

struct UpdateCase {
  const char* what;
  std::optional<std::string> before;  // none: no record file yet
  const char* player;                 // first name; the last name is always "Smith"
  int roundTotal;
  std::string after;
};

void RunUpdateCases(const GameDirectory& game, std::initializer_list<UpdateCase> cases) {
  for (const UpdateCase& c : cases) {
    std::filesystem::remove("Course1.dat");
    if (c.before) game.Write("Course1.dat", *c.before);
    CallerInfo.FirstName = c.player;
    CallerInfo.LastName = "Smith";
    UpdateRecords("1", c.roundTotal);
    EXPECT_EQ(game.Read("Course1.dat"), c.after) << c.what;
  }
}

TEST_F(RecordFileTest, UpdateMergesTheGameByTheRules) {
  RunUpdateCases(game_, {
      {"no record file yet", std::nullopt, "Ann", 40, Crlf({"Pine Valley", "Ann Smith  40"})},
      {"only the course name", Crlf({"Pine Valley"}), "Ann", 42,
       Crlf({"Pine Valley", "Ann Smith  42"})},
      {"a tie goes before the older game, making a sixth line",
       Crlf({"Pine Valley", "Al  30", "Bo  35", "Cy  35", "Di  40", "Ed  45"}), "Ann", 35,
       Crlf({"Pine Valley", "Al  30", "Ann Smith  35", "Bo  35", "Cy  35", "Di  40", "Ed  45"})},
      {"only five entries are read back",
       Crlf({"Pine Valley", "Al  30", "Ann Smith  35", "Bo  35", "Cy  35", "Di  40", "Ed  45"}),
       "Zed", 50,
       Crlf({"Pine Valley", "Al  30", "Ann Smith  35", "Bo  35", "Cy  35", "Di  40",
             "Zed Smith  50"})},
      {"the caller's better game stays", Crlf({"Pine Valley", "Al  30", "Ann Smith  33", "Bo  40"}),
       "Ann", 38, Crlf({"Pine Valley", "Al  30", "Ann Smith  33", "Bo  40"})},
      {"a better game replaces the caller's older one",
       Crlf({"Pine Valley", "Al  30", "Bo  35", "Ann Smith  38", "Cy  40"}), "Ann", 33,
       Crlf({"Pine Valley", "Al  30", "Ann Smith  33", "Bo  35", "Cy  40"})},
      {"an equal game replaces the caller's older one, ahead of a tie",
       Crlf({"Pine Valley", "Al  30", "Bo  38", "Ann Smith  38"}), "Ann", 38,
       Crlf({"Pine Valley", "Al  30", "Ann Smith  38", "Bo  38"})},
      {"a game worse than all five is the sixth line",
       Crlf({"Pine Valley", "Al  30", "Bo  35", "Cy  36", "Di  40", "Ed  45"}), "Ann", 50,
       Crlf({"Pine Valley", "Al  30", "Bo  35", "Cy  36", "Di  40", "Ed  45", "Ann Smith  50"})},
      {"an entry scored 0 gives way to the game", Crlf({"Pine Valley", "Al  30", "Bo  0", "Cy  40"}),
       "Ann", 50, Crlf({"Pine Valley", "Al  30", "Ann Smith  50", "Cy  40"})},
      {"names are compared with their case", Crlf({"Pine Valley", "ann Smith  30"}), "Ann", 40,
       Crlf({"Pine Valley", "ann Smith  30", "Ann Smith  40"})},
      {"line 1 is taken again from hole 1", Crlf({"Old Name", "Al  30"}), "Ann", 40,
       Crlf({"Pine Valley", "Al  30", "Ann Smith  40"})},
  });
}

TEST_F(RecordFileTest, DamagedEntriesGoThroughTheRulesAndTheRestIsKept) {
  RunUpdateCases(game_, {
      {"a junk line", Crlf({"Pine Valley", "Al  30", "garbage", "Bo  40"}), "Ann", 45,
       Crlf({"Pine Valley", "Al  30", "Ann Smith  45", "Bo  40"})},
      {"a name without a score", Crlf({"Pine Valley", "Al  30", "Bo  ", "Cy  40"}), "Ann", 45,
       Crlf({"Pine Valley", "Al  30", "Ann Smith  45", "Cy  40"})},
      {"a score that is not a number, met after the game is placed",
       Crlf({"Pine Valley", "Al  30", "Bo  xx", "Cy  40"}), "Ann", 20,
       Crlf({"Pine Valley", "Ann Smith  20", "Al  30", "Bo  xx", "Cy  40"})},
      {"an empty file", std::string(), "Ann", 40, Crlf({"Pine Valley", "Ann Smith  40"})},
      {"LF line ends and no end on the last line", std::string("Old\nAl  30\nBo  40"), "Ann", 35,
       Crlf({"Pine Valley", "Al  30", "Ann Smith  35", "Bo  40"})},
  });
}

// A traded course's hole 1 names it with control bytes: the record file's first line is
// written without them, and so is an entry that held some.
TEST_F(RecordFileTest, ControlBytesOfTheCourseNameAndEntriesAreNotWritten) {
  game_.Write("course1.001", Crlf({"Evil\x1b]0;pwned\a\x1b[2J:1:1:2", std::string(96, 'G')}));
  RunUpdateCases(game_, {
      {"hostile names", Crlf({"Old\x1b[2J", "Bad\x1b[5m Guy  30"}), "Ann", 40,
       Crlf({"Evil]0;pwned[2J", "Bad[5m Guy  30", "Ann Smith  40"})},
  });
}

TEST_F(RecordFileTest, LoadCallerBestLooksAtEveryLine) {
  struct Case {
    const char* what;
    std::optional<std::string> file;
    std::string_view best;
  } cases[] = {
      {"the sixth entry line",
       Crlf({"Pine Valley", "Al  30", "Bo  31", "Cy  32", "Di  33", "Ed  34", "Ann Smith  50"}),
       "50"},
      {"the first of two entries", Crlf({"Pine Valley", "Ann Smith  30", "Ann Smith  40"}), "30"},
      {"no entry of the caller", Crlf({"Pine Valley", "Al  30"}), "N/A"},
      {"a name in another case", Crlf({"Pine Valley", "ann smith  30"}), "N/A"},
      {"no record file", std::nullopt, "N/A"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove("Course1.dat");
    if (c.file) game_.Write("Course1.dat", *c.file);
    CallerBest = "??";
    LoadCallerBest("1");
    EXPECT_EQ(CallerBest, c.best) << c.what;
  }
  EXPECT_FALSE(std::filesystem::exists("Course1.dat")) << "reading creates nothing";
}

TEST_F(RecordFileTest, WithoutHoleOneTheRecordFileIsLeftAlone) {
  std::filesystem::remove("course1.001");
  UpdateRecords("1", 40);
  EXPECT_FALSE(std::filesystem::exists("Course1.dat"));

  const std::string before = Crlf({"Pine Valley", "Al  30"});
  game_.Write("Course1.dat", before);
  UpdateRecords("1", 40);
  EXPECT_EQ(game_.Read("Course1.dat"), before);
}

TEST_F(RecordFileTest, FilesAreFoundWithoutRegardToCase) {
  std::filesystem::rename("course1.001", "COURSE1.001");
  game_.Write("COURSE1.DAT", Crlf({"Pine Valley", "Al  30"}));
  UpdateRecords("1", 40);
  EXPECT_EQ(game_.Read("COURSE1.DAT"), Crlf({"Pine Valley", "Al  30", "Ann Smith  40"}));
  // No second file beside it: the names as the directory lists them (on Windows a look for
  // "Course1.dat" would find COURSE1.DAT itself).
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(std::count(names.begin(), names.end(), "Course1.dat"), 0);
  LoadCallerBest("1");
  EXPECT_EQ(CallerBest, "40");
}

#ifndef _WIN32  // a file size limit in a child process: Linux's (CMakeLists.txt)
// A disk that fills up while the new file is written (a file-size limit the writer runs into,
// which holds even for root): the old file stays whole and the round goes on.
TEST_F(RecordFileTest, AFailedWriteKeepsTheOldFile) {
  const std::string before = Crlf({"Pine Valley", "Al  30", "Bo  35"});
  game_.Write("Course1.dat", before);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{8, 8};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    UpdateRecords("1", 40);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "UpdateRecords must return, not die";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(game_.Read("Course1.dat"), before);
  EXPECT_EQ(FileCount(), 3) << "hole 1, the record file and its lock file; no temporary left";
}
#endif

#ifndef _WIN32  // nodes as forked processes: Linux's (CMakeLists.txt)
// Six nodes finish a round on the same course at the same moment, many times over. Six games
// all fit in the file (five are read back, the sixth is written after them), so each one must
// be there afterwards: a lost update shows as a missing racer.
TEST_F(RecordFileTest, GamesFinishedTogetherOnSeveralNodesAreAllKept) {
  constexpr int kRacers = 6;
  constexpr int kTrials = 40;
  std::string expected = Crlf({"Pine Valley"});
  for (int racer = 0; racer < kRacers; ++racer)
    expected += "Racer" + std::to_string(racer) + " Smith  " + std::to_string(40 + racer) + "\r\n";

  for (int trial = 0; trial < kTrials; ++trial) {
    game_.Write("Course1.dat", Crlf({"Pine Valley"}));
    // The racers start together when the write end of the pipe closes.
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    pid_t children[kRacers];
    for (int racer = 0; racer < kRacers; ++racer) {
      children[racer] = ::fork();
      ASSERT_GE(children[racer], 0);
      if (children[racer] == 0) {
        ::close(start[1]);
        char byte;
        while (::read(start[0], &byte, 1) < 0 && errno == EINTR) {
        }
        SetCaller("Racer" + std::to_string(racer), "Smith");
        UpdateRecords("1", 40 + racer);
        ::_exit(0);
      }
    }
    ::close(start[0]);
    ::close(start[1]);
    for (pid_t child : children) {
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ASSERT_EQ(game_.Read("Course1.dat"), expected) << "trial " << trial;
  }
}
#endif

// The player name of the records: the spaces of the drop file's name fields do not reach it.
TEST(CallerFullNameTest, OneSpaceBetweenWordsAndNoneAround) {
  const struct {
    const char* first;
    const char* last;
    const char* full;
  } cases[] = {
      {"Ann", "Smith", "Ann Smith"},      {"MARGUERITE", "", "MARGUERITE"},
      {"", "CHER", "CHER"},               {"  Ann ", " Smith  ", "Ann Smith"},
      {"Mary", "Ann   Lee", "Mary Ann Lee"}, {"", "", ""},
      {" ", "   ", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("'") + c.first + "' '" + c.last + "'");
    CallerInfo.FirstName = c.first;
    CallerInfo.LastName = c.last;
    EXPECT_EQ(CallerFullName(), c.full);
  }
  CallerInfo = CallerInfoRecord{};
}

// PCBOARD.SYS with a name of one word gives no last name. His game must keep its score: the
// next update, by anyone, reads it back, and his best game shows.
TEST_F(RecordFileTest, AOneWordNameKeepsItsGame) {
  std::string pcboard(128, ' ');
  pcboard.replace(10, 4, "9600");
  pcboard.replace(14, 10, "MARGUERITE");
  pcboard.replace(56, 2, "-1");
  const CallerInfoRecord marguerite = ParseDropFile("2", pcboard);
  ASSERT_EQ(marguerite.LastName, "");

  CallerInfo = marguerite;
  UpdateRecords("1", 9);
  SetCaller("Bob", "Jones");
  UpdateRecords("1", 14);
  EXPECT_EQ(game_.Read("Course1.dat"), Crlf({"Pine Valley", "MARGUERITE  9", "Bob Jones  14"}));
  CallerInfo = marguerite;
  LoadCallerBest("1");
  EXPECT_EQ(CallerBest, "9");
}

// A drop file's whole-line name can fill its 255 characters: the record line of such a name
// must still read back with its score, or the next update drops the game.
TEST_F(RecordFileTest, ANameAsLongAsALineKeepsItsGame) {
  const std::string first(240, 'A');
  const CallerInfoRecord longName =
      ParseDropFile("7", "1\r\n" + first + " " + std::string(20, 'B') + "\r\n");
  ASSERT_EQ(longName.LastName, std::string(14, 'B'));

  CallerInfo = longName;
  UpdateRecords("1", 30);
  SetCaller("Bob", "Jones");
  UpdateRecords("1", 40);
  const std::string recorded = first + " " + std::string(10, 'B');
  EXPECT_EQ(game_.Read("Course1.dat"),
            Crlf({"Pine Valley", recorded + "  30", "Bob Jones  40"}));
  CallerInfo = longName;
  LoadCallerBest("1");
  EXPECT_EQ(CallerBest, "30");
}

TEST_F(RecordFileTest, CtrlZEndsTheRecordFile) {
  game_.Write("Course1.dat", "Pine Valley\r\nAl  9\x1a\r\nBo  3\r\n");
  SetCaller("Al", "");
  LoadCallerBest("1");
  EXPECT_EQ(CallerBest, "9");
  SetCaller("Ann", "Smith");
  UpdateRecords("1", 30);
  EXPECT_EQ(game_.Read("Course1.dat"), Crlf({"Pine Valley", "Al  9", "Ann Smith  30"}));
}

#ifndef _WIN32  // symbolic links: Linux's (CMakeLists.txt)
// The sysop keeps the record files elsewhere and links them into the game directory.
TEST_F(RecordFileTest, ARecordFileThatIsALinkStaysALink) {
  game_.Write("shared/records/Course1.dat", Crlf({"Pine Valley", "Al  30"}));
  std::filesystem::create_symlink("shared/records/Course1.dat", "Course1.dat");
  UpdateRecords("1", 40);
  EXPECT_TRUE(std::filesystem::is_symlink("Course1.dat"));
  EXPECT_EQ(game_.Read("shared/records/Course1.dat"),
            Crlf({"Pine Valley", "Al  30", "Ann Smith  40"}));
  LoadCallerBest("1");
  EXPECT_EQ(CallerBest, "40");
}
#endif

// Under the lock no other node can be writing the record file: whatever temporary files lie
// beside it are what killed nodes left, however new.
TEST_F(RecordFileTest, TheNodeHoldingTheLockRemovesLeftovers) {
  game_.Write("Course1.dat", Crlf({"Pine Valley", "Al  30"}));
  game_.Write(".Course1.dat.k1LLed", "Pine Valley\r\nBo  3");
  game_.Write(".Course2.dat.k1LLed", "another course's, left alone here");
  UpdateRecords("1", 40);
  EXPECT_FALSE(game_.Has(".Course1.dat.k1LLed"));
  EXPECT_TRUE(game_.Has(".Course2.dat.k1LLed"));
  EXPECT_EQ(game_.Read("Course1.dat"), Crlf({"Pine Valley", "Al  30", "Ann Smith  40"}));
}

#ifndef _WIN32  // the lock between processes: fork, flock, signals, inotify (CMakeLists.txt)
// This process holds the record lock as another node would; a child process, a node on the
// Linux platform, finishes its round and waits for the lock. The BBS then signals the child.
class RecordLockWait : public RecordFileTest {
 protected:
  static constexpr int kRecorded = 3;  // the child's exit code when UpdateRecords returned

  void SetUp() override {
    RecordFileTest::SetUp();
    game_.Write("Course1.dat", before_);
    held_ = ::open("Course1.lck", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(held_, 0);
    ASSERT_EQ(::flock(held_, LOCK_EX), 0);
  }
  void TearDown() override {
    if (held_ >= 0) ::close(held_);
    if (child_ > 0) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
    RecordFileTest::TearDown();
  }

  // Starts the waiting node and returns once it has opened the lock file to wait for it.
  void StartWaitingNode() {
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, "Course1.lck", IN_OPEN), 0);
    std::fflush(nullptr);
    child_ = ::fork();
    ASSERT_GE(child_, 0);
    if (child_ == 0) {
      ::close(held_);  // the lock is this process's, not the node's
      // Started by a BBS: no terminal.
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, STDIN_FILENO);
      ::dup2(null, STDOUT_FILENO);
      static LinuxPlatform platform;
      platform.Start();
      InstallPlatform(&platform);
      UpdateRecords("1", 20);
      ::_exit(kRecorded);
    }
    pollfd opened{watch, POLLIN, 0};
    ASSERT_EQ(::poll(&opened, 1, kPatienceMs), 1) << "the node never came to the lock";
    ::close(watch);
  }

  // Waits for the child to end, at most kPatienceMs; -1 when it is still running.
  int ChildStatus() {
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, child_, 0));
    pollfd ended{pidfd, POLLIN, 0};
    const bool done = ::poll(&ended, 1, kPatienceMs) == 1;
    ::close(pidfd);
    if (!done) return -1;
    int status = 0;
    ::waitpid(child_, &status, 0);
    child_ = -1;
    return status;
  }

  void ReleaseLock() {
    ::close(held_);
    held_ = -1;
  }

  static constexpr int kPatienceMs = 10000;
  const std::string before_ = Crlf({"Pine Valley", "Al  30"});
  int held_ = -1;
  pid_t child_ = -1;
};

TEST_F(RecordLockWait, SigtermEndsTheWait) {
  StartWaitingNode();
  ASSERT_EQ(::kill(child_, SIGTERM), 0);
  const int status = ChildStatus();
  ASSERT_NE(status, -1) << "still waiting for the lock after SIGTERM";
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(game_.Read("Course1.dat"), before_);
}

// A hang-up waits for the lock: the finished game is recorded first.
TEST_F(RecordLockWait, AHangUpWaitsAndTheGameIsRecorded) {
  StartWaitingNode();
  ASSERT_EQ(::kill(child_, SIGHUP), 0);
  ReleaseLock();
  const int status = ChildStatus();
  ASSERT_NE(status, -1);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kRecorded);
  EXPECT_EQ(game_.Read("Course1.dat"), Crlf({"Pine Valley", "Ann Smith  20", "Al  30"}));
}
#endif

}  // namespace
