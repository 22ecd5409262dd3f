#include "records/record_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "runtime/drop_file.h"
#include "tests/harness/game_directory.h"

namespace {

// Lines joined as the game writes them, each ended by CR LF.
std::string Crlf(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

// A temporary game directory as the current directory, with course 1's hole 1 named
// "Pine Valley" and Ann Smith as the caller.
class RecordFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRecordFile();
    SetCaller("Ann", "Smith");
    game_.Write("course1.001", Crlf({"Pine Valley:1:1:3", std::string(96, 'G')}));
  }
  void TearDown() override {
    CallerInfo = CallerInfoRecord{};
    ResetRecordFile();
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
  };
  for (const Case& c : cases) {
    RecordLine parts = SplitRecordLine(c.line);
    EXPECT_EQ(parts.Name, c.name) << c.line;
    EXPECT_EQ(parts.ScoreText, c.scoreText) << c.line;
    EXPECT_EQ(ScoreValue(parts.ScoreText), c.value) << c.line;
  }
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
  EXPECT_FALSE(std::filesystem::exists("Course1.dat"));
  LoadCallerBest("1");
  EXPECT_EQ(CallerBest, "40");
}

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

}  // namespace
