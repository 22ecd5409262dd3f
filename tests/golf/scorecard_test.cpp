// The scorecard's figures: pars from the hole files, scores, totals and the result sentence.
#include <gtest/gtest.h>

#include <filesystem>

#include "course/hole_file.h"
#include "golf/round.h"
#include "golf/scorecard.h"
#include "runtime/clock.h"
#include "runtime/drop_file.h"
#include "tests/harness/door_session.h"

namespace {

class ScoreCard : public ::testing::Test {
 protected:
  // Nine headers with par 4 give a course par of 36, the figure the tests start from. A test that
  // needs other pars rewrites or removes single files before FillScoreCard reads them.
  void SetUp() override {
    CallerInfo.ConnectSpeed = "0 BA";  // the console only
    CourseNumber = "3";
    for (int hole = 1; hole <= 9; ++hole) WriteHeader(hole, "Birches:3:" + std::to_string(hole) + ":4");
  }
  void WriteHeader(int hole, const std::string& header) {
    door.WriteFile("course3.00" + std::to_string(hole), header + "\r\n");
  }
  // HoleScores is indexed by hole number, so the list shifts by one: scores[0] goes to
  // HoleScores[1].
  void Scores(std::array<int16_t, 9> scores) {
    for (int hole = 1; hole <= 9; ++hole) HoleScores[hole] = scores[hole - 1];
  }
  // Text takes the row before the column, while Foreground on the screen takes the column first.
  std::string Result() { return door.Text(16, 15, 60); }
  DoorSession door;
};

TEST_F(ScoreCard, ResultSentenceAgainstPar) {
  struct Case {
    std::array<int16_t, 9> scores;
    const char* sentence;
  };
  // The totals are 36, 39 and 3 against par 36. In the third case the holes scored 0 still count
  // with their full par, so 3 - 36 gives 33 under.
  const Case cases[] = {
      {{4, 4, 4, 4, 4, 4, 4, 4, 4}, "Even Par for this course.  Good Game."},
      {{5, 4, 4, 4, 4, 4, 4, 4, 6}, "3 stroke(s) Over Par for this course."},
      {{3, 0, 0, 0, 0, 0, 0, 0, 0}, "33 stroke(s) Under Par for this course."},
  };
  for (const Case& c : cases) {
    Scores(c.scores);
    FillScoreCard();
    // The lead-in takes 14 of the 60 columns; the rest after the sentence must be blank, so
    // leftovers of an earlier case would show.
    EXPECT_EQ(Result(), "Your score is " + std::string(c.sentence) +
                            std::string(60 - 14 - std::string(c.sentence).size(), ' '));
  }
  EXPECT_EQ(door.Text(11, 69, 2), "36");
  EXPECT_EQ(door.Text(5, 40, 7), "Birches");
}

TEST_F(ScoreCard, UnfinishedHolesShowAStar) {
  InPlay = true;
  // A 0 is a hole not finished: it prints as a star and adds nothing, so the total is 2 + 10 = 12.
  Scores({2, 10, 0, 0, 0, 0, 0, 0, 0});
  FillScoreCard();
  EXPECT_FALSE(InPlay);
  EXPECT_EQ(door.Text(13, 13, 1), "2");
  EXPECT_EQ(door.Text(13, 19, 2), "10");
  EXPECT_EQ(door.Text(13, 25, 1), "*");
  EXPECT_EQ(ScoreTexts[3], "*");
  EXPECT_EQ(door.Text(13, 69, 2), "12");
  EXPECT_EQ(door.Screen().Foreground(13, 13), kBrightWhite);
  EXPECT_EQ(door.Screen().Foreground(69, 13), kYellow);
}

TEST_F(ScoreCard, DamagedAndMissingHeaders) {
  WriteHeader(2, "Birches:3:2:x");   // not a digit: shown as it is, counts 0
  WriteHeader(3, "5");               // no ":" at all: no course name, the par is "5"
  WriteHeader(4, "Birches:3:4:10");  // only the first character counts
  std::filesystem::remove(door.Directory() + "/course3.009");  // missing: blank, par 0
  Scores({0, 0, 0, 0, 0, 0, 0, 0, 0});
  FillScoreCard();
  EXPECT_EQ(door.Text(11, 19, 1), "x");
  EXPECT_EQ(door.Text(11, 25, 1), "5");
  EXPECT_EQ(door.Text(11, 31, 1), "1");
  EXPECT_EQ(door.Text(11, 61, 1), " ");
  EXPECT_EQ(door.Text(11, 69, 2), "26");  // 4 + 0 + 5 + 1 + 4 * 4 + 0
  EXPECT_EQ(door.Text(5, 40, 7), "Birches");  // the last hole read names the course
}

}  // namespace
